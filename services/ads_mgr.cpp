/*
 * Routes ad requests to the adapter of the chosen network. The constructor fills a map with one
 * owned adapter per network, and the public calls look theirs up through Adapter, then switch on
 * the ad type to pick the matching adapter method. A network without an adapter makes commands do
 * nothing and queries answer false. No loading or display state is kept here; the adapters answer
 * for that.
 */
#include "services/ads_mgr.h"

#include "engine/scene/log.h"
#include "services/base_ads.h"
#include "services/mediation_ads.h"

AdsMgr::AdsMgr(GameMgr* gameMgr) : gameMgr(gameMgr) {
    dictAdsNetwork[AdsNetwork::Direct] = std::make_unique<DirectAds>();
    dictAdsNetwork[AdsNetwork::Mediation] = std::make_unique<MediationAds>(gameMgr);
}

AdsMgr::~AdsMgr() = default;

// The returned pointer is borrowed: the map keeps ownership, so it must not be deleted or kept
// beyond this manager's life.
BaseAds* AdsMgr::Adapter(AdsNetwork adsNetwork) const {
    // Uses find because operator[] cannot be called in a const method and would insert a null
    // adapter for an unknown network.
    auto it = dictAdsNetwork.find(adsNetwork);
    return it == dictAdsNetwork.end() ? nullptr : it->second.get();
}

void AdsMgr::InitAds(AdsNetwork adsNetwork) {
    engine::Log::Info("AdsMgr.InitAds");
    if (BaseAds* ads = Adapter(adsNetwork)) ads->Init();
}

// The reward callback is moved on to the adapter for rewarded and interstitial ads. For a banner,
// or when the network has no adapter, it is dropped without being called.
void AdsMgr::ShowAds(AdsNetwork adsNetwork, AdsType adsType, AdditionAdsType additionAdsType,
                     std::function<void()> callbackReward) {
    BaseAds* ads = Adapter(adsNetwork);
    if (!ads) return;
    switch (adsType) {
        case AdsType::RewardVideo: ads->ShowRewardvideo(additionAdsType, std::move(callbackReward)); return;
        case AdsType::Interstitial: ads->ShowInterstitial(additionAdsType, std::move(callbackReward)); return;
        case AdsType::Banner: ads->ShowBanner(additionAdsType); return;
    }
}

void AdsMgr::HideBanner(AdsNetwork adsNetwork, AdditionAdsType additionAdsType) {
    if (BaseAds* ads = Adapter(adsNetwork)) ads->HideBanner(additionAdsType);
}

bool AdsMgr::CheckAdsLoaded(AdsNetwork adsNetwork, AdsType adsType, AdditionAdsType additionAdsType) {
    BaseAds* ads = Adapter(adsNetwork);
    if (!ads) return false;
    switch (adsType) {
        case AdsType::Banner: return ads->IsBannerLoaded(additionAdsType);
        case AdsType::Interstitial: return ads->IsInterstitialLoaded(additionAdsType);
        case AdsType::RewardVideo: return ads->IsRewardVideoLoaded(additionAdsType);
    }
    // Reached only by a type value outside the three cases, which counts as not loaded.
    return false;
}

bool AdsMgr::IsAdsCanShow(AdsNetwork adsNetwork, AdsType adsType, AdditionAdsType additionAdsType) {
    BaseAds* ads = Adapter(adsNetwork);
    if (!ads) return false;
    switch (adsType) {
        case AdsType::Banner: return ads->IsBannerCanShow(additionAdsType);
        case AdsType::Interstitial: return ads->IsInterstitialCanShow(additionAdsType);
        case AdsType::RewardVideo: return ads->IsRewardVideoCanShow(additionAdsType);
    }
    return false;
}

void AdsMgr::RequestAds(AdsNetwork adsNetwork, AdsType adsType, AdditionAdsType additionAdsType) {
    BaseAds* ads = Adapter(adsNetwork);
    if (!ads) return;
    switch (adsType) {
        case AdsType::Banner: ads->RequestBanner(additionAdsType); return;
        case AdsType::Interstitial: ads->RequestInterstitial(additionAdsType); return;
        case AdsType::RewardVideo: ads->RequestRewardvideo(additionAdsType); return;
    }
}
