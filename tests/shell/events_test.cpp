/*
 * Checks the shell's event type and the default handlers that the game events install on it.
 * Handlers are added under an owner pointer plus a method or a callable, run in the order they
 * were added, and are removed by the same pair. The last test builds a bare root with only the
 * managers it needs and follows pause, resume and restart into the time scale, the pause flag and
 * the ad banner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/time.h"
#include "services/ads_mgr.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"
#include "recording_ads.h"

namespace {

// The log and the event are borrowed, so both must outlive the listener. The event is needed only
// by RemoveSelf, which is why the second test can leave it null.
struct Listener {
    std::vector<std::string>* log;
    std::string id;
    GameEvent<int>* event = nullptr;
    void OnSize(int size) { log->push_back(id + ":" + std::to_string(size)); }
    void RemoveSelf(int size) {
        log->push_back(id + ":self" + std::to_string(size));
        event->Remove(this, &Listener::RemoveSelf);
    }
};

TEST(GameEventTest, RaiseRunsHandlersInOrderOverASnapshot) {
    std::vector<std::string> log;
    GameEvent<int> event;
    Listener a{&log, "a", &event}, b{&log, "b", &event}, c{&log, "c", &event};
    event.Raise(1);  // no handler: nothing
    event.Add(&a, &Listener::RemoveSelf);
    event.Add(&b, &Listener::OnSize);
    // A handler added during the raise waits for the next one; one removed still runs this time.
    event.Add(&c, [&](int) {
        log.push_back("c:adds");
        event.Add(&c, &Listener::OnSize);
        event.Remove(&b, &Listener::OnSize);
    });
    event.Raise(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a:self7", "b:7", "c:adds"}));
    log.clear();
    // Naming only the owner takes away the callable and leaves the method added under the same
    // owner, so the next raise logs c:8 alone.
    event.Remove(&c);
    event.Raise(8);
    EXPECT_EQ(log, (std::vector<std::string>{"c:8"}));
}

TEST(GameEventTest, RemovalTakesTheLastMatchingOccurrenceOnly) {
    std::vector<std::string> log;
    GameEvent<int> event;
    Listener a{&log, "a"}, b{&log, "b"};
    event.Add(&a, &Listener::OnSize);
    event.Add(&b, &Listener::OnSize);
    event.Add(&a, &Listener::OnSize);
    event.Remove(&a, &Listener::RemoveSelf);  // another operation of a: not a match
    event.Remove(&b, &Listener::RemoveSelf);
    EXPECT_EQ(event.Count(), 3);
    // The list is a, b, a. Dropping the last a leaves a, b, and the order a:1, b:1 proves it;
    // dropping the first would have logged b:1 before a:1.
    event.Remove(&a, &Listener::OnSize);
    event.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1"}));
    event.Remove(&a, &Listener::OnSize);
    event.Remove(&a, &Listener::OnSize);  // absent: nothing
    EXPECT_EQ(event.Count(), 1);
}

TEST(GameEventsTest, DefaultPauseAndResumeRunFirstAndDriveTimeScale) {
    // The time scale is shared by the whole process, so it is reset on entry and again at the end,
    // for the tests that follow.
    engine::Time::Reset();
    GameMgr root;
    root.generalVariables = std::make_unique<GeneralVariables>(&root);
    root.adsMgr = std::make_unique<AdsMgr>(&root);
    RecordingAds* ads = RecordingAds::Install(*root.adsMgr);
    GameEvents events(&root);
    float seenScale = -1;
    bool seenPause = false;
    // Added after the defaults, so it runs after them: seeing a scale of 0 and the flag already
    // set shows that the defaults came first. The start value of -1 tells a handler that never ran
    // from one that saw 0.
    events.onPauseGame.Add(&seenScale, [&] {
        seenScale = engine::Time::timeScale();
        seenPause = root.generalVariables->isPauseGame;
    });
    events.onPauseGame.Raise();
    EXPECT_EQ(seenScale, 0.0f);
    EXPECT_TRUE(seenPause);
    events.onResumeGame.Raise();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(root.generalVariables->isPauseGame);
    // Pausing and resuming leave a shown banner alone; a restart also brings a hidden one back.
    ads->bannerShown = true;
    events.onPauseGame.Raise();
    events.onResumeGame.Raise();
    EXPECT_TRUE(ads->bannerShown);
    ads->bannerShown = false;
    events.onPauseGame.Raise();
    events.onRestart.Raise();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(root.generalVariables->isPauseGame);
    EXPECT_TRUE(ads->bannerShown);
    EXPECT_EQ(ads->interstitials, 0);
    // Without an ads manager the banner step is skipped and the rest still runs.
    root.adsMgr.reset();
    events.onPauseGame.Raise();
    events.onRestart.Raise();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(root.generalVariables->isPauseGame);
    events.onSaveToSlot.Raise(2);  // nobody listens: nothing happens
    engine::Time::Reset();
}

}  // namespace
