// The life-box played headless through the game binary with tests/data/lifebox_life.txt: people,
// pets, a chicken, fish, seeds and water placed from the toolbar; the screenshots show the
// couples' children, the watered seeds growing on their ledge and everything moving.

#include <string>

#include "scripted_run.h"

namespace {

// The box on the 540 x 1170 screen, above the toast's line; the space over the garden ledge (world
// y 1 to 2, x 0.3 to 2.1).
constexpr PixelArea kBox{16, 110, 524, 900};
constexpr PixelArea kOverLedge{305, 350, 516, 466};

int Changed(const engine::Image& a, const engine::Image& b, PixelArea area) {
    int n = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
            n += (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) ? 1 : 0;
        }
    return n;
}

// The children's shirts (the first child's yellow, the second's coral), lit or not.
bool ChildShirt(int r, int g, int b) {
    return (r >= 250 && g >= 195 && g <= 215 && b >= 55 && b <= 110) || (r >= 250 && g >= 118 && g <= 150 && b >= 85 && b <= 130);
}
// Leaves and grass: green well above red and blue.
bool Leafy(int r, int g, int b) { return g > r + 40 && g > b + 30; }

TEST(LifeBoxLife, PeoplePetsAndSeedsPlacedFromTheToolbarLiveGrowAndHaveChildren) {
    ScriptedRun run("lifebox_life.txt", "quarn-lifebox-life");
    // The first 21 s of the script's minute: enough for a family and a sapling (the rest of the
    // minute is for looking at by hand).
    const RunResult r = run.Play("--frames 1890 --seed 3");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto at8 = run.Shot("life_08.png");
    auto at12 = run.Shot("life_12.png");
    auto at20 = run.Shot("life_20.png");
    ASSERT_TRUE(at8 && at12 && at20);

    // No child yet at 8 s; by 12 s a couple on the shelf has one.
    EXPECT_EQ(CountPixels(*at8, kBox, ChildShirt), 0);
    EXPECT_GT(CountPixels(*at12, kBox, ChildShirt), 40);
    // The seeds on the ledge, watered, have grown leaves by 20 s.
    const int leaves8 = CountPixels(*at8, kOverLedge, Leafy), leaves20 = CountPixels(*at20, kOverLedge, Leafy);
    EXPECT_GT(leaves20, leaves8 + 250);
    // Things move all the while.
    EXPECT_GT(Changed(*at12, *at20, kBox), 5000);
}

}  // namespace
