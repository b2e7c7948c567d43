#pragma once
// The ad adapter that serves every call: MediationAds over the house ad network (our own ad
// service, house_ad_network.h), as it would sit over a phone's ad-mediation SDK.
//
// - Init sets the SDK key and initialises the network; once it reports that it is initialised,
//   interstitials, then rewarded videos, then the banner are set up, each loading at once.
// - A failed load of an interstitial or a rewarded video is tried again after 2, 4, 8, 16, 32 and
//   then 64 s of game time (RetryDelay); a load that works starts the sequence again. A shown or
//   failed-to-show ad is loaded again at once; banner failures are only logged.
// - Shows follow the switches of the server app-configuration ("on" is exactly 1) and, for
//   interstitials, the remote interval since GeneralVariables.markTimeLastShowInter.
// - The reward comes only from the network's received-reward event, which runs the stored reward
//   callback once and forgets it; a video closed before its end forgets it too, so no callback
//   ever runs for a later video. An interstitial's close callback runs when it closes (or fails
//   to open) and is forgotten.
// - While a full-screen ad is up the gameplay lock is held, so presses on the ad never reach the
//   play area; when the ad closes the lock goes back to what it was, or to free when a popup
//   behind the ad let go of it meanwhile.
// - Every paid impression goes to the attribution record, then to the analytics report.
// The SDK key and the ad-unit ids are deployment settings and are never logged.

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/routine.h"
#include "services/base_ads.h"
#include "services/house_ad_network.h"

class GameMgr;

class MediationAds : public BaseAds {
public:
    explicit MediationAds(GameMgr* gameMgr);
    ~MediationAds() override;

    GameMgr* gameMgr;
    bool isBannerRequested = false;
    // Consecutive failed loads of each format; 0 after a load that worked.
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;

    void Init() override;
    void RequestBanner(AdditionAdsType placement) override;
    void RequestInterstitial(AdditionAdsType placement) override;
    void RequestRewardvideo(AdditionAdsType placement) override;
    void ShowBanner(AdditionAdsType placement) override;
    void HideBanner(AdditionAdsType placement) override;
    void ShowInterstitial(AdditionAdsType placement, std::function<void()> callbackInterClose) override;
    void ShowRewardvideo(AdditionAdsType placement, std::function<void()> callbackrewardDone) override;
    // Whether a banner has loaded (not only been asked for).
    bool IsBannerLoaded(AdditionAdsType placement) override;
    bool IsInterstitialLoaded(AdditionAdsType placement) override;
    bool IsRewardVideoLoaded(AdditionAdsType placement) override;
    // The banner switch on and a banner loaded.
    bool IsBannerCanShow(AdditionAdsType placement) override;
    bool IsInterstitialCanShow(AdditionAdsType placement) override;
    bool IsRewardVideoCanShow(AdditionAdsType placement) override;

    // The banner's height in screen pixels: the screen's density times the network's adaptive
    // banner height (0 while no network is initialised).
    static float GetBannerHeight();
    // Seconds before the reload after the `attempt`-th failure in a row: 2^min(6, attempt).
    static float RetryDelay(int attempt);

    HouseAdNetwork& Network() { return network; }

private:
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeBannerAds();
    void LoadInterstitial();
    void LoadRewardedAd();
    void RetryLater(int attempt, void (MediationAds::*load)());
    void TrackRevenue(const HouseAdInfo& impression);
    bool InterstitialIntervalElapsed() const;
    void HoldGameplay();
    engine::Routine ieHoldGameplay(std::weak_ptr<bool> token);
    void ReleaseGameplay();

    HouseAdNetwork network;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string bannerAdUnitId;
    // Delayed reloads check it, so none runs after the adapter is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    bool holdingGameplay = false;
    bool lockBefore = false;
};
