/*
 * Walks the consent steps in order: request the information, load the form when that succeeds,
 * cache it, and show it later on demand. An error at either of the first two steps is logged and
 * ends the chain with no new form cached. Each callback carries a weak token beside the raw this
 * pointer and touches the manager only while the token is alive.
 */
#include "services/gdpr_mgr.h"

#include <utility>

#include "engine/data/settings.h"
#include "engine/scene/log.h"
#include "services/consent_service.h"

using engine::Log;

GDPRMgr::GDPRMgr(GameMgr* gameMgr) : gameMgr(gameMgr) {}

// Expires the tokens held by callbacks that are still pending.
GDPRMgr::~GDPRMgr() { alive.reset(); }

void GDPRMgr::RequestConsendForm() {
    Log::Info("GDPRMgr.RequestConsendForm");
    ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    parameters.debugGeography = DebugGeography::EEA;
    // The id is a setting and is never logged.
    parameters.testDeviceHashedIds = {engine::Settings::Get(ConsentService::kSettingTestDevice)};
    // A weak pointer, because a shared copy in the callback would keep the token alive after the
    // manager is gone and defeat the check.
    std::weak_ptr<bool> token = alive;
    ConsentService::RequestInfoUpdate(parameters, [this, token](const std::string& error) {
        if (!token.expired()) OnConsentInfoUpdated(error);
    });
}

void GDPRMgr::OnConsentInfoUpdated(const std::string& consentError) {
    if (!consentError.empty()) {
        Log::Error("GDPRMgr: the consent information could not be updated: " + consentError);
        return;
    }
    LoadConsentForm();
}

void GDPRMgr::LoadConsentForm() {
    std::weak_ptr<bool> token = alive;
    ConsentService::LoadForm([this, token](std::shared_ptr<ConsentForm> form, const std::string& error) {
        if (!token.expired()) OnLoadConsentForm(std::move(form), error);
    });
}

void GDPRMgr::OnLoadConsentForm(std::shared_ptr<ConsentForm> consentForm, const std::string& error) {
    if (!error.empty()) {
        Log::Error("GDPRMgr: the consent form could not be loaded: " + error);
        return;
    }
    consentFormCache = std::move(consentForm);
}

void GDPRMgr::ShowConsendForm() {
    // The cached form is kept after showing. An answer moves the status off Required and stops
    // further showings, while a form that could not be put up leaves it Required, so the next call
    // tries again.
    if (!consentFormCache || ConsentService::Status() != ConsentStatus::Required) return;
    std::weak_ptr<bool> token = alive;
    consentFormCache->Show([this, token](const std::string& formError) {
        if (!token.expired()) OnShowForm(formError);
    });
}

void GDPRMgr::OnShowForm(const std::string&) {}
