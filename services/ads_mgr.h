#pragma once
// Advertising: every screen asks for banners, interstitials and rewarded videos here, by network,
// kind and placement. The request goes to the network's adapter (dictAdsNetwork): DirectAds does
// nothing, MediationAds (mediation_ads.h) serves every call over the house ad network.
//
//   ads.ShowAds(AdsNetwork::Mediation, AdsType::RewardVideo, AdditionAdsType::General, [] { Unlock(); });
//
// A kind outside Banner, Interstitial and RewardVideo does nothing and reports false.

#include <functional>
#include <map>
#include <memory>

#include "shell/enums.h"

class BaseAds;
class GameMgr;

class AdsMgr {
public:
    explicit AdsMgr(GameMgr* gameMgr);
    ~AdsMgr();

    GameMgr* gameMgr;
    std::map<AdsNetwork, std::unique_ptr<BaseAds>> dictAdsNetwork;

    void InitAds(AdsNetwork adsNetwork);
    // A rewarded video gets `callbackReward` as its reward callback, an interstitial as its close
    // callback; a banner ignores it.
    void ShowAds(AdsNetwork adsNetwork, AdsType adsType, AdditionAdsType additionAdsType,
                 std::function<void()> callbackReward = nullptr);
    void HideBanner(AdsNetwork adsNetwork, AdditionAdsType additionAdsType);
    bool CheckAdsLoaded(AdsNetwork adsNetwork, AdsType adsType, AdditionAdsType additionAdsType);
    bool IsAdsCanShow(AdsNetwork adsNetwork, AdsType adsType, AdditionAdsType additionAdsType);
    void RequestAds(AdsNetwork adsNetwork, AdsType adsType, AdditionAdsType additionAdsType);
    void ReloadBanner(AdsNetwork, AdditionAdsType) {}

    // The adapter of a network, or nullptr.
    BaseAds* Adapter(AdsNetwork adsNetwork) const;
};
