// The life-box played headless through the game binary, as a player would: the home screen's
// Life Box button, two stone shelves, water on the lower one, gunpowder on the upper, fire into
// both, a bomb tapped above the water; the screenshots show the matter falling and piling, the
// water steaming and the bomb's blast taking a piece out of the shelf.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/data/files.h"
#include "engine/data/image.h"
#include "tests/support/run_game.h"

namespace fs = std::filesystem;

namespace {

struct Area {
    int x0, y0, x1, y1;  // pixels from the top-left, ends excluded
};
// The box on the 540 x 1170 screen, above the toast's line; the band of the lower shelf (world
// y -1, x -2 .. 0.5); the floor's band.
constexpr Area kBox{16, 110, 524, 900};
constexpr Area kShelf{16, 694, 340, 722};
constexpr Area kFloor{16, 930, 524, 985};

template <class Is>
int Count(const engine::Image& img, Area a, Is is) {
    int n = 0;
    for (int y = a.y0; y < a.y1; ++y)
        for (int x = a.x0; x < a.x1; ++x) {
            const unsigned char* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
            n += is(p[0], p[1], p[2]) ? 1 : 0;
        }
    return n;
}

bool Water(int r, int, int b) { return b > 180 && r < 90; }
bool Stone(int r, int g, int b) { return r >= 100 && r <= 175 && g - r >= 0 && g - r <= 14 && b - g >= 4 && b - g <= 22; }
bool Vapour(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }

TEST(LifeBoxLook, StonesWaterGunpowderFireAndABombFallPileSteamAndBurst) {
    const fs::path dir = fs::temp_directory_path() / ("quarn-lifebox-look-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto script = engine::Files::ReadAll(QUARN_TEST_DATA "/lifebox_paint_burst.txt", engine::Files::kMaxScriptBytes);
    ASSERT_TRUE(script);
    std::string text = *script;
    for (std::size_t at; (at = text.find("SHOTDIR")) != std::string::npos;) text.replace(at, 7, dir.string());
    std::ofstream(dir / "look.txt") << text;
    const RunResult r = RunGame("--headless --frames 1540 --seed 3 --script " + (dir / "look.txt").string() +
                                " --data-dir " + (dir / "data").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto painted = engine::LoadPng((dir / "1_painted.png").string());
    auto fire = engine::LoadPng((dir / "2_fire.png").string());
    auto after = engine::LoadPng((dir / "3_after_5.png").string());
    ASSERT_TRUE(painted && fire && after);

    // Painted: the water lies on its shelf and runs off to the floor; no steam yet.
    const int shelf = Count(*painted, kShelf, Stone);
    EXPECT_GT(Count(*painted, kBox, Water), 2500);
    EXPECT_GT(shelf, 3500);
    EXPECT_EQ(Count(*painted, kBox, Vapour), 0);
    // Fire into the water: clouds of vapour rise.
    EXPECT_GT(Count(*fire, kBox, Vapour), 300);
    // The bomb landed on the water's shelf and blasted a piece of it away; the water piled up on
    // the floor.
    EXPECT_LT(Count(*after, kShelf, Stone), shelf * 4 / 5);
    EXPECT_GT(Count(*after, kFloor, Water), 4000);
    fs::remove_all(dir);
}

}  // namespace
