#pragma once
// The base of the ad adapters: one per ad network, reached through AdsMgr. Every operation does
// nothing (or says no) unless an adapter overrides it; the placement is accepted and ignored.

#include <functional>

#include "shell/enums.h"

class BaseAds {
public:
    virtual ~BaseAds() = default;

    // The reward callback of the rewarded video being shown, and the close callback of the
    // interstitial being shown.
    std::function<void()> callbackRewardvideoDone;
    std::function<void()> callbackInterstitialClose;

    virtual void Init() {}
    virtual void RequestBanner(AdditionAdsType) {}
    virtual void RequestInterstitial(AdditionAdsType) {}
    virtual void RequestRewardvideo(AdditionAdsType) {}
    virtual void ShowBanner(AdditionAdsType) {}
    virtual void HideBanner(AdditionAdsType) {}
    virtual void ShowInterstitial(AdditionAdsType, std::function<void()> callbackInterClose) {
        callbackInterstitialClose = std::move(callbackInterClose);
    }
    virtual void ShowRewardvideo(AdditionAdsType, std::function<void()> callbackrewardDone) {
        callbackRewardvideoDone = std::move(callbackrewardDone);
    }
    virtual bool IsBannerLoaded(AdditionAdsType) { return false; }
    virtual bool IsInterstitialLoaded(AdditionAdsType) { return false; }
    virtual bool IsRewardVideoLoaded(AdditionAdsType) { return false; }
    virtual bool IsBannerCanShow(AdditionAdsType) { return false; }
    virtual bool IsInterstitialCanShow(AdditionAdsType) { return false; }
    virtual bool IsRewardVideoCanShow(AdditionAdsType) { return false; }
};

// The direct network: no caller selects it, and it overrides nothing.
class DirectAds : public BaseAds {};
