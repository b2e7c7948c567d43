// The life-box played headless through the game binary, as a player would: the home screen's
// Life Box button, two stone shelves, water on the lower one, gunpowder on the upper, fire into
// both, a bomb tapped above the water; the screenshots show the matter falling and piling, the
// water steaming and the bomb's blast taking a piece out of the shelf.

#include "scripted_run.h"

namespace {

// The box on the 540 x 1170 screen, above the toast's line; the band of the lower shelf (world
// y -1, x -2 .. 0.5); the floor's band.
constexpr PixelArea kBox{16, 110, 524, 900};
constexpr PixelArea kShelf{16, 694, 340, 722};
constexpr PixelArea kFloor{16, 930, 524, 985};

bool Water(int r, int, int b) { return b > 180 && r < 90; }
bool Stone(int r, int g, int b) { return r >= 100 && r <= 175 && g - r >= 0 && g - r <= 14 && b - g >= 4 && b - g <= 22; }
bool Vapour(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }

TEST(LifeBoxLook, StonesWaterGunpowderFireAndABombFallPileSteamAndBurst) {
    ScriptedRun run("lifebox_paint_burst.txt", "quarn-lifebox-look");
    const RunResult r = run.Play("--frames 1540 --seed 3");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto painted = run.Shot("1_painted.png");
    auto fire = run.Shot("2_fire.png");
    auto after = run.Shot("3_after_5.png");
    ASSERT_TRUE(painted && fire && after);

    // Painted: the water lies on its shelf and runs off to the floor; no steam yet.
    const int shelf = CountPixels(*painted, kShelf, Stone);
    EXPECT_GT(CountPixels(*painted, kBox, Water), 2500);
    EXPECT_GT(shelf, 3500);
    EXPECT_EQ(CountPixels(*painted, kBox, Vapour), 0);
    // Fire into the water: clouds of vapour rise.
    EXPECT_GT(CountPixels(*fire, kBox, Vapour), 300);
    // The bomb landed on the water's shelf and blasted a piece of it away; the water piled up on
    // the floor.
    EXPECT_LT(CountPixels(*after, kShelf, Stone), shelf * 4 / 5);
    EXPECT_GT(CountPixels(*after, kFloor, Water), 4000);
}

}  // namespace
