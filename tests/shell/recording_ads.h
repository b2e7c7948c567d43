#pragma once
// An ad adapter for tests of the screens that ask for ads: it stands in for the mediation adapter,
// counts what it is asked and answers the readiness questions as the test sets them.
//
//   RecordingAds* ads = RecordingAds::Install(*root->adsMgr);
//   ... ads->interstitials, ads->bannerShown; ads->bannerLoaded = true;

#include <functional>
#include <memory>

#include "services/ads_mgr.h"
#include "services/base_ads.h"

class RecordingAds : public BaseAds {
public:
    // Puts a new one in place of the mediation adapter and returns it.
    static RecordingAds* Install(AdsMgr& ads) {
        auto owned = std::make_unique<RecordingAds>();
        RecordingAds* raw = owned.get();
        ads.dictAdsNetwork[AdsNetwork::Mediation] = std::move(owned);
        return raw;
    }

    bool bannerShown = false;
    int interstitials = 0;  // interstitials asked for
    int rewardedVideos = 0;
    bool bannerLoaded = false;
    bool interstitialLoaded = false;
    bool interstitialCanShow = false;
    bool rewardedLoaded = false;

    void ShowBanner(AdditionAdsType) override { bannerShown = true; }
    void HideBanner(AdditionAdsType) override { bannerShown = false; }
    void ShowInterstitial(AdditionAdsType placement, std::function<void()> callback) override {
        ++interstitials;
        BaseAds::ShowInterstitial(placement, std::move(callback));
    }
    void ShowRewardvideo(AdditionAdsType placement, std::function<void()> callback) override {
        ++rewardedVideos;
        BaseAds::ShowRewardvideo(placement, std::move(callback));
    }
    bool IsBannerLoaded(AdditionAdsType) override { return bannerLoaded; }
    bool IsInterstitialLoaded(AdditionAdsType) override { return interstitialLoaded; }
    bool IsRewardVideoLoaded(AdditionAdsType) override { return rewardedLoaded; }
    bool IsBannerCanShow(AdditionAdsType) override { return bannerLoaded; }
    bool IsInterstitialCanShow(AdditionAdsType) override { return interstitialCanShow; }
    bool IsRewardVideoCanShow(AdditionAdsType) override { return rewardedLoaded; }
};
