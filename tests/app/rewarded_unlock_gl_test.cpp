// The game binary headless with an ad network configured: a locked element of the falling-sand
// toolbar unlocked by watching a rewarded house ad to its end, as a player would.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/data/files.h"
#include "engine/data/image.h"
#include "tests/support/run_game.h"

namespace fs = std::filesystem;

namespace {

// Screen pixels (540 x 1170, top row first).
struct Area {
    int x0, y0, x1, y1;
};
// The lava button once the strip is dragged: its video badge in the top-right corner (clear of
// the lava icon), and the bands along its left and bottom edges where a chosen element's bright
// outline shows.
constexpr Area kLavaBadge{488, 1032, 503, 1046};
constexpr Area kLavaOutlineLeft{436, 1024, 446, 1104};
constexpr Area kLavaOutlineBottom{436, 1098, 514, 1106};
// The pill of the ad's countdown at the top, which lights up in the accent colour with the reward.
constexpr Area kCountdownPill{170, 38, 370, 72};
// The rewarded ad's progress bar, inside its track.
constexpr int kBarRow = 1100;
constexpr int kBarLeft = 66, kBarRight = 474;

bool Near(const unsigned char* p, int r, int g, int b, int tolerance) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

int Count(const engine::Image& img, Area a, int r, int g, int b, int tolerance) {
    int n = 0;
    for (int y = a.y0; y < a.y1; ++y)
        for (int x = a.x0; x < a.x1; ++x)
            n += Near(&img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4], r, g, b, tolerance);
    return n;
}

// Pixels of the chosen element's outline colour along the lava button's edges.
int Outline(const engine::Image& img) {
    return Count(img, kLavaOutlineLeft, 0xff, 0xd2, 0x4a, 30) + Count(img, kLavaOutlineBottom, 0xff, 0xd2, 0x4a, 30);
}

// How far the accent fill of the progress bar reaches, as a share of the bar.
double Progress(const engine::Image& img) {
    int filled = 0;
    for (int x = kBarLeft; x < kBarRight; ++x)
        filled += Near(&img.rgba[(static_cast<std::size_t>(kBarRow) * img.width + x) * 4], 0xff, 0x8a, 0x3d, 30);
    return static_cast<double>(filled) / (kBarRight - kBarLeft);
}

std::optional<engine::Image> Shot(const fs::path& path) { return engine::LoadPng(path.string()); }

TEST(RewardedUnlockHeadless, WatchingARewardedHouseAdToItsEndUnlocksTheLavaButton) {
    const fs::path dir = fs::temp_directory_path() / ("quarn-rewarded-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config" / "quarn");
    // A 6-second rewarded video, no failed loads.
    std::ofstream(dir / "config" / "quarn" / "settings.json")
        << R"({"Mediation_SdkKey": "house-test-key", "Mediation_Android_RewardedAdUnitId": "house-reward",
               "Mediation_Android_InterstitialAdUnitId": "house-inter", "Mediation_Android_BannerAdUnitId": "house-banner",
               "HouseAds_LoadLatency": 0.5, "HouseAds_FillRate": 1, "HouseAds_RewardedLength": 6})";
    auto script = engine::Files::ReadAll(QUARN_TEST_DATA "/rewarded_unlock.txt", engine::Files::kMaxScriptBytes);
    ASSERT_TRUE(script);
    std::string text = *script;
    for (std::size_t at; (at = text.find("SHOTDIR")) != std::string::npos;) text.replace(at, 7, dir.string());
    std::ofstream(dir / "script.txt") << text;

    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string savedValue = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    const RunResult r = RunGame("--headless --frames 1060 --seed 4 --trace --script " + (dir / "script.txt").string() +
                                " --data-dir " + (dir / "data").string());
    if (saved) ::setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(r.exitCode, 0) << r.output;

    // The reward comes at the video's end, before the player closes it; the lava pick follows it.
    const std::size_t displayed = r.output.find("Rewarded ad displayed");
    const std::size_t reward = r.output.find("Rewarded ad received reward");
    const std::size_t picked = r.output.find("Analytics event lava");
    const std::size_t dismissed = r.output.find("Rewarded ad dismissed");
    ASSERT_NE(displayed, std::string::npos) << r.output;
    ASSERT_NE(reward, std::string::npos) << r.output;
    ASSERT_NE(picked, std::string::npos) << r.output;
    ASSERT_NE(dismissed, std::string::npos) << r.output;
    EXPECT_LT(displayed, picked);
    EXPECT_LT(picked, reward);  // the pick is logged just before the ad's own reward line
    EXPECT_LT(reward, dismissed);
    EXPECT_EQ(r.output.find("house-test-key"), std::string::npos);

    auto locked = Shot(dir / "locked.png");
    auto playing = Shot(dir / "playing.png");
    auto ended = Shot(dir / "ended.png");
    auto unlocked = Shot(dir / "unlocked.png");
    ASSERT_TRUE(locked && playing && ended && unlocked);

    // Before: the badge on the lava button, no outline. After: the outline, no badge.
    const int badgeBefore = Count(*locked, kLavaBadge, 0xff, 0x8a, 0x3d, 60);
    const int badgeAfter = Count(*unlocked, kLavaBadge, 0xff, 0x8a, 0x3d, 60);
    EXPECT_GT(badgeBefore, 150);
    EXPECT_EQ(badgeAfter, 0);
    EXPECT_EQ(Outline(*locked), 0);
    EXPECT_GT(Outline(*unlocked), 350);

    // The ad covers the toolbar while it plays: 1.8 s of its 6 in, the bar is 30 % along.
    EXPECT_EQ(Outline(*playing) + Count(*playing, kLavaBadge, 0xff, 0x8a, 0x3d, 60), 0);
    EXPECT_NEAR(Progress(*playing), 0.3, 0.01);
    EXPECT_NEAR(Progress(*ended), 1.0, 0.01);
    // No reward while it plays; at its end the reward is in.
    EXPECT_EQ(Count(*playing, kCountdownPill, 0xff, 0x8a, 0x3d, 30), 0);
    EXPECT_GT(Count(*ended, kCountdownPill, 0xff, 0x8a, 0x3d, 30), 3000);
    fs::remove_all(dir);
}

}  // namespace
