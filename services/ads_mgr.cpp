#include "services/ads_mgr.h"

#include "engine/log.h"

AdsMgr::AdsMgr(GameMgr* gameMgr) : gameMgr(gameMgr) {}

void AdsMgr::InitAds(AdsNetwork network) {
    (void)network;
    if (isInitialized) return;
    isInitialized = true;
    engine::Log::Info("AdsMgr.InitAds");
}

void AdsMgr::ShowAds(AdsNetwork, AdsType, AdditionAdsType, std::function<void(bool)>) {}

void AdsMgr::HideAds(AdsNetwork, AdsType, AdditionAdsType) {}

bool AdsMgr::CheckAdsLoaded(AdsNetwork, AdsType, AdditionAdsType) const { return false; }
