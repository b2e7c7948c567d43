#pragma once
// The privacy consent for personalised ads: asked once at start-up whether the player must give
// it, and the form shown on each mode entry while it is still needed (services/consent_service.h
// says where the answer goes and what the ad network is told).

#include <memory>
#include <string>

class ConsentForm;
class GameMgr;

class GDPRMgr {
public:
    explicit GDPRMgr(GameMgr* gameMgr);
    ~GDPRMgr();
    GDPRMgr(const GDPRMgr&) = delete;
    GDPRMgr& operator=(const GDPRMgr&) = delete;

    GameMgr* gameMgr;
    // The loaded form, or none.
    std::shared_ptr<ConsentForm> consentFormCache;

    // Sends the consent request: not under the age of consent, the debug geography of the
    // European Economic Area and the test device of the settings. Called once, when the network
    // has become reachable.
    void RequestConsendForm();
    // Shows the cached form when consent is required; otherwise nothing.
    void ShowConsendForm();

    void OnConsentInfoUpdated(const std::string& consentError);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<ConsentForm> consentForm, const std::string& error);
    void OnShowForm(const std::string& formError);

private:
    // Cleared when the manager goes, so an answer that comes later changes nothing here.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
