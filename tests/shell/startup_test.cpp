/*
 * Plays the launch from the loading scene to the home screen one frame at a time and checks it
 * through GameMgr::instance, the log and the stored preferences. At 90 frames a second the root
 * appears in frame 55 and start-up completes 90 frames later, and the frame counts in the tests
 * follow from those two points. Whatever a launch must find in place, such as a stored value, a
 * reachability query or a log capture, is set up before StartGame. Tests that launch repeatedly
 * call Clean and load the preferences file again before each launch. The angle test at the end
 * needs no launch, as the conversion is static.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/log.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"
#include "shell/popup_mgr.h"
#include "shell/prefs_mgr.h"
#include "shell/scene_mgr.h"
#include "shell/scenes.h"
#include "shell/tutorial_mgr.h"
#include "shell_fixture.h"

using engine::LogCapture;

namespace {

class StartupTest : public ShellTest {
protected:
    // Runs no frame itself, so the caller's Frames(n) counts from the very start of the launch.
    void StartGame() {
        RegisterShellContent();
        engine::World::Get().LoadScene(kLoadingSceneName);
    }
    // Log lines that start with `prefix`, in order, with the prefix removed.
    static std::vector<std::string> Lines(const LogCapture& log, const std::string& prefix) {
        std::vector<std::string> out;
        // With a start position of 0, rfind can match only at the beginning of the line, so a
        // prefix found further in does not count.
        for (auto& l : log.lines)
            if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text.substr(prefix.size()));
        return out;
    }
};

TEST_F(StartupTest, LoadingSceneOpensHomeAfterItsWaitAndTheRootBuildsItsManagersInOrder) {
    LogCapture log;
    StartGame();
    // The loading routine starts in the first frame (at 1/90 s) and waits 0.6 s from there.
    Frames(54);
    EXPECT_EQ(GameMgr::instance, nullptr);
    Frame();
    ASSERT_NE(GameMgr::instance, nullptr);
    EXPECT_EQ(engine::World::Get().ActiveSceneName(), kMainSceneName);
    EXPECT_EQ(Lines(log, "GameMgr: built "),
              (std::vector<std::string>{"GeneralVariables", "PopupMgr", "AudioMgr", "PrefabsMgr", "PrefsMgr", "SceneMgr",
                                        "GameEvents", "XMLMgr", "AdsMgr", "TutorialMgr", "GameDataMgr", "UIMgr",
                                        "ServerMgr", "RemoteConfigMgr", "GDPRMgr"}));
    GameMgr* root = GameMgr::instance;
    EXPECT_NE(root->spriteMgr, nullptr);
    EXPECT_EQ(engine::Time::targetFrameRate(), 90);
    EXPECT_EQ(root->ReportLoadAsyncDone(), 1);
    // The first frame's 1/90 s plus the wait of 0.6 s, which is 54/90 s, gives 55/90 s, about
    // 0.611 s.
    EXPECT_NEAR(root->generalVariables->markTimeOpenGame, 55.0f / 90.0f, 1e-4f);
    // A first launch: the counter is 1 at once, the tutorial would run, "firstplay" comes later.
    EXPECT_EQ(root->prefsMgr->SessionPlay(), 1);
    EXPECT_TRUE(root->tutorialMgr->IsRunningTutClassic());
    EXPECT_FALSE(engine::Prefs::HasKey("firstplay"));
    ASSERT_NE(root->popupMgr->ObjectLoading, nullptr);
    EXPECT_TRUE(root->popupMgr->ObjectLoading->ActiveInHierarchy());
}

// A launch adds one to the stored counter: INT_MAX - 1 becomes INT_MAX, and INT_MAX stays as it is
// because adding one would overflow. A value stored as a float is not converted: 7.5 is reported
// as one error and counted as 0, so the launch gives 1.
TEST_F(StartupTest, TheLaunchCounterHoldsAtTheLargestIntAndCountsAWrongKindFromZero) {
    struct Case {
        const char* name;
        std::function<void()> store;
        int counted;
        int errors;
    };
    const Case cases[] = {
        {"largest int", [] { engine::Prefs::SetInt("sessionplay", INT_MAX); }, INT_MAX, 0},
        {"one below", [] { engine::Prefs::SetInt("sessionplay", INT_MAX - 1); }, INT_MAX, 0},
        {"a float", [] { engine::Prefs::SetFloat("sessionplay", 7.5f); }, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        engine::Prefs::Load((dir / "prefs.json").string());
        c.store();
        // Starts capturing after the value is stored, so the errors counted below come from the
        // launch alone.
        LogCapture log;
        StartGame();
        Frames(55);
        ASSERT_NE(GameMgr::instance, nullptr);
        EXPECT_EQ(GameMgr::instance->prefsMgr->SessionPlay(), c.counted);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), c.errors);
        if (c.errors) {
            EXPECT_TRUE(log.Contains("Preference 'sessionplay' holds a float where an int is wanted"));
        }
    }
}

TEST_F(StartupTest, StartupCompletesOneSecondAfterCreation) {
    StartGame();
    Frames(55);
    GameMgr* root = GameMgr::instance;
    ASSERT_NE(root, nullptr);
    // 55 + 89 = 144 frames, one short of the full second after creation; the single Frame() below
    // completes it.
    Frames(89);
    EXPECT_FALSE(root->StartupCompleted());
    EXPECT_FALSE(root->sceneMgr->isHomeShown);
    Frame();
    EXPECT_TRUE(root->StartupCompleted());
    EXPECT_EQ(root->ReportLoadAsyncDone(), 0);
    EXPECT_TRUE(root->sceneMgr->isHomeShown);
    EXPECT_TRUE(engine::Prefs::HasKey("firstplay"));
    EXPECT_FALSE(root->popupMgr->ObjectLoading->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(root->generalVariables->screenHeight, 10.0f);
    // The width follows from the height of 10 and the screen's 540 by 1170 shape: 10 * 540 / 1170
    // is about 4.615.
    EXPECT_NEAR(root->generalVariables->screenWidth, 10.0f * 540 / 1170, 1e-4f);
}

TEST_F(StartupTest, OnlineServicesStartInsideCreationInOrderAndOnce) {
    LogCapture log;
    StartGame();
    Frames(55);
    ASSERT_NE(GameMgr::instance, nullptr);
    EXPECT_TRUE(GameMgr::instance->ServicesStarted());
    Frames(200);
    auto started = Lines(log, "");
    std::vector<std::string> services;
    // Keeps just the three service calls in log order, so the comparison below fails on a wrong
    // order and also on a repeated start, which would add a fourth entry.
    for (auto& l : started)
        if (l == "RemoteConfigMgr.UpdateConfig" || l == "GDPRMgr.RequestConsendForm" || l == "AdsMgr.InitAds")
            services.push_back(l);
    EXPECT_EQ(services, (std::vector<std::string>{"RemoteConfigMgr.UpdateConfig", "GDPRMgr.RequestConsendForm", "AdsMgr.InitAds"}));
    // Started before the launch counter was raised.
    int servicesAt = -1, counterAt = -1;
    // An index left at -1 means the line was not logged. A missing counter line fails the
    // comparison below, and a missing InitAds has already failed the one above.
    for (int i = 0; i < static_cast<int>(log.lines.size()); ++i) {
        if (log.lines[i].text == "AdsMgr.InitAds") servicesAt = i;
        if (log.lines[i].text.rfind("GameMgr: sessionplay", 0) == 0) counterAt = i;
    }
    EXPECT_LT(servicesAt, counterAt);
}

TEST_F(StartupTest, OfflineForAMinuteStartsTheServicesOnceInTheFirstReachableFrame) {
    // Set before the launch, so the game is offline from its first frame until the clock reads 60
    // s.
    engine::Network::SetReachabilityQuery([] { return engine::Time::time() >= 60.0f; });
    LogCapture log;
    StartGame();
    Frames(55);
    GameMgr* root = GameMgr::instance;
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->ServicesStarted());
    Frames(200);
    EXPECT_TRUE(root->StartupCompleted());  // the home screen does not wait for the network
    int startedFrame = -1;
    // At 90 frames a second 60 s falls near frame 5400; the bound of 6000 ends the loop if the
    // services never start, and startedFrame then stays -1.
    while (!root->ServicesStarted() && engine::Time::frameCount() < 6000) {
        Frame();
        if (root->ServicesStarted()) startedFrame = engine::Time::frameCount();
    }
    ASSERT_GT(startedFrame, 0);
    // The first frame whose clock reads 60 s: the frame before it was still offline.
    EXPECT_GE(engine::Time::time(), 60.0f);
    EXPECT_LT(engine::Time::time() - engine::Time::deltaTime(), 60.0f);
    Frames(100);
    int updates = 0;
    // Each match adds 1, so a second start during the 100 further online frames would make the
    // total 2.
    for (auto& l : log.lines) updates += l.text == "RemoteConfigMgr.UpdateConfig";
    EXPECT_EQ(updates, 1);
}

// Both runs use one preferences file. The first saves a counter of 1, the second loads it and
// counts 2, and the tutorial is expected to run in the first only.
TEST_F(StartupTest, LaunchCounterCountsAcrossRuns) {
    const std::string file = (dir / "prefs.json").string();
    for (int run = 1; run <= 2; ++run) {
        Clean();
        engine::Prefs::Load(file);
        StartGame();
        Frames(60);
        ASSERT_NE(GameMgr::instance, nullptr);
        EXPECT_EQ(GameMgr::instance->prefsMgr->SessionPlay(), run);
        EXPECT_EQ(GameMgr::instance->tutorialMgr->IsRunningTutClassic(), run == 1);
        Frames(100);
        engine::Prefs::Save();
    }
}

TEST_F(StartupTest, DelayedActionsUseGameTimeOrRealTime) {
    StartGame();
    Frames(55 + 90);
    GameMgr* root = GameMgr::instance;
    ASSERT_NE(root, nullptr);
    int game = 0, real = 0;
    engine::Time::SetTimeScale(0);
    root->DelayActionUseCoroutine(0.5f, [&] { ++game; });
    root->DelayAction(0.5f, [&] { ++real; });
    root->DelayActionUseCoroutine(0.1f, nullptr);  // no callback: nothing happens
    root->DelayAction(0.1f, nullptr);
    // 90 frames are one real second, enough for the 0.5 s real-time delay, while game time stands
    // still at scale 0.
    Frames(90);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    engine::Time::SetTimeScale(1);
    // 0.5 s of game time is 45 frames; the extra one leaves room for rounding.
    Frames(46);
    EXPECT_EQ(game, 1);
    // A game-time delay can be stopped by its handle.
    auto handle = root->DelayActionUseCoroutine(0.2f, [&] { ++game; });
    root->StopRoutine(handle);
    // 0.2 s would be over after 18 frames, so a count still at 1 after 40 shows that the stopped
    // action did not run.
    Frames(40);
    EXPECT_EQ(game, 1);
}

// Whole turns are added or taken away until the angle is in range: 725 - 720 = 5 and -540.5 + 720
// = 179.5. Exactly 180 stays 180 and does not become -180.
TEST(GameMgrAngles, ConvertAngleIntoMinus180To180) {
    struct Case {
        float in, out;
    };
    for (Case c : {Case{0, 0}, Case{190, -170}, Case{-190, 170}, Case{725, 5}, Case{180, 180}, Case{-540.5f, 179.5f}}) {
        EXPECT_NEAR(GameMgr::ConvertAngle(c.in), c.out, 1e-4f) << c.in;
    }
}

}  // namespace
