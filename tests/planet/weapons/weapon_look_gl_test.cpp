// The impact weapons seen as a player sees them: in flight, at the blast, and the craters left.
// With QUARN_LOOK_DIR set, the frames are also written there as PNGs.

#include <cstdlib>
#include <string>

#include "engine/data/image.h"
#include "engine/scene/random.h"
#include "tests/planet/weapons/weapon_fixture.h"
#include "tests/support/frame_pixels.h"
#include "tests/support/headless_window.h"

namespace {

constexpr int kWidth = 540, kHeight = 1170;

void Keep(const engine::Image& frame, const std::string& name) {
    if (const char* dir = std::getenv("QUARN_LOOK_DIR")) engine::SavePng(std::string(dir) + "/" + name + ".png", frame);
}

}  // namespace

class WeaponLook : public WeaponTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OpenHeadlessWindow(kWidth, kHeight)); }
    static void TearDownTestSuite() { CloseHeadlessWindow(); }
    void BeforeStart() override {
        WeaponTest::BeforeStart();
        engine::Screen::SetSizeForTests(kWidth, kHeight);
    }
    void SetUp() override {
        if (!engine::Window::IsOpen()) GTEST_SKIP() << "no window";
        WeaponTest::SetUp();
    }
    // Frames until `seconds` have passed, drawing the last one.
    engine::Image After(float seconds) {
        Run(seconds);
        return DrawFrame();
    }
};

TEST_F(WeaponLook, EveryImpactWeaponFliesBlastsAndLeavesACrater) {
    const glm::vec3 h = Aim();
    const glm::vec3 s = Spawn();
    engine::Random::InitState(7);
    LaunchBigRocket(h + glm::vec3(-12, 8, 0));
    LaunchMeteorite(PrefabName::Asteroid2, s + glm::vec3(4, 2, 0), h + glm::vec3(12, 10, 0));
    for (int i = 0; i < 5; ++i) {
        const glm::vec2 c = engine::Random::InsideUnitCircle();
        LaunchSmallRocket(s + 1.2f * glm::vec3(c, 0), h + glm::vec3(0, -12, 0) + 3.0f * engine::Random::InsideUnitSphere(),
                          1.2f * glm::vec3(c, 0));
    }
    LaunchBomb(s + glm::vec3(-3, -2, 0), h + glm::vec3(10, -6, 0));
    for (int i = 0; i < 6; ++i)
        LaunchMeteorite(i % 2 ? PrefabName::SmallMeteorite1 : PrefabName::SmallMeteorite2,
                        s + 11.0f * glm::vec3(engine::Random::InsideUnitCircle(), 0),
                        h + glm::vec3(-14, -10, 0) + 11.0f * engine::Random::InsideUnitSphere());
    const engine::Image before = DrawFrame();
    Keep(before, "weapons_00");
    engine::Image frame;
    for (int i = 1; i <= 32; ++i) {
        frame = After(0.25f);
        Keep(frame, "weapons_" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    }
}
