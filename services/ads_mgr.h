#pragma once
// Advertising: banner, interstitial and rewarded video by network and kind.
// Until an ad network is wired in, nothing is ever loaded: every ad reports not loaded and
// showing one does nothing, so the game runs as it would with no fill.

#include <functional>

#include "shell/enums.h"

class GameMgr;

class AdsMgr {
public:
    explicit AdsMgr(GameMgr* gameMgr);

    GameMgr* gameMgr;
    bool isInitialized = false;

    void InitAds(AdsNetwork network);
    // `callback` receives whether the ad was completed (a rewarded video's reward).
    void ShowAds(AdsNetwork network, AdsType type, AdditionAdsType addition, std::function<void(bool)> callback = nullptr);
    void HideAds(AdsNetwork network, AdsType type, AdditionAdsType addition);
    void HideBanner(AdsNetwork network, AdditionAdsType addition);
    bool CheckAdsLoaded(AdsNetwork network, AdsType type, AdditionAdsType addition) const;
    // Height of the shown banner in screen pixels (0 when none).
    float BannerHeightPixels() const { return bannerHeightPixels; }

    // What the ad network reports (set by its adapter when one is wired in; tests set them).
    bool bannerLoaded = false;
    float bannerHeightPixels = 0;
    bool bannerShown = false;
    int interstitialRequests = 0;
};
