// The game binary headless: a painting saved into a slot through the save and load popup, cleared
// through the confirmation and loaded back, as a player would do it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/data/files.h"
#include "engine/data/image.h"
#include "tests/support/run_game.h"

namespace fs = std::filesystem;

namespace {

// Screen pixels (540 x 1170, top row first): the play area above the toolbar, and the inside of
// the first slot's thumbnail well in the popup.
constexpr int kPlayAreaBottom = 990;
struct Area {
    int x0, y0, x1, y1;
};
constexpr Area kPlayArea{0, 0, 540, kPlayAreaBottom};
constexpr Area kFirstSlotWell{84, 334, 180, 520};

// Painted matter: a bright, coloured pixel (sand, brick and diamond are; the dark air, the grey
// "new slot" cross and the dimmed screen behind a popup are not).
bool Matter(const unsigned char* p) {
    const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
    return hi > 120 && hi - lo > 60;
}

int CountMatter(const engine::Image& img, Area a) {
    int n = 0;
    for (int y = a.y0; y < a.y1; ++y)
        for (int x = a.x0; x < a.x1; ++x) n += Matter(&img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4]);
    return n;
}

// Pixels where one picture shows matter and the other does not, or both show it in other colours.
int MatterDifferences(const engine::Image& a, const engine::Image& b, Area area) {
    int n = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
            const bool ma = Matter(&a.rgba[i]), mb = Matter(&b.rgba[i]);
            n += ma != mb || (ma && !std::equal(&a.rgba[i], &a.rgba[i] + 3, &b.rgba[i]));
        }
    return n;
}

// The largest difference of one colour channel anywhere in the area.
int MaxChannelDifference(const engine::Image& a, const engine::Image& b, Area area) {
    int m = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
            for (int c = 0; c < 3; ++c) m = std::max(m, std::abs(int{a.rgba[i + c]} - int{b.rgba[i + c]}));
        }
    return m;
}

TEST(SaveLoadHeadless, APaintingSavedClearedAndLoadedBackThroughThePopupsLooksAsBefore) {
    const fs::path dir = fs::temp_directory_path() / ("quarn-save-load-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto script = engine::Files::ReadAll(QUARN_TEST_DATA "/save_clear_load.txt", engine::Files::kMaxScriptBytes);
    ASSERT_TRUE(script);
    std::string text = *script;
    for (std::size_t at; (at = text.find("SHOTDIR")) != std::string::npos;) text.replace(at, 7, dir.string());
    std::ofstream(dir / "script.txt") << text;

    RunResult r = RunGame("--headless --frames 1700 --seed 3 --script " + (dir / "script.txt").string() +
                          " --data-dir " + (dir / "data").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(fs::exists(dir / "data" / "DataQuarn" / "Slot0"));
    EXPECT_TRUE(fs::exists(dir / "data" / "DataQuarn" / "ImageSlot0"));
    auto before = engine::LoadPng((dir / "before.png").string());
    auto emptySlots = engine::LoadPng((dir / "popup_empty.png").string());
    auto savedSlots = engine::LoadPng((dir / "popup_saved.png").string());
    auto cleared = engine::LoadPng((dir / "cleared.png").string());
    auto after = engine::LoadPng((dir / "after.png").string());
    ASSERT_TRUE(before && emptySlots && savedSlots && cleared && after);

    // A shelf, a post and a pile of sand; nothing of it once cleared.
    EXPECT_GT(CountMatter(*before, kPlayArea), 8000);
    EXPECT_EQ(CountMatter(*cleared, kPlayArea), 0);
    // The first slot shows the empty-slot picture, then the painting in small.
    EXPECT_EQ(CountMatter(*emptySlots, kFirstSlotWell), 0);
    EXPECT_GT(CountMatter(*savedSlots, kFirstSlotWell), 100);
    // Loaded back, every painted cell is where it was, in its colour (the air around it takes the
    // air's first shade, so only the matter is compared).
    EXPECT_EQ(MatterDifferences(*before, *after, kPlayArea), 0);
    // Everywhere else the picture differs only by the air's faint shimmer.
    EXPECT_LE(MaxChannelDifference(*before, *after, kPlayArea), 10);
    fs::remove_all(dir);
}

}  // namespace
