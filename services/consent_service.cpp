/*
 * Decides whether the player has to be asked about personalised ads, puts up the form through an
 * installed presenter and keeps the answer in the preferences. RequestInfoUpdate works out a
 * status from the settings and the stored answer and publishes it through the dispatch queue;
 * LoadForm then hands out a form, and its Show records the answer. The status, the presenter and
 * the showing flag are shared by all forms through one static state object, so only one form can
 * be up at a time.
 */
#include "services/consent_service.h"

#include <utility>

#include "engine/data/prefs.h"
#include "engine/data/settings.h"
#include "engine/jobs/dispatch.h"
#include "engine/scene/log.h"

using engine::Log;

namespace {

constexpr const char* kRegionNeedingConsent = "EEA";
constexpr const char* kRegionOther = "OTHER";

struct ConsentState {
    ConsentStatus status = ConsentStatus::Unknown;
    ConsentService::Presenter presenter;
    bool showing = false;
};
ConsentState& S() {
    static ConsentState s;
    return s;
}

// 1 accepted, 0 declined, -1 not answered (or a stored value that is neither).
int StoredAnswer() {
    if (!engine::Prefs::HasKey(ConsentService::kPrefAnswer)) return -1;
    const int answer = engine::Prefs::GetInt(ConsentService::kPrefAnswer, -1);
    if (answer == 0 || answer == 1) return answer;
    Log::Error(std::string("Consent: the stored answer ('") + ConsentService::kPrefAnswer + "' " +
               std::to_string(answer) + ") is neither 1 nor 0; the player is asked again");
    return -1;
}

}  // namespace

void ConsentService::SetFormPresenter(Presenter presenter) { S().presenter = std::move(presenter); }

void ConsentService::RequestInfoUpdate(const ConsentRequestParameters& parameters,
                                       std::function<void(const std::string& error)> done) {
    std::string error;
    bool needsConsent = false;
    const bool testDevice = !engine::Settings::Get(kSettingTestDevice).empty();
    // Both conditions are needed: with debug geography Disabled, even a test device falls through
    // to the region setting.
    if (testDevice && parameters.debugGeography != DebugGeography::Disabled) {
        needsConsent = parameters.debugGeography == DebugGeography::EEA;
    } else {
        const std::string region = engine::Settings::Get(kSettingRegion, kRegionOther);
        if (region == kRegionNeedingConsent)
            needsConsent = true;
        else if (region != kRegionOther)
            error = "the region '" + Log::Escape(region) + "' of the setting " + kSettingRegion + " is neither " +
                    kRegionNeedingConsent + " nor " + kRegionOther;
    }
    ConsentStatus status = ConsentStatus::Unknown;
    // A decline counts as an answer: in the EEA region a stored 0 gives Obtained, just as 1 does,
    // and CanPersonaliseAds tells them apart later. With an error the status stays Unknown, which
    // also replaces a status known from an earlier update.
    if (error.empty()) status = !needsConsent ? ConsentStatus::NotRequired : StoredAnswer() < 0 ? ConsentStatus::Required : ConsentStatus::Obtained;
    engine::Dispatch::Post([status, error, done = std::move(done)] {
        // The status is set before the callback runs, so the callback can already rely on
        // Status().
        S().status = status;
        if (done) done(error);
    });
}

void ConsentService::LoadForm(std::function<void(std::shared_ptr<ConsentForm> form, const std::string& error)> done) {
    const bool available = static_cast<bool>(S().presenter);
    engine::Dispatch::Post([available, done = std::move(done)] {
        if (!done) return;
        if (available)
            done(std::make_shared<ConsentForm>(), std::string());
        else
            done(nullptr, "no consent form can be shown in this build");
    });
}

void ConsentForm::Show(std::function<void(const std::string& formError)> onDismissed) {
    ConsentState& s = S();
    if (!s.presenter || s.showing) {
        if (onDismissed) onDismissed(s.showing ? "the form is already showing" : "no consent form can be shown in this build");
        return;
    }
    // Set before the presenter is called, because a presenter that answers from inside the call
    // would otherwise have its answer dropped by the check in the callback.
    s.showing = true;
    // Shared because both the answer callback and the failure branch below may need it, and
    // onDismissed itself is moved from here.
    auto dismissed = std::make_shared<std::function<void(const std::string&)>>(std::move(onDismissed));
    const bool shown = s.presenter([dismissed](bool accepted) {
        ConsentState& state = S();
        if (!state.showing) return;  // answered already
        // Cleared before the dismissal callback runs, so that callback may show a form again.
        state.showing = false;
        engine::Prefs::SetInt(ConsentService::kPrefAnswer, accepted ? 1 : 0);
        state.status = ConsentStatus::Obtained;
        Log::Info(std::string("Consent: the player ") + (accepted ? "accepted" : "declined") + " personalised ads");
        if (*dismissed) (*dismissed)(std::string());
    });
    if (!shown) {
        // Clearing the flag also makes any answer arriving after a failed presentation be ignored,
        // so the dismissal is not reported twice.
        S().showing = false;
        if (*dismissed) (*dismissed)("the consent popup could not be put up");
    }
}

ConsentStatus ConsentService::Status() { return S().status; }

bool ConsentService::CanPersonaliseAds() {
    switch (S().status) {
        case ConsentStatus::NotRequired: return true;
        // Obtained only says that an answer exists; the preference is read again at each call to
        // learn which one.
        case ConsentStatus::Obtained: return StoredAnswer() == 1;
        default: return false;
    }
}

bool ConsentService::FormShowing() { return S().showing; }

void ConsentService::ResetForTests() { S() = ConsentState{}; }
