// The planet mode drawn in a whole headless frame: the planet lit in front of a dark sky, and a
// crater opening onto the rock below the surface.

#include <cmath>
#include <cstdlib>

#include "engine/gfx/camera.h"
#include "engine/physics3d/physics3d.h"
#include "shell/game_config.h"
#include "shell/popup_mgr.h"
#include "tests/planet/planet_fixture.h"
#include "tests/support/frame_pixels.h"
#include "tests/support/headless_window.h"

namespace {

constexpr int kWidth = 270, kHeight = 585;
const engine::Color kSky = engine::Color::FromHex("#14161c");

bool NearSky(engine::Color32 c) { return NearColor(c, kSky, 6); }

}  // namespace

class PlanetDraw : public PlanetTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OpenHeadlessWindow(kWidth, kHeight)); }
    static void TearDownTestSuite() { CloseHeadlessWindow(); }
    void BeforeStart() override {
        PlanetTest::BeforeStart();
        engine::Screen::SetSizeForTests(kWidth, kHeight);
    }
    void SetUp() override {
        if (!engine::Window::IsOpen()) GTEST_SKIP() << "no window";
        PlanetTest::SetUp();
        // The planet alone: the mode's toolbar is put away.
        root->popupMgr->HidePopUp(PopupName::UIGameplayOrbisk);
        Wait(0.5f);  // past the detail step
    }
    glm::ivec2 ScreenOf(glm::vec3 world) const {
        const glm::vec3 s = mgr->maincam->WorldToScreenPoint(world);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }
    // Of the pixels on a coarse grid over the screen, how many show the sky.
    static int SkyPixels(const engine::Image& frame, int& total) {
        int sky = 0;
        total = 0;
        for (int y = 20; y < kHeight - 60; y += 20)
            for (int x = 5; x < kWidth; x += 20, ++total) sky += NearSky(PixelAt(frame, x, y)) ? 1 : 0;
        return sky;
    }
};

TEST_F(PlanetDraw, ThePlanetStandsLitInADarkSkyAndACraterShowsTheRockBelow) {
    const glm::ivec2 centre = ScreenOf({0, 0, 0});
    engine::Image frame = DrawFrame();
    const engine::Color32 surface = PixelAt(frame, centre.x, centre.y);
    EXPECT_FALSE(NearSky(surface));
    // Earth's surface is ocean, grass or sand, never the reds and browns of its inside.
    EXPECT_LT(surface.r, std::max(surface.g, surface.b)) << int(surface.r) << "," << int(surface.g) << "," << int(surface.b);
    // Beside the planet, and above and below it, the sky.
    EXPECT_TRUE(NearSky(PixelAt(frame, 2, centre.y)));
    EXPECT_TRUE(NearSky(PixelAt(frame, centre.x, 40)));
    int total = 0;
    const int sky = SkyPixels(frame, total);
    EXPECT_GT(sky, total / 3);
    EXPECT_LT(sky, total * 9 / 10);

    // A crater under the screen's centre: the view meets the brown rock and red mantle inside.
    const engine::Ray ray = mgr->maincam->ScreenPointToRay(glm::vec2(centre));
    const auto hit = engine::Physics::Raycast(ray, 400, LayermaskMgr::maskCorePlanet());
    ASSERT_TRUE(hit);
    mgr->DestroyAtPos(hit.point, 6, true);
    frame = DrawFrame();
    const engine::Color32 crater = PixelAt(frame, centre.x, centre.y);
    EXPECT_GT(crater.r, crater.b) << int(crater.r) << "," << int(crater.g) << "," << int(crater.b);
}
