// The impact weapons seen as a player sees them: in flight, at the blast, and the craters left.
// With QUARN_LOOK_DIR set, the frames are also written there as PNGs.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/data/image.h"
#include "engine/scene/random.h"
#include "tests/planet/weapons/weapon_fixture.h"
#include "tests/support/frame_pixels.h"
#include "tests/support/headless_window.h"

namespace {

// A frame holds 540 x 1170 = 631,800 pixels. The pixel counts expected at the end are absolute, so
// another size here needs other thresholds there.
constexpr int kWidth = 540, kHeight = 1170;

void Keep(const engine::Image& frame, const std::string& name) {
    if (const char* dir = std::getenv("QUARN_LOOK_DIR")) engine::SavePng(std::string(dir) + "/" + name + ".png", frame);
}

template <class Test>
int Count(const engine::Image& image, Test test) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) n += test(PixelAt(image, x, y)) ? 1 : 0;
    return n;
}

// Walks the size of `a` and reads `b` at the same places, so `b` must be at least as large.
template <class Test>
int Count2(const engine::Image& a, const engine::Image& b, Test test) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += test(PixelAt(a, x, y), PixelAt(b, x, y)) ? 1 : 0;
    return n;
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
        // The skip returns from SetUp at once, so the planet is not entered and the test body does
        // not run.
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
    // Seeded before the first launch, so that the offsets drawn below start from the same state in
    // each run.
    engine::Random::InitState(7);
    LaunchBigRocket(h + glm::vec3(-12, 8, 0));
    LaunchMeteorite(PrefabName::Asteroid2, s + glm::vec3(4, 2, 0), h + glm::vec3(12, 10, 0));
    for (int i = 0; i < 5; ++i) {
        // One point serves twice, as the offset of the start and as the curve, so each rocket is
        // told to bend toward the side it starts on.
        const glm::vec2 c = engine::Random::InsideUnitCircle();
        LaunchSmallRocket(s + 1.2f * glm::vec3(c, 0), h + glm::vec3(0, -12, 0) + 3.0f * engine::Random::InsideUnitSphere(),
                          1.2f * glm::vec3(c, 0));
    }
    LaunchBomb(s + glm::vec3(-3, -2, 0), h + glm::vec3(10, -6, 0));
    for (int i = 0; i < 6; ++i)
        LaunchMeteorite(i % 2 ? PrefabName::SmallMeteorite1 : PrefabName::SmallMeteorite2,
                        s + 11.0f * glm::vec3(engine::Random::InsideUnitCircle(), 0),
                        h + glm::vec3(-14, -10, 0) + 11.0f * engine::Random::InsideUnitSphere());
    // Drawn after the launches but before Run moves the game on, so the planet in it has no
    // craters yet.
    const engine::Image before = DrawFrame();
    Keep(before, "weapons_00");
    engine::Image frame;
    int mostFire = 0, mostElectric = 0;
    // Run(0.25) rounds 22.5 up to 23 frames, so the 32 samples span 736 frames, a little over 8 s.
    // Blasts are brief and peak at different moments, so the largest count of any sample is kept;
    // `frame` ends as the last sample, which the crater check uses.
    for (int i = 1; i <= 32; ++i) {
        frame = After(0.25f);
        Keep(frame, "weapons_" + std::string(i < 10 ? "0" : "") + std::to_string(i));
        // The limit on blue keeps white out: (255, 180, 60) counts, (255, 255, 255) does not.
        mostFire = std::max(mostFire, Count(frame, [](engine::Color32 c) { return c.r > 235 && c.g > 150 && c.b < 150; }));
        // Red must be strictly below blue, which drops pure white, and above 170, which drops deep
        // blue and cyan: (200, 230, 255) counts.
        mostElectric = std::max(mostElectric, Count(frame, [](engine::Color32 c) {
                                    return c.b > 235 && c.r > 170 && c.b >= c.g && c.r < c.b;
                                }));
    }
    // The blasts glow orange and the electric one blue-white, large enough to see at phone size.
    EXPECT_GT(mostFire, 2000) << "orange blast pixels";
    EXPECT_GT(mostElectric, 1500) << "blue-white pixels";
    // The craters: much of the planet's face has changed colour from before the launches.
    const int changed = Count2(before, frame, [](engine::Color32 a, engine::Color32 b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 90;
    });
    EXPECT_GT(changed, 30000) << "pixels of craters";
    // At most a quarter of the frame, 157,950 pixels, may differ, so a change of the whole picture
    // does not pass for craters.
    EXPECT_LT(changed, kWidth * kHeight / 4);
}
