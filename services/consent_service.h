#pragma once
// The privacy-consent service of this desktop build: whether the player must be asked before ads
// may be personalised, the form that asks, and the answer.
//
//   ConsentService::RequestInfoUpdate(params, [](const std::string& error) { ... });   // a later frame
//   ConsentService::LoadForm([](std::shared_ptr<ConsentForm> form, const std::string& error) { ... });
//   if (ConsentService::Status() == ConsentStatus::Required) form->Show([](const std::string&) {});
//   bool personalised = ConsentService::CanPersonaliseAds();        // what the ad network is told
//
// - The region comes from the deployment setting "CONSENT_REGION": "EEA" (the European Economic
//   Area) needs consent, "OTHER" or no setting does not; any other text fails the update with an
//   error. When the setting "CONSENT_TEST_DEVICE_ID" is set, this machine is that test device and
//   the request's debug geography, when it names one, takes the place of the region.
// - In a region that needs consent the status is Required until the player has answered, and
//   Obtained after (in this run and every later one); elsewhere it is NotRequired. Before an
//   update, or after one that failed, it is Unknown.
// - The form is the game's own popup, installed with SetFormPresenter. It offers accept and
//   decline; the answer is stored in the preferences ("consent_personalised_ads": 1 accepted,
//   0 declined) and the status becomes Obtained.
// - Ads may be personalised when consent is not needed or the player accepted; while the status
//   is Unknown or Required, or after a decline, they may not.
// - Results come back on the main thread in a later frame (the dispatch queue), never from inside
//   the call. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class ConsentStatus { Unknown = 0, Required = 1, NotRequired = 2, Obtained = 3 };
enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

class ConsentForm {
public:
    // Shows the form; `onDismissed` runs once the player has answered (with an empty text), or
    // at once with the reason when the form cannot be shown (no popup, it cannot be put up, or
    // it is already up).
    void Show(std::function<void(const std::string& formError)> onDismissed);
};

class ConsentService {
public:
    static constexpr const char* kSettingRegion = "CONSENT_REGION";
    static constexpr const char* kSettingTestDevice = "CONSENT_TEST_DEVICE_ID";
    static constexpr const char* kPrefAnswer = "consent_personalised_ads";

    // Shows the consent popup and returns true, or returns false when it cannot; a shown popup
    // calls `answered` once, with the player's choice.
    using Presenter = std::function<bool(std::function<void(bool accepted)> answered)>;
    static void SetFormPresenter(Presenter presenter);

    static void RequestInfoUpdate(const ConsentRequestParameters& parameters,
                                  std::function<void(const std::string& error)> done);
    // Fails when no presenter is installed.
    static void LoadForm(std::function<void(std::shared_ptr<ConsentForm> form, const std::string& error)> done);
    static ConsentStatus Status();
    static bool CanPersonaliseAds();
    // Whether the form is showing now.
    static bool FormShowing();

    // Forgets the status and the presenter (tests); the stored answer stays in the preferences.
    static void ResetForTests();
};
