#include "services/ads_mgr.h"

#include "engine/scene/log.h"

AdsMgr::AdsMgr(GameMgr* gameMgr) : gameMgr(gameMgr) {}

void AdsMgr::InitAds(AdsNetwork network) {
    (void)network;
    if (isInitialized) return;
    isInitialized = true;
    engine::Log::Info("AdsMgr.InitAds");
}

void AdsMgr::ShowAds(AdsNetwork, AdsType type, AdditionAdsType, std::function<void(bool)> callback) {
    if (type == AdsType::Banner) {
        bannerShown = true;
        return;
    }
    if (type == AdsType::Interstitial) ++interstitialRequests;
    // Nothing is loaded: a rewarded video reports no reward.
    if (callback) callback(false);
}

void AdsMgr::HideAds(AdsNetwork, AdsType type, AdditionAdsType) {
    if (type == AdsType::Banner) bannerShown = false;
}

void AdsMgr::HideBanner(AdsNetwork network, AdditionAdsType addition) { HideAds(network, AdsType::Banner, addition); }

bool AdsMgr::CheckAdsLoaded(AdsNetwork, AdsType type, AdditionAdsType) const {
    return type == AdsType::Banner && bannerLoaded;
}
