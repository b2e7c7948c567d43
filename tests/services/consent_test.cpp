// Consent in a started game: the region and test-device settings decide whether the form is
// needed, the form shows on mode entry while it is, and the answer is stored, passed on to the
// ads and never asked again.

#include <optional>

#include "engine/data/resources.h"
#include "engine/scene/log.h"
#include "engine/ui/button.h"
#include "services/gdpr_mgr.h"
#include "services_fixture.h"
#include "shell/general_variables.h"
#include "shell/popup_consent.h"
#include "shell/popup_mgr.h"
#include "shell/scene_mgr.h"
#include "shell/simple_pool.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// The base fixture starts and restarts the game; this one adds the steps of a player who enters a
// mode and returns home, and a way to count the forms on screen.
class ConsentTest : public ServicesGameTest {
protected:
    // The consent popups showing now.
    std::vector<PopupConsent*> Shown() const {
        // Looks only at direct children of the general popup canvas and skips inactive ones, so a
        // popup that was hidden but not removed does not count as shown.
        std::vector<PopupConsent*> shown;
        engine::Node* canvas = root->popupMgr->trCanvasPopupGeneral;
        for (int i = 0; i < canvas->ChildCount(); ++i) {
            engine::Node* child = canvas->GetChild(i);
            if (child->ActiveInHierarchy())
                if (auto* popup = child->GetComponent<PopupConsent>()) shown.push_back(popup);
        }
        return shown;
    }
    // The frame after the load lets the mode start and the form appear before a test looks for it.
    void EnterMode() {
        root->sceneMgr->LoadGameplayPlanetDestroy();
        NetFrame();
    }
    void BackHome() {
        root->sceneMgr->LoadSceneHome();
        NetFrame();
    }
};

TEST_F(ConsentTest, TheSettingsDecideWhetherTheFormIsNeeded) {
    // One start of the game and what must follow from it. An empty `storedAnswer` means that no
    // answer is in the prefs, which differs from a stored 0, declined. `errors` is the exact
    // number of error lines from the start up to mode entry.
    struct Case {
        const char* name;
        nlohmann::json settings;
        std::optional<int> storedAnswer;
        ConsentStatus status;
        bool form;
        bool personalised;
        int errors;
    };
    // Spelled out as an empty object, because a default json value is null.
    const nlohmann::json none = nlohmann::json::object();
    // A stored answer counts only inside the area: outside it, even a stored 0 leaves the ads
    // personalised. A value other than 0 or 1 is treated as no answer and logged as an error. A
    // test device is handled as inside the area even when the region says otherwise. An unknown
    // region is the cautious case: no form, but no personalised ads either.
    const Case cases[] = {
        {"no region", none, std::nullopt, ConsentStatus::NotRequired, false, true, 0},
        {"outside the area", {{"CONSENT_REGION", "OTHER"}}, std::nullopt, ConsentStatus::NotRequired, false, true, 0},
        {"in the area", {{"CONSENT_REGION", "EEA"}}, std::nullopt, ConsentStatus::Required, true, false, 0},
        {"in the area, accepted before", {{"CONSENT_REGION", "EEA"}}, 1, ConsentStatus::Obtained, false, true, 0},
        {"in the area, declined before", {{"CONSENT_REGION", "EEA"}}, 0, ConsentStatus::Obtained, false, false, 0},
        {"in the area, a stored answer that is neither", {{"CONSENT_REGION", "EEA"}}, 7, ConsentStatus::Required, true, false, 1},
        {"outside the area, answered before", {{"CONSENT_REGION", "OTHER"}}, 0, ConsentStatus::NotRequired, false, true, 0},
        {"a region not known", {{"CONSENT_REGION", "Mars"}}, std::nullopt, ConsentStatus::Unknown, false, false, 1},
        {"a test device: the request's area", {{"CONSENT_TEST_DEVICE_ID", "device-1"}}, std::nullopt, ConsentStatus::Required, true, false, 0},
        {"a test device outside the area", {{"CONSENT_REGION", "OTHER"}, {"CONSENT_TEST_DEVICE_ID", "device-1"}}, std::nullopt, ConsentStatus::Required, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(c.settings);
        // The prefs outlast a restart, so the answer of the case before must go first. Settings
        // and answer are both in place before the game starts, since the status is worked out from
        // them.
        engine::Prefs::DeleteKey(ConsentService::kPrefAnswer);
        if (c.storedAnswer) engine::Prefs::SetInt(ConsentService::kPrefAnswer, *c.storedAnswer);
        // Created before the start, so that errors logged while the game starts are counted too.
        LogCapture log;
        // `root` is null until the first case has started the game; the later cases restart it to
        // pick up their settings.
        if (root)
            Restart();
        else
            StartGame();
        EXPECT_EQ(ConsentService::Status(), c.status);
        EXPECT_EQ(ConsentService::CanPersonaliseAds(), c.personalised);
        // The form is loaded as soon as the status is known, even when it is not required. A
        // filled cache therefore does not mean that the form will show.
        EXPECT_EQ(root->gdprMgr->consentFormCache != nullptr, c.status != ConsentStatus::Unknown);
        EnterMode();
        EXPECT_EQ(Shown().size(), c.form ? 1u : 0u);
        EXPECT_EQ(ConsentService::FormShowing(), c.form);
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors);
        // The test device's id is a setting that never reaches the log.
        EXPECT_FALSE(log.Contains("device-1"));
    }
}

TEST_F(ConsentTest, AnAnswerIsStoredPassedOnAndNeverAskedAgain) {
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepted" : "declined");
        WriteSettings({{"CONSENT_REGION", "EEA"}});
        engine::Prefs::DeleteKey(ConsentService::kPrefAnswer);
        if (root)
            Restart();
        else
            StartGame();
        EnterMode();
        // Must hold before front() is used on the next line.
        ASSERT_EQ(Shown().size(), 1u);
        PopupConsent* popup = Shown().front();
        // On top of everything, and play locked under it, also after the mode has started.
        engine::Node* canvas = root->popupMgr->trCanvasPopupGeneral;
        EXPECT_EQ(canvas->GetChild(canvas->ChildCount() - 1), popup->node);
        NetFrames(3);
        EXPECT_TRUE(root->generalVariables->isLockGameplay);
        // Asking again while it shows puts up no second one.
        root->gdprMgr->ShowConsendForm();
        EXPECT_EQ(Shown().size(), 1u);

        // No frame runs between the click and the checks, so the click itself has to close the
        // form, unlock play and store the answer.
        popup->FindButton(accept ? "bt_accept" : "bt_decline")->Click();
        EXPECT_TRUE(Shown().empty());
        EXPECT_FALSE(root->generalVariables->isLockGameplay);
        // The default of -1 tells a missing key from a stored 0, which is a real answer.
        EXPECT_EQ(engine::Prefs::GetInt(ConsentService::kPrefAnswer, -1), accept ? 1 : 0);
        EXPECT_EQ(ConsentService::Status(), ConsentStatus::Obtained);
        EXPECT_EQ(ConsentService::CanPersonaliseAds(), accept);

        // First in the same run, where the answer may still be in memory, then after a restart,
        // where it can only come from the prefs.
        BackHome();
        EnterMode();
        EXPECT_TRUE(Shown().empty());
        Restart();
        EXPECT_EQ(ConsentService::Status(), ConsentStatus::Obtained);
        EXPECT_EQ(ConsentService::CanPersonaliseAds(), accept);
        EnterMode();
        EXPECT_TRUE(Shown().empty());
    }
}

TEST_F(ConsentTest, WithoutNetworkNothingIsAskedUntilItIsReachable) {
    bool online = false;
    // The query captures `online` by reference, so changing the variable below is enough to bring
    // the network back.
    engine::Network::SetReachabilityQuery([&online] { return online; });
    WriteSettings({{"CONSENT_REGION", "EEA"}});
    StartGame();
    // Time enough for a retry to show itself; while offline, the status must stay unknown and no
    // form may be loaded.
    NetFrames(30);
    EXPECT_EQ(ConsentService::Status(), ConsentStatus::Unknown);
    EXPECT_EQ(root->gdprMgr->consentFormCache, nullptr);
    EnterMode();
    EXPECT_TRUE(Shown().empty());
    // The form is offered on entering a mode, so the test leaves this one to be able to enter
    // again.
    BackHome();

    online = true;
    // The game notices the network by itself within a few frames, with no restart.
    NetFrames(3);
    EXPECT_EQ(ConsentService::Status(), ConsentStatus::Required);
    EnterMode();
    EXPECT_EQ(Shown().size(), 1u);
}

}  // namespace
