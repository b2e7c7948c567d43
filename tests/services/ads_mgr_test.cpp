// Advertising over the house ad network in a started game: the back-off of failed loads, the
// switches and the pacing of interstitials, the rewarded flow and its callbacks, the banner, the
// kinds outside the three, the gameplay lock under a full-screen ad, and the revenue records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads_fixture.h"
#include "engine/data/files.h"
#include "services/analytics_log_mgr.h"
#include "services/remote_config_mgr.h"

namespace {

// Differences between consecutive times.
std::vector<double> Gaps(const std::vector<double>& times) {
    std::vector<double> out;
    for (std::size_t i = 1; i < times.size(); ++i) out.push_back(times[i] - times[i - 1]);
    return out;
}

std::vector<double> Plus(std::vector<double> values, double add) {
    for (double& v : values) v += add;
    return values;
}

class AdsMgrTest : public AdsTest {};

TEST_F(AdsMgrTest, FailedLoadsAreRetriedAfterTwoFourUpToSixtyFourSecondsAndASuccessStartsOver) {
    Start(AdSettings(0.0));
    const std::string interFailed = "Interstitial failed to load with error code: NoFill";
    const std::string rewardFailed = "Rewarded ad failed to load with error code: NoFill";
    RunFor(200);  // eight failures, the last some 192 s after the first
    // Each retry starts its delay after a failure and takes the load's latency to fail again.
    const std::vector<double> delays = {2, 4, 8, 16, 32, 64, 64};
    for (const std::string& line : {interFailed, rewardFailed}) {
        SCOPED_TRACE(line);
        const std::vector<double> times = TimesOf(line);
        ASSERT_EQ(times.size(), 8u);
        EXPECT_EQ(Gaps(times), Plus(delays, kLatency));
    }
    EXPECT_EQ(Mediation().interstitialRetryAttempt, 8);
    EXPECT_EQ(Mediation().rewardedRetryAttempt, 8);
    EXPECT_FALSE(Loaded(AdsType::Interstitial));
    EXPECT_FALSE(Loaded(AdsType::RewardVideo));

    // The next retry fills: the counter goes back to 0.
    Network().settings.fillRate = 1;
    RunFor(64 + kLatency);
    EXPECT_TRUE(Loaded(AdsType::Interstitial));
    EXPECT_EQ(Mediation().interstitialRetryAttempt, 0);
    EXPECT_EQ(Mediation().rewardedRetryAttempt, 0);
    EXPECT_EQ(CountOf("Interstitial loaded"), 1);

    // Shown and closed, it reloads at once; that load fails and the sequence starts again at 2 s.
    Show(AdsType::Interstitial);
    ASSERT_TRUE(Network().IsShowingFullscreen());
    Network().settings.fillRate = 0;
    RunFor(kCloseDelay);
    ASSERT_TRUE(PressClose());
    RunFor(kLatency + 2 + kLatency + 4 + kLatency);
    const std::vector<double> times = TimesOf(interFailed);
    ASSERT_EQ(times.size(), 8u + 3u);
    EXPECT_DOUBLE_EQ(times[8], TimesOf("Interstitial dismissed").at(0) + kLatency);
    EXPECT_EQ(std::vector<double>(times.begin() + 8, times.end()), (std::vector<double>{times[8], times[8] + 2 + kLatency, times[8] + 6 + 2 * kLatency}));
    EXPECT_EQ(Mediation().interstitialRetryAttempt, 3);
}

TEST_F(AdsMgrTest, TheRetryDelayDoublesFromTwoAndStaysAtSixtyFour) {
    const std::vector<float> expected = {2, 4, 8, 16, 32, 64, 64, 64};
    std::vector<float> got;
    for (int attempt = 1; attempt <= 8; ++attempt) got.push_back(MediationAds::RetryDelay(attempt));
    EXPECT_EQ(got, expected);
}

TEST_F(AdsMgrTest, AnInterstitialSwitchOtherThanOneIsOff) {
    Start(AdSettings(1.0));
    ASSERT_TRUE(Loaded(AdsType::Interstitial));
    struct Case {
        int value;
        bool on;
    };
    for (const Case c : {Case{0, false}, Case{2, false}, Case{-1, false}, Case{1, true}}) {
        SCOPED_TRACE(c.value);
        Config().ads_show_inter = c.value;
        root->generalVariables->markTimeLastShowInter = -100000;
        EXPECT_TRUE(Loaded(AdsType::Interstitial));  // loaded whatever the switch says
        EXPECT_EQ(CanShow(AdsType::Interstitial), c.on);
        Show(AdsType::Interstitial);
        EXPECT_EQ(Network().IsShowingFullscreen(), c.on);
        EXPECT_FLOAT_EQ(root->generalVariables->markTimeLastShowInter, c.on ? static_cast<float>(Now()) : -100000.0f);
    }
}

TEST_F(AdsMgrTest, InterstitialsKeepTheRemoteIntervalFromTheLastOneShown) {
    Start(AdSettings(1.0));
    ASSERT_EQ((RemoteConfigMgr::GetValueRemoteConfig<double>(RemoteKey::InterDelay)), 60.0);
    const double first = Now();
    Show(AdsType::Interstitial);
    ASSERT_TRUE(Network().IsShowingFullscreen());
    RunFor(kCloseDelay);
    ASSERT_TRUE(PressClose());
    RunFor(30 - kCloseDelay);
    // 30 s after the first: not yet.
    ASSERT_TRUE(Loaded(AdsType::Interstitial));
    EXPECT_FALSE(CanShow(AdsType::Interstitial));
    Show(AdsType::Interstitial);
    EXPECT_FALSE(Network().IsShowingFullscreen());
    EXPECT_FLOAT_EQ(root->generalVariables->markTimeLastShowInter, static_cast<float>(first));
    // 60 s after the first: shown.
    RunFor(30 - kStep);
    EXPECT_FALSE(CanShow(AdsType::Interstitial));
    Step();
    EXPECT_TRUE(CanShow(AdsType::Interstitial));
    Show(AdsType::Interstitial);
    EXPECT_TRUE(Network().IsShowingFullscreen());
    EXPECT_EQ(CountOf("Interstitial revenue paid"), 2);

    // One that is not loaded when its time comes is skipped and does not restart the interval.
    RunFor(kCloseDelay);
    Network().settings.fillRate = 0;
    ASSERT_TRUE(PressClose());
    const float shownAt = root->generalVariables->markTimeLastShowInter;
    RunFor(60);
    ASSERT_FALSE(Loaded(AdsType::Interstitial));
    Show(AdsType::Interstitial);
    EXPECT_FALSE(Network().IsShowingFullscreen());
    EXPECT_EQ(root->generalVariables->markTimeLastShowInter, shownAt);
}

TEST_F(AdsMgrTest, AnInterstitialClosesOnlyAfterItsCountdownAndThenRunsItsCloseCallbackOnce) {
    Start(AdSettings(1.0));
    int closed = 0;
    Show(AdsType::Interstitial, [&] { ++closed; });
    ASSERT_TRUE(Network().IsShowingFullscreen());
    EXPECT_EQ(closed, 0);
    RunFor(kCloseDelay - kStep);
    EXPECT_FALSE(PressClose());  // no close button yet
    EXPECT_DOUBLE_EQ(Network().FullscreenSecondsLeft(), kStep);
    Step();
    ASSERT_TRUE(PressClose());
    EXPECT_FALSE(Network().IsShowingFullscreen());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(CountOf("Interstitial dismissed"), 1);
    // Reloaded at once; a later interstitial without a callback does not run the old one.
    EXPECT_FALSE(Loaded(AdsType::Interstitial));
    RunFor(kLatency);
    EXPECT_TRUE(Loaded(AdsType::Interstitial));
    RunFor(60);
    Show(AdsType::Interstitial);
    RunFor(kCloseDelay);
    ASSERT_TRUE(PressClose());
    EXPECT_EQ(closed, 1);
}

TEST_F(AdsMgrTest, ARewardedVideoClosedEarlyGrantsNothingAndReloadsAndNoCallbackFiresForALaterVideo) {
    Start(AdSettings(1.0));
    ASSERT_TRUE(Loaded(AdsType::RewardVideo));
    int first = 0, second = 0;

    // Closed two seconds before its end: no reward, and the video loads again at once.
    Show(AdsType::RewardVideo, [&] { ++first; });
    ASSERT_TRUE(Network().IsShowingFullscreen());
    EXPECT_FALSE(Loaded(AdsType::RewardVideo));
    RunFor(kRewardedLength - 2);
    ASSERT_TRUE(PressClose());
    EXPECT_EQ(Mediation().callbackRewardvideoDone, nullptr);  // forgotten with the video
    RunFor(10);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(CountOf("Rewarded ad dismissed"), 1);
    EXPECT_EQ(CountOf("Rewarded ad received reward"), 0);
    EXPECT_TRUE(Loaded(AdsType::RewardVideo));
    EXPECT_EQ(CountOf("Rewarded ad loaded"), 2);
    // The next video, without a callback of its own and watched to its end, does not run it.
    Show(AdsType::RewardVideo);
    RunFor(kRewardedLength);
    ASSERT_TRUE(PressClose());
    EXPECT_EQ(first, 0);
    RunFor(kLatency);

    // Watched to its end: the reward comes at once, before the player closes it.
    Show(AdsType::RewardVideo, [&] { ++second; });
    RunFor(kRewardedLength - kStep);
    EXPECT_EQ(second, 0);
    Step();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Mediation().callbackRewardvideoDone, nullptr);  // used once, then forgotten
    EXPECT_TRUE(Network().IsShowingFullscreen());
    ASSERT_TRUE(PressClose());
    EXPECT_EQ(first, 0);

    // A later video with no callback of its own, watched to its end: neither old one runs.
    RunFor(kLatency);
    Show(AdsType::RewardVideo);
    RunFor(kRewardedLength);
    ASSERT_TRUE(PressClose());
    EXPECT_EQ(CountOf("Rewarded ad received reward"), 3);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(AdsMgrTest, ARewardedVideoOffInTheConfigurationOrNotLoadedShowsNothing) {
    Start(AdSettings(1.0));
    int rewarded = 0;
    Config().ads_show_reward = 0;
    EXPECT_FALSE(CanShow(AdsType::RewardVideo));
    Show(AdsType::RewardVideo, [&] { ++rewarded; });
    EXPECT_FALSE(Network().IsShowingFullscreen());
    EXPECT_EQ(Mediation().callbackRewardvideoDone, nullptr);  // not kept for a later video
    // Switched on again, a video shown later without a callback grants nothing for the earlier one.
    Config().ads_show_reward = 1;
    Show(AdsType::RewardVideo);
    RunFor(kRewardedLength);
    ASSERT_TRUE(PressClose());
    EXPECT_EQ(rewarded, 0);
    // Not loaded yet (just used up): nothing.
    Show(AdsType::RewardVideo, [&] { ++rewarded; });
    EXPECT_FALSE(Network().IsShowingFullscreen());
    EXPECT_EQ(Mediation().callbackRewardvideoDone, nullptr);
    RunFor(kLatency + kRewardedLength);
    EXPECT_EQ(rewarded, 0);
}

TEST_F(AdsMgrTest, TheBannerCountsAsLoadedOnlyOnceItHasLoadedNotWhenAskedFor) {
    Start(AdSettings(0.0));
    EXPECT_TRUE(Mediation().isBannerRequested);
    EXPECT_FALSE(Loaded(AdsType::Banner));
    EXPECT_FALSE(CanShow(AdsType::Banner));
    Show(AdsType::Banner);
    EXPECT_FALSE(Network().IsBannerShowing(kBannerUnit));
    EXPECT_GE(CountOf("Banner ad failed to load with error code: NoFill"), 1);

    // The next try fills: the banner shows along the bottom, as high as the adaptive banner.
    Network().settings.fillRate = 1;
    RunFor(kBannerRefresh + kLatency);
    EXPECT_TRUE(Loaded(AdsType::Banner));
    EXPECT_TRUE(CanShow(AdsType::Banner));
    EXPECT_TRUE(Network().IsBannerShowing(kBannerUnit));
    EXPECT_EQ(CountOf("Banner ad loaded"), 1);
    EXPECT_EQ(CountOf("Banner ad revenue paid"), 1);
    engine::Node* strip = engine::UI::FindTopmost("HouseAdBanner");
    ASSERT_NE(strip, nullptr);
    // 540 x 1170: 50 units of a screen 960 units high, 60.94 pixels; the canvas has 2520 units.
    EXPECT_FLOAT_EQ(MediationAds::GetBannerHeight(), 1170.0f / 960.0f * 50.0f);
    EXPECT_NEAR(engine::RectTransform::Of(strip)->Size().y, 1170.0f / 960.0f * 50.0f * 2520.0f / 1170.0f, 1e-3f);
    EXPECT_FLOAT_EQ(engine::RectTransform::Of(strip)->WorldCenter().y, 1170.0f / 960.0f * 50.0f / 2);

    root->sceneMgr->LoadSceneHome();  // hides it
    EXPECT_FALSE(Network().IsBannerShowing(kBannerUnit));
    EXPECT_EQ(engine::UI::FindTopmost("HouseAdBanner"), nullptr);
    EXPECT_TRUE(Loaded(AdsType::Banner));
    Config().ads_show_banner = 0;
    Show(AdsType::Banner);
    EXPECT_FALSE(Network().IsBannerShowing(kBannerUnit));
    EXPECT_FALSE(CanShow(AdsType::Banner));
    Config().ads_show_banner = 1;
    Show(AdsType::Banner);
    EXPECT_TRUE(Network().IsBannerShowing(kBannerUnit));
    // Shown, it is refreshed with the next announcement, each one paid once.
    RunFor(kBannerRefresh + kLatency);
    EXPECT_EQ(CountOf("Banner ad loaded"), 2);
    EXPECT_EQ(CountOf("Banner ad revenue paid"), 2);
}

TEST_F(AdsMgrTest, AKindOutsideTheThreeDoesNothingAndIsNeitherLoadedNorShowable) {
    Start(AdSettings(1.0));
    ASSERT_TRUE(Loaded(AdsType::Interstitial) && Loaded(AdsType::RewardVideo) && Loaded(AdsType::Banner));
    int called = 0;
    for (int kind : {3, -1, 100}) {
        SCOPED_TRACE(kind);
        const AdsType type = static_cast<AdsType>(kind);
        Show(type, [&] { ++called; });
        EXPECT_FALSE(Network().IsShowingFullscreen());
        EXPECT_FALSE(Network().IsBannerShowing(kBannerUnit));
        EXPECT_FALSE(Loaded(type));
        EXPECT_FALSE(CanShow(type));
        Ads().RequestAds(AdsNetwork::Mediation, type, AdditionAdsType::General);
    }
    RunFor(kRewardedLength + 1);
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(Loaded(AdsType::Interstitial) && Loaded(AdsType::RewardVideo));
    // A network with no adapter does nothing either.
    Ads().dictAdsNetwork.erase(AdsNetwork::Direct);
    Ads().ShowAds(AdsNetwork::Direct, AdsType::RewardVideo, AdditionAdsType::General, [&] { ++called; });
    EXPECT_FALSE(Network().IsShowingFullscreen());
    EXPECT_FALSE(Ads().CheckAdsLoaded(AdsNetwork::Direct, AdsType::Interstitial, AdditionAdsType::General));
}

TEST_F(AdsMgrTest, AFullScreenAdHoldsTheGameplayLockAndGivesBackWhatItWouldBeNow) {
    Start(AdSettings(1.0));
    GeneralVariables& v = *root->generalVariables;
    struct Case {
        const char* what;
        bool before;
        bool releasedBehind;  // a popup behind the ad lets go of the lock while it is up
        bool after;
    };
    const Case cases[] = {
        {"free before", false, false, false},
        {"a popup holds it throughout", true, false, true},
        {"a popup closes behind the ad", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        v.isLockGameplay = c.before;
        Show(AdsType::RewardVideo);
        ASSERT_TRUE(Network().IsShowingFullscreen());
        EXPECT_TRUE(v.isLockGameplay);
        if (c.releasedBehind) v.isLockGameplay = false;
        Step(2);
        EXPECT_TRUE(v.isLockGameplay);
        ASSERT_TRUE(PressClose());
        EXPECT_EQ(v.isLockGameplay, c.after);
        RunFor(kLatency);
    }
}

TEST_F(AdsMgrTest, EveryImpressionIsRecordedForAttributionThenAnalyticsAndNoKeyOrIdReachesTheLog) {
    Start(AdSettings(1.0));
    Show(AdsType::Banner);
    Show(AdsType::Interstitial);
    RunFor(kCloseDelay);
    ASSERT_TRUE(PressClose());
    RunFor(kLatency);
    Show(AdsType::RewardVideo);
    RunFor(kRewardedLength);
    ASSERT_TRUE(PressClose());

    auto text = engine::Files::ReadAll(AnalyticsLogMgr::FilePath(), engine::Files::kMaxTableBytes);
    ASSERT_TRUE(text);
    struct Record {
        std::string name, format, unit;
    };
    std::vector<Record> records;
    std::size_t at = 0;
    for (std::size_t nl; (nl = text->find('\n', at)) != std::string::npos; at = nl + 1) {
        const auto line = nlohmann::json::parse(text->substr(at, nl - at));
        const std::string name = line["name"];
        if (name != AnalyticsLogMgr::kAdImpressionEvent && name != AnalyticsLogMgr::kAttributionEvent) continue;
        const auto& p = line["params"];
        const bool impression = name == AnalyticsLogMgr::kAdImpressionEvent;
        EXPECT_EQ(impression ? p["value"] : p["revenue"], 0.0);
        EXPECT_EQ(p["currency"], "USD");
        EXPECT_EQ(impression ? p["ad_source"] : p["network"], "House");
        records.push_back({name, impression ? p["ad_format"].get<std::string>() : "", impression ? p["ad_unit_name"] : p["ad_unit"]});
    }
    const std::string a = AnalyticsLogMgr::kAttributionEvent, i = AnalyticsLogMgr::kAdImpressionEvent;
    ASSERT_EQ(records.size(), 6u);
    const std::vector<std::string> expected = {a, i, a, i, a, i};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(records[k].name, expected[k]) << k;
    EXPECT_EQ(records[1].format, "BANNER");
    EXPECT_EQ(records[1].unit, kBannerUnit);
    EXPECT_EQ(records[3].format, "INTER");
    EXPECT_EQ(records[3].unit, kInterUnit);
    EXPECT_EQ(records[5].format, "REWARDED");
    EXPECT_EQ(records[5].unit, kRewardUnit);

    EXPECT_EQ(text->find(kSdkKey), std::string::npos);
    for (const char* secret : {kSdkKey, kInterUnit, kRewardUnit, kBannerUnit}) EXPECT_FALSE(Logged(secret)) << secret;
}

TEST_F(AdsMgrTest, WithoutAnSdkKeyNothingLoadsAndNoBannerSpaceIsKept) {
    nlohmann::json settings = AdSettings(1.0);
    settings.erase("Mediation_SdkKey");
    Start(settings);
    RunFor(5);
    EXPECT_FALSE(Network().IsInitialized());
    for (AdsType type : {AdsType::Banner, AdsType::Interstitial, AdsType::RewardVideo}) EXPECT_FALSE(Loaded(type));
    EXPECT_EQ(MediationAds::GetBannerHeight(), 0.0f);
    EXPECT_TRUE(Logged("no SDK key is set"));
    Show(AdsType::RewardVideo);
    EXPECT_FALSE(Network().IsShowingFullscreen());
}

TEST_F(AdsMgrTest, HouseAdSettingsThatAreNotNumbersInRangeKeepTheirDefaults) {
    const HouseAdNetwork::Settings defaults;
    struct Case {
        const char* key;
        nlohmann::json value;
        double expected;
        bool error;
    };
    const Case cases[] = {
        {"HouseAds_FillRate", 0.3, 0.3, false},
        {"HouseAds_FillRate", "0.75", 0.75, false},
        {"HouseAds_FillRate", 1.5, defaults.fillRate, true},
        {"HouseAds_FillRate", -0.1, defaults.fillRate, true},
        {"HouseAds_FillRate", "half", defaults.fillRate, true},
        {"HouseAds_FillRate", "", defaults.fillRate, true},
        {"HouseAds_LoadLatency", "nan", defaults.loadLatency, true},
        {"HouseAds_LoadLatency", "1e999", defaults.loadLatency, true},
        {"HouseAds_LoadLatency", "2 ", defaults.loadLatency, true},
        {"HouseAds_LoadLatency", 0, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value.dump());
        std::ofstream(dir / "s.json") << nlohmann::json{{c.key, c.value}}.dump();
        engine::Settings::Load((dir / "s.json").string());
        engine::LogCapture log;
        const HouseAdNetwork::Settings s = HouseAdNetwork::ReadSettings();
        const double got = std::string(c.key) == "HouseAds_FillRate" ? s.fillRate : s.loadLatency;
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), c.error ? 1 : 0);
    }
}

}  // namespace
