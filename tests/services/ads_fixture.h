/*
 * Runs the ad manager, its mediation adapter and the house network inside a started game, and
 * reads the results back from their state and from the log. A test calls Start first, since `root`
 * is null until then and the accessors go through it. It then alternates Show, RunFor and
 * PressClose, and checks Loaded, CanShow or the times of log lines. The log sink is added before
 * Start, so the lines of the start-up are kept too.
 */
#pragma once
// A game started with ad settings of the test's own (an SDK key, ad-unit ids, the house network's
// latency and fill), stepped in frames of 1/8 s from time 0 so that every time it reaches is exact,
// with every log line kept beside the game time it was written at.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/settings.h"
#include "engine/scene/log.h"
#include "engine/scene/time.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "services/ads_mgr.h"
#include "services/house_ad_network.h"
#include "services/mediation_ads.h"
#include "services/remote_config_mgr.h"
#include "shell/base_ui.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"
#include "shell/scene_mgr.h"
#include "shell/scenes.h"
#include "tests/shell/shell_fixture.h"

class AdsTest : public ShellTest {
protected:
    // An eighth is exact in binary, and the durations below are whole numbers of frames (latency
    // 2, close delay 40, rewarded length 80, refresh 240), so tests can compare times with ==.
    static constexpr float kStep = 0.125f;
    static constexpr double kLatency = 0.25;
    static constexpr double kCloseDelay = 5;
    static constexpr double kRewardedLength = 10;
    static constexpr double kBannerRefresh = 30;
    static constexpr const char* kSdkKey = "sdk-key-7f3a9";
    static constexpr const char* kInterUnit = "inter-unit-41";
    static constexpr const char* kRewardUnit = "reward-unit-42";
    static constexpr const char* kBannerUnit = "banner-unit-43";

    GameMgr* root = nullptr;
    struct TimedLine {
        double time;
        std::string text;
    };
    std::vector<TimedLine> lines;
    int sink = -1;

    void SetUp() override {
        ShellTest::SetUp();
        // The lambda holds `this`, so the sink must be removed before the fixture goes. The text
        // is copied because a view need not outlive the call.
        sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) {
            lines.push_back({engine::Time::timeExact(), std::string(text)});
        });
    }
    void TearDown() override {
        Clean();
        engine::Log::RemoveSink(sink);
        // Set through a static call, so a height chosen by one test would otherwise carry over
        // into the next.
        HouseAdNetwork::SetBannerHeightForTests(-1);
        ShellTest::TearDown();
    }

    // A fill rate of 0 makes the loads fail and 1 makes them fill. The object is returned rather
    // than written, so a test can drop a key before passing it to Start.
    static nlohmann::json AdSettings(double fillRate) {
        return {{"Mediation_SdkKey", kSdkKey},
                {"Mediation_Android_InterstitialAdUnitId", kInterUnit},
                {"Mediation_Android_RewardedAdUnitId", kRewardUnit},
                {"Mediation_Android_BannerAdUnitId", kBannerUnit},
                {"HouseAds_LoadLatency", kLatency},
                {"HouseAds_FillRate", fillRate},
                {"HouseAds_InterstitialCloseDelay", kCloseDelay},
                {"HouseAds_RewardedLength", kRewardedLength},
                {"HouseAds_BannerRefresh", kBannerRefresh}};
    }

    // Writes the settings, then runs the loading scene and the start-up to the home screen.
    void Start(const nlohmann::json& settings) {
        std::filesystem::create_directories(dir / "config");
        // The unnamed stream closes at the end of this statement, so the file is complete when
        // Load reads it.
        std::ofstream(dir / "config" / "settings.json") << settings.dump();
        engine::Settings::Load((dir / "config" / "settings.json").string());
        RegisterShellContent();
        // Registers a bare stretched panel only if the name is still free, so a template
        // registered earlier is kept.
        if (!engine::Resources::HasTemplate("UI/UIGameplay"))
            engine::Resources::RegisterTemplate("UI/UIGameplay", [](engine::Node* r) {
                engine::RectTransform::Require(r)->Stretch();
                r->AddComponent<BaseUI>();
            });
        engine::World::Get().LoadScene(kLoadingSceneName);
        // Gives up after 100 frames, 12.5 s of game time. It stops as soon as the start-up is
        // done, so tests measure from Now() and not from a fixed time.
        for (int i = 0; i < 100 && !(GameMgr::instance && GameMgr::instance->StartupCompleted()); ++i) Step();
        root = GameMgr::instance;
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(root->StartupCompleted());
    }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Frame(kStep);
    }
    // Rounds to the nearest frame: 64.25 s is 514 frames.
    static void RunFor(double seconds) { Step(static_cast<int>(std::lround(seconds / kStep))); }
    static double Now() { return engine::Time::timeExact(); }

    AdsMgr& Ads() { return *root->adsMgr; }
    MediationAds& Mediation() { return *dynamic_cast<MediationAds*>(Ads().Adapter(AdsNetwork::Mediation)); }
    HouseAdNetwork& Network() { return Mediation().Network(); }
    RemoteConfigMgr::ModelConfigGameServer& Config() { return root->remoteConfigMgr->Android_config; }

    // Does not tell whether the ad appeared; tests ask Network() for that afterwards.
    void Show(AdsType type, std::function<void()> callback = nullptr) {
        Ads().ShowAds(AdsNetwork::Mediation, type, AdditionAdsType::General, std::move(callback));
    }
    // Loaded ignores the configuration switches and the pacing, which CanShow also applies: 30 s
    // after an interstitial, with a 60 s interval, a reloaded one is Loaded but not CanShow.
    bool Loaded(AdsType type) { return Ads().CheckAdsLoaded(AdsNetwork::Mediation, type, AdditionAdsType::General); }
    bool CanShow(AdsType type) { return Ads().IsAdsCanShow(AdsNetwork::Mediation, type, AdditionAdsType::General); }

    // Presses the overlay's close button as a player would; false when it is not there.
    static bool PressClose() {
        // The button is missing while an interstitial counts down, so false also serves as a
        // check: with a delay of 5 s it is false at 4.875 s and true at 5 s.
        engine::Node* n = engine::UI::FindTopmost(HouseAdNetwork::kCloseButton);
        auto* button = n ? n->GetComponent<engine::Button>() : nullptr;
        if (!button) return false;
        button->Click();
        return true;
    }

    // The game times of the log lines that are exactly `text`.
    std::vector<double> TimesOf(const std::string& text) const {
        std::vector<double> out;
        for (const TimedLine& l : lines)
            if (l.text == text) out.push_back(l.time);
        return out;
    }
    int CountOf(const std::string& text) const { return static_cast<int>(TimesOf(text).size()); }
    // Matches any part of a line, unlike TimesOf and CountOf, so it finds a key or id wherever it
    // stands in a message.
    bool Logged(const std::string& part) const {
        for (const TimedLine& l : lines)
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }
};
