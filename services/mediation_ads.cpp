/*
 * Connects the game to the ad network: it starts the network, keeps full-screen ads loaded, and
 * decides whether a show request goes through. Init sets the unit ids, and the network's
 * initialised event then installs the handlers and starts the first loads. A show passes the
 * configuration switch, for interstitials also the interval, and then the readiness check; after
 * it gameplay stays locked until the hidden event. The caller's callback waits in a field and is
 * used up by one event. Delayed work can outlast this object, so it checks the shared alive flag
 * before touching it.
 */
#include "services/mediation_ads.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/log.h"
#include "engine/scene/time.h"
#include "services/analytics_log_mgr.h"
#include "services/remote_config_mgr.h"
#include "shell/game_config.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"

using engine::Log;

namespace {

// Caps the retry delay at 2 to the power of 6, which is 64 seconds.
constexpr int kMaxRetryExponent = 6;

// The app-configuration record every platform reads, or nullptr before there is one.
const RemoteConfigMgr::ModelConfigGameServer* Config(const GameMgr* root) {
    return root && root->remoteConfigMgr ? &root->remoteConfigMgr->Android_config : nullptr;
}

// A switch of the app-configuration is on when it is exactly 1.
bool On(int value) { return value == 1; }

// A missing game manager or configuration counts as switched off, here and in the two checks
// below.
bool BannerOn(const GameMgr* root) {
    const auto* c = Config(root);
    return c && On(c->ads_show_banner);
}
bool InterstitialOn(const GameMgr* root) {
    const auto* c = Config(root);
    return c && On(c->ads_show_inter);
}
bool RewardOn(const GameMgr* root) {
    const auto* c = Config(root);
    return c && On(c->ads_show_reward);
}

// Runs a callback taken out of its field first, so that it may set the field again.
void RunOnce(std::function<void()>& field) {
    std::function<void()> callback = std::move(field);
    // A moved-from std::function has no specified content, so it is emptied explicitly. This must
    // come before the call: clearing afterwards would wipe a callback that the running one has
    // just stored.
    field = nullptr;
    if (callback) callback();
}

}  // namespace

MediationAds::MediationAds(GameMgr* gameMgr) : gameMgr(gameMgr) {}

// Clearing the flag stops waiting retries and the hold routine; the lock is then given back in
// case an ad was still open.
MediationAds::~MediationAds() {
    *alive = false;
    ReleaseGameplay();
}

// Doubles with each attempt: 1 gives 2 seconds, 2 gives 4, 3 gives 8, and 6 or more gives 64. An
// attempt of 0 or less gives 1.
float MediationAds::RetryDelay(int attempt) {
    return static_cast<float>(std::ldexp(1.0, std::clamp(attempt, 0, kMaxRetryExponent)));
}

float MediationAds::GetBannerHeight() { return HouseAdNetwork::CurrentBannerHeightPixels(); }

// ---------------------------------------------------------------- start-up

void MediationAds::Init() {
    isBannerRequested = true;
    interstitialAdUnitId = AdsConfig::Mediation_Android_InterstitialAdUnitId();
    rewardedAdUnitId = AdsConfig::Mediation_Android_RewardedAdUnitId();
    bannerAdUnitId = AdsConfig::Mediation_Android_BannerAdUnitId();
    // The loads started in here use the unit ids, so those are set first, and the handler is in
    // place before InitializeSdk can lead to it.
    network.onInitialized = [this] {
        Log::Info("MediationAds: the ad SDK is initialised");
        InitializeInterstitialAds();
        InitializeRewardedAds();
        InitializeBannerAds();
    };
    network.SetSdkKey(AdsConfig::Mediation_SdkKey());
    network.InitializeSdk();
}

void MediationAds::InitializeInterstitialAds() {
    HouseAdEvents& e = network.interstitialEvents;
    e.loaded = [this](const HouseAdInfo&) {
        Log::Info("Interstitial loaded");
        // A success resets the count, so the next failure waits 2 seconds again.
        interstitialRetryAttempt = 0;
    };
    e.loadFailed = [this](const std::string&, const std::string& error) {
        Log::Info("Interstitial failed to load with error code: " + error);
        RetryLater(++interstitialRetryAttempt, &MediationAds::LoadInterstitial);
    };
    // The close callback runs here too, so a caller waiting for the ad to end goes on even though
    // it never appeared.
    e.displayFailed = [this](const HouseAdInfo&, const std::string& error) {
        Log::Info("Interstitial failed to display with error code: " + error);
        LoadInterstitial();
        RunOnce(callbackInterstitialClose);
    };
    // The order matters: the lock goes back first and the next load is requested, so the callback
    // runs last, with the game as it was before the ad.
    e.hidden = [this](const HouseAdInfo&) {
        Log::Info("Interstitial dismissed");
        ReleaseGameplay();
        LoadInterstitial();
        RunOnce(callbackInterstitialClose);
    };
    e.revenuePaid = [this](const HouseAdInfo& ad) {
        Log::Info("Interstitial revenue paid");
        TrackRevenue(ad);
    };
    LoadInterstitial();
}

void MediationAds::InitializeRewardedAds() {
    HouseAdEvents& e = network.rewardedEvents;
    e.loaded = [this](const HouseAdInfo&) {
        Log::Info("Rewarded ad loaded");
        rewardedRetryAttempt = 0;
    };
    e.loadFailed = [this](const std::string&, const std::string& error) {
        Log::Info("Rewarded ad failed to load with error code: " + error);
        RetryLater(++rewardedRetryAttempt, &MediationAds::LoadRewardedAd);
    };
    e.displayFailed = [this](const HouseAdInfo&, const std::string& error) {
        Log::Info("Rewarded ad failed to display with error code: " + error);
        // A video that could not be shown grants nothing, so the callback is dropped, not run.
        callbackRewardvideoDone = nullptr;
        LoadRewardedAd();
    };
    e.displayed = [](const HouseAdInfo&) { Log::Info("Rewarded ad displayed"); };
    e.clicked = [](const HouseAdInfo&) { Log::Info("Rewarded ad clicked"); };
    e.hidden = [this](const HouseAdInfo&) {
        Log::Info("Rewarded ad dismissed");
        // Closed before its end, the video grants nothing, now or for a later video.
        callbackRewardvideoDone = nullptr;
        ReleaseGameplay();
        LoadRewardedAd();
    };
    // Comes while the video is still open, so the callback runs with gameplay still locked.
    // RunOnce empties the field, which leaves the hidden handler nothing to discard.
    e.receivedReward = [this](const HouseAdInfo&) {
        RunOnce(callbackRewardvideoDone);
        Log::Info("Rewarded ad received reward");
    };
    e.revenuePaid = [this](const HouseAdInfo& ad) {
        Log::Info("Rewarded ad revenue paid");
        TrackRevenue(ad);
    };
    LoadRewardedAd();
}

void MediationAds::InitializeBannerAds() {
    HouseAdEvents& e = network.bannerEvents;
    e.loaded = [](const HouseAdInfo&) { Log::Info("Banner ad loaded"); };
    // No retry is planned here, unlike the other two formats: the network itself loads a failed
    // banner again.
    e.loadFailed = [](const std::string&, const std::string& error) {
        Log::Info("Banner ad failed to load with error code: " + error);
    };
    e.clicked = [](const HouseAdInfo&) { Log::Info("Banner ad clicked"); };
    e.revenuePaid = [this](const HouseAdInfo& ad) {
        Log::Info("Banner ad revenue paid");
        TrackRevenue(ad);
    };
    network.CreateBanner(bannerAdUnitId);
    network.SetBannerBackgroundColor(bannerAdUnitId, engine::Color(0, 0, 0, 1));
    isBannerRequested = true;
}

void MediationAds::LoadInterstitial() { network.LoadInterstitial(interstitialAdUnitId); }
void MediationAds::LoadRewardedAd() { network.LoadRewardedAd(rewardedAdUnitId); }

// Shared by both full-screen formats through the member pointer. Without a game manager there is
// nothing to run the delay, and no retry takes place.
void MediationAds::RetryLater(int attempt, void (MediationAds::*load)()) {
    if (!gameMgr) return;
    // The weak token is captured next to the raw `this`, which is used only once the token shows
    // that the object still lives.
    std::weak_ptr<bool> token = alive;
    gameMgr->DelayActionUseCoroutine(RetryDelay(attempt), [this, token, load] {
        auto still = token.lock();
        if (still && *still) (this->*load)();
    });
}

// Every format's revenue event ends here; the same record goes to attribution and to analytics.
void MediationAds::TrackRevenue(const HouseAdInfo& impression) {
    AnalyticsLogMgr::AdImpressionData data;
    data.adUnitIdentifier = impression.adUnitId;
    data.adFormat = impression.adFormat;
    data.networkName = impression.networkName;
    data.placement = impression.placement;
    data.revenue = impression.revenue;
    AnalyticsLogMgr::AttributionTrackRevenue(data);
    AnalyticsLogMgr::AnalyticsTrackRevenue(data);
}

// ---------------------------------------------------------------- the gameplay lock

void MediationAds::HoldGameplay() {
    GeneralVariables* v = gameMgr ? gameMgr->generalVariables.get() : nullptr;
    // A second hold must not get past this: it would save the ad's own lock as the earlier state,
    // and the game would stay locked after the release.
    if (!v || holdingGameplay) return;
    lockBefore = v->isLockGameplay;
    v->isLockGameplay = true;
    holdingGameplay = true;
    // Started after holdingGameplay is set, because the routine ends as soon as it finds the flag
    // cleared.
    gameMgr->StartRoutine(ieHoldGameplay(alive));
}

engine::Routine MediationAds::ieHoldGameplay(std::weak_ptr<bool> token) {
    while (true) {
        co_await engine::NextFrame{};
        auto still = token.lock();
        // The token is tested before the member, since holdingGameplay may only be read while the
        // object exists.
        if (!still || !*still || !holdingGameplay) co_return;
        // A popup behind the ad that closed meanwhile let go of the lock: it is what the lock
        // goes back to, and the ad keeps holding it.
        GeneralVariables* v = gameMgr->generalVariables.get();
        if (v && !v->isLockGameplay) {
            // Example: a popup had the lock when the ad opened, so lockBefore was true. Once the
            // popup has let go, restoring true would leave the game locked with nobody left to
            // unlock it.
            lockBefore = false;
            v->isLockGameplay = true;
        }
    }
}

// Called on every close and from the destructor; without a hold it leaves the lock alone. Clearing
// the flag also ends the hold routine at its next frame.
void MediationAds::ReleaseGameplay() {
    if (!holdingGameplay) return;
    holdingGameplay = false;
    GeneralVariables* v = gameMgr ? gameMgr->generalVariables.get() : nullptr;
    if (v) v->isLockGameplay = lockBefore;
}

// ---------------------------------------------------------------- requests and shows

void MediationAds::RequestBanner(AdditionAdsType) {}

// The switch is checked for this request only; the loads at start-up, after a close and on a retry
// go straight to LoadInterstitial.
void MediationAds::RequestInterstitial(AdditionAdsType) {
    if (InterstitialOn(gameMgr)) LoadInterstitial();
}

void MediationAds::RequestRewardvideo(AdditionAdsType) {
    if (RewardOn(gameMgr)) LoadRewardedAd();
}

void MediationAds::ShowBanner(AdditionAdsType) {
    if (BannerOn(gameMgr)) network.ShowBanner(bannerAdUnitId);
}

// Not tied to the switch, so a visible banner can still be hidden after the configuration turns
// banners off.
void MediationAds::HideBanner(AdditionAdsType) { network.HideBanner(bannerAdUnitId); }

// With an interval of 30 and the last show at 100, the answer is no at 129 and yes from 130 on.
// The interval is read at each call, so a changed remote value counts at once. Missing managers
// mean no.
bool MediationAds::InterstitialIntervalElapsed() const {
    if (!gameMgr || !gameMgr->generalVariables || !gameMgr->remoteConfigMgr) return false;
    const double interval = RemoteConfigMgr::GetValueRemoteConfig<double>(RemoteKey::InterDelay);
    const double since = static_cast<double>(engine::Time::time()) - gameMgr->generalVariables->markTimeLastShowInter;
    return since >= interval;
}

// When one of the checks fails, the callback is dropped without being called, so a caller that
// must go on either way should ask IsInterstitialCanShow first.
void MediationAds::ShowInterstitial(AdditionAdsType, std::function<void()> callbackInterClose) {
    if (!InterstitialOn(gameMgr) || !InterstitialIntervalElapsed()) return;
    // A skipped interstitial does not restart the interval, and its callback is not kept for a
    // later one.
    if (!network.IsInterstitialReady(interstitialAdUnitId)) return;
    callbackInterstitialClose = std::move(callbackInterClose);
    // The interval counts from the opening of an ad, not its closing. Both pointers were checked
    // in InterstitialIntervalElapsed.
    gameMgr->generalVariables->markTimeLastShowInter = engine::Time::time();
    network.ShowInterstitial(interstitialAdUnitId, "");
    // Locks only if an overlay really came up; otherwise no hidden event would follow to release
    // the lock.
    if (network.IsShowingFullscreen()) HoldGameplay();
}

// The callback is stored before the show and runs only on the received-reward event. No interval
// applies, and these shows leave the interstitial's mark untouched.
void MediationAds::ShowRewardvideo(AdditionAdsType, std::function<void()> callbackrewardDone) {
    if (!RewardOn(gameMgr)) return;
    if (!network.IsRewardedAdReady(rewardedAdUnitId)) return;
    callbackRewardvideoDone = std::move(callbackrewardDone);
    network.ShowRewardedAd(rewardedAdUnitId, "");
    if (network.IsShowingFullscreen()) HoldGameplay();
}

// ---------------------------------------------------------------- readiness

bool MediationAds::IsBannerLoaded(AdditionAdsType) { return network.IsBannerLoaded(bannerAdUnitId); }

// The loaded checks ask the network alone; the CanShow checks below add the switches.
bool MediationAds::IsInterstitialLoaded(AdditionAdsType) { return network.IsInterstitialReady(interstitialAdUnitId); }

bool MediationAds::IsRewardVideoLoaded(AdditionAdsType) { return network.IsRewardedAdReady(rewardedAdUnitId); }

bool MediationAds::IsBannerCanShow(AdditionAdsType placement) { return BannerOn(gameMgr) && IsBannerLoaded(placement); }

// Tests the same three conditions as ShowInterstitial, but changes nothing, neither the interval
// mark nor the stored callback.
bool MediationAds::IsInterstitialCanShow(AdditionAdsType placement) {
    return InterstitialOn(gameMgr) && InterstitialIntervalElapsed() && IsInterstitialLoaded(placement);
}

bool MediationAds::IsRewardVideoCanShow(AdditionAdsType placement) {
    return RewardOn(gameMgr) && IsRewardVideoLoaded(placement);
}
