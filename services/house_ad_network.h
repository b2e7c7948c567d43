#pragma once
// The house ad network: a small ad service of our own that serves the game's own ads (each one
// announces one of the four modes) the way a mediation SDK serves bought ones. The ad adapter
// (MediationAds) talks to it as it would to the SDK of a phone:
//
//   network.SetSdkKey(key);
//   network.onInitialized = [&] { network.LoadInterstitial(unit); ... };
//   network.InitializeSdk();
//   network.interstitialEvents.loaded = [&](const HouseAdInfo& ad) { ... };
//   if (network.IsInterstitialReady(unit)) network.ShowInterstitial(unit, placement);
//
// - Initialising needs an SDK key (any text; without one the network stays off, with one
//   information line).
// - Every load takes `loadLatency` seconds and gets an ad with the chance `fillRate` (a failure
//   is a "NoFill"); both are deployment settings, so a test can script fills and failures.
// - An interstitial is a full-screen overlay whose close button ("bt_ad_close") appears after
//   `interstitialCloseDelay` seconds. A rewarded video is a full-screen overlay with a visible
//   countdown of `rewardedLength` seconds and a close button from the start: closed before the
//   end it grants nothing, at the end the received-reward event comes and it waits to be closed.
// - A banner is a strip along the bottom of the screen, as high as the adaptive banner height;
//   a shown banner is refreshed with the next announcement every `bannerRefresh` seconds (a failed
//   refresh keeps the old one), a banner that failed to load tries again after as long.
// - An ad shown is used up: it must be loaded again. Each impression (a full-screen ad opened, a
//   banner announcement first seen) raises the revenue-paid event; house ads earn nothing.
// - Events are raised on the main thread, from the frame (timers) or from the overlay's buttons.
//   All times are real time: the ads play on while the game is paused.

#include <functional>
#include <map>
#include <random>
#include <string>

#include "engine/gfx/color.h"
#include "engine/scene/node.h"

class HouseAdDriver;

// The impression record the network passes with its events.
struct HouseAdInfo {
    std::string adUnitId;
    std::string adFormat;     // "BANNER", "INTER" or "REWARDED"
    std::string networkName;  // always "House"
    std::string placement;    // as given to the show call ("" for banners)
    double revenue = 0;       // US dollars
    int creative = 0;         // which mode it announces (0 falling sand ... 3 city destroy)
};

// What one ad format reports. Unset handlers are skipped.
struct HouseAdEvents {
    std::function<void(const HouseAdInfo&)> loaded;
    std::function<void(const std::string& adUnitId, const std::string& errorCode)> loadFailed;
    std::function<void(const HouseAdInfo&, const std::string& errorCode)> displayFailed;
    std::function<void(const HouseAdInfo&)> displayed;
    std::function<void(const HouseAdInfo&)> clicked;
    std::function<void(const HouseAdInfo&)> hidden;
    std::function<void(const HouseAdInfo&)> receivedReward;
    std::function<void(const HouseAdInfo&)> revenuePaid;
};

class HouseAdNetwork {
public:
    struct Settings {
        double loadLatency = 0.5;
        double fillRate = 1.0;
        double interstitialCloseDelay = 5.0;
        double rewardedLength = 15.0;
        double bannerRefresh = 30.0;
    };
    // The deployment settings "HouseAds_LoadLatency", "HouseAds_FillRate" (0 to 1),
    // "HouseAds_InterstitialCloseDelay", "HouseAds_RewardedLength", "HouseAds_BannerRefresh"
    // (seconds); a value that is not a finite number in range is logged once and the default kept.
    static Settings ReadSettings();

    static constexpr const char* kNetworkName = "House";
    static constexpr const char* kCloseButton = "bt_ad_close";
    static constexpr int kCreatives = 4;
    // The adaptive banner: 50 density-independent units high (90 on screens 728 or more wide);
    // the window stands for a phone screen 960 units high.
    static constexpr float kBannerHeightDp = 50.0f;
    static constexpr float kWideBannerHeightDp = 90.0f;
    static constexpr float kWideScreenDp = 728.0f;
    static constexpr float kScreenHeightDp = 960.0f;

    explicit HouseAdNetwork(Settings settings = ReadSettings());
    ~HouseAdNetwork();
    HouseAdNetwork(const HouseAdNetwork&) = delete;
    HouseAdNetwork& operator=(const HouseAdNetwork&) = delete;

    // The network made last that is still alive, or nullptr.
    static HouseAdNetwork* Current();

    // Read at every load and show, so a test may change them between two loads.
    Settings settings;

    std::function<void()> onInitialized;
    HouseAdEvents interstitialEvents;
    HouseAdEvents rewardedEvents;
    HouseAdEvents bannerEvents;

    // ---- the SDK's calls
    void SetSdkKey(const std::string& key);
    // Reports onInitialized `loadLatency` seconds later; again and again calls do nothing more.
    void InitializeSdk();
    bool IsInitialized() const { return initialized; }

    void LoadInterstitial(const std::string& adUnitId);
    bool IsInterstitialReady(const std::string& adUnitId) const;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement);

    void LoadRewardedAd(const std::string& adUnitId);
    bool IsRewardedAdReady(const std::string& adUnitId) const;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement);

    // The banner is created at the bottom centre and starts loading; it shows once it is loaded
    // and asked to show.
    void CreateBanner(const std::string& adUnitId);
    void SetBannerBackgroundColor(const std::string& adUnitId, engine::Color colour);
    void ShowBanner(const std::string& adUnitId);
    void HideBanner(const std::string& adUnitId);
    bool IsBannerLoaded(const std::string& adUnitId) const;
    bool IsBannerShowing(const std::string& adUnitId) const;

    // The adaptive banner height in screen pixels for the current screen; 0 until the network is
    // initialised (no banner can come before).
    float AdaptiveBannerHeightPixels() const;
    static float AdaptiveBannerHeightPixels(int screenWidth, int screenHeight);
    // The same for the current network (0 when there is none).
    static float CurrentBannerHeightPixels();
    // Tests: the height every network reports in place of its own (a negative value undoes it).
    static void SetBannerHeightForTests(float pixels);

    // ---- the full-screen overlay
    bool IsShowingFullscreen() const { return fullscreen.active; }
    // Seconds left of the rewarded countdown, or of the wait for the interstitial's close button.
    double FullscreenSecondsLeft() const;
    // Whether the close button is there to press.
    bool CanClose() const;
    // What the close button does (nothing when it is not there).
    void CloseFullscreen();
    // What a press on the ad itself does.
    void ClickFullscreen();
    void ClickBanner();

    // Runs what is due at `now` (real seconds): loads that finish, countdowns, refreshes. The
    // network's own node calls it every frame.
    void Tick(double now);

private:
    enum class Format { Banner, Interstitial, Rewarded };
    enum class State { Idle, Loading, Ready, Showing };
    struct Slot {
        Format format = Format::Interstitial;
        std::string adUnitId;
        State state = State::Idle;
        double doneAt = 0;  // when a load finishes
        int creative = 0;
    };
    struct Banner {
        std::string adUnitId;
        bool created = false;
        bool loaded = false;
        bool loading = false;
        bool wanted = false;    // asked to show
        bool seen = false;      // the current announcement was shown (its impression counted)
        double nextAt = 0;      // the next load (first load, retry or refresh)
        int creative = 0;
        engine::Color background = engine::Color(0, 0, 0, 1);
        engine::NodeRef view;
    };
    struct Fullscreen {
        bool active = false;
        Format format = Format::Interstitial;
        HouseAdInfo info;
        double startedAt = 0;
        double endsAt = 0;  // the reward, or the interstitial's close button
        bool rewarded = false;
        engine::NodeRef view;
    };

    HouseAdEvents& EventsOf(Format format);
    static const char* FormatName(Format format);
    Slot& SlotOf(Format format, const std::string& adUnitId);
    const Slot* FindSlot(Format format, const std::string& adUnitId) const;
    void Load(Format format, const std::string& adUnitId);
    void Show(Format format, const std::string& adUnitId, const std::string& placement);
    bool Fills();
    int NextCreative();
    double Now() const;
    engine::Node* Canvas();
    void StartBannerLoad();
    void UpdateBannerView();
    void UpdateFullscreenView();
    void DestroyView(engine::NodeRef& view);

    std::string sdkKey;
    bool initializing = false;
    bool initialized = false;
    double initializedAt = 0;
    std::map<std::pair<int, std::string>, Slot> slots;
    Banner banner;
    Fullscreen fullscreen;
    int creativeCounter = 0;
    std::mt19937 fillDraws{1};
    engine::NodeRef canvas;
    HouseAdDriver* driver = nullptr;

    friend class HouseAdDriver;
};
