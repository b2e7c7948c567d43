/*
 * Drives the shell's sound manager through a started main scene and checks what reaches the mixer,
 * the sources and the channel pool. Tests that need the scene call StartRoot, which registers the
 * content, loads the scene and hands back the manager owned by the root. From there sounds are
 * played by path, time is moved on by frames, and the outcome is read from the path's registered
 * source, from named root nodes or from the channel count. That count is shared by the process, so
 * a test must end with no channel held once its scene is torn down.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "engine/audio/audio_channels.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_device.h"
#include "engine/jobs/dispatch.h"
#include "engine/scene/log.h"
#include "engine/scene/world.h"
#include "shell/audio_assets.h"
#include "shell/audio_mgr.h"
#include "shell/game_config.h"
#include "shell/game_mgr.h"
#include "shell/prefs_mgr.h"
#include "shell/scenes.h"
#include "shell_fixture.h"

using engine::AudioChannels;
using engine::AudioSource;
using engine::LogCapture;
using engine::LogLevel;
using engine::Node;

namespace {

// The main scene with its root, on the dummy sound device.
class AudioMgrTest : public ShellTest {
protected:
    // Runs once, before the first test. The driver name has to be in the environment before the
    // device opens, because SDL reads it when its audio starts; set later, it would not affect the
    // device already opened. The final 1 makes it replace a value the developer's shell may carry.
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::AudioDevice::Open(true);
    }
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(engine::AudioDevice::IsOpen());
    }
    // The base teardown goes first, so the count is taken after the scene's sources had their
    // chance to give their channels back. A source that outlives its scene while holding a channel
    // fails the test that caused it, not a later one.
    void TearDown() override {
        ShellTest::TearDown();
        EXPECT_EQ(AudioChannels::InUse(), 0);
    }
    // The content must be registered before the scene loads, since the load is what brings the
    // root into being. The returned reference belongs to that root, so it must not be used after
    // the scene is torn down or another root is started.
    AudioMgr& StartRoot() {
        RegisterShellContent();
        engine::World::Get().LoadScene(kMainSceneName);
        EXPECT_NE(GameMgr::instance, nullptr);
        return *GameMgr::instance->audioMgr;
    }
    // Starts from 12345, far from any level expected here, so a lookup that writes nothing can't
    // pass for 0 dB.
    static float Level(const std::string& parameter) {
        float db = 12345;
        EXPECT_TRUE(GameMgr::instance->audioMgr->mainMixed->GetFloat(parameter, db)) << parameter;
        return db;
    }
    static Node* Root(const std::string& name) { return engine::World::Get().FindRoot(name); }
};

TEST_F(AudioMgrTest, SwitchesAndVolumesSetTheMixerInDecibels) {
    AudioMgr& audio = StartRoot();
    struct Case {
        const char* what;
        std::function<void()> apply;
        const char* parameter;
        float db;
    };
    // The cases run in order on one manager, and each sets the level it then reads. They pin the
    // cut-off: -49.9 is passed on as it is, while -50 and -70 both become -90, the same level as a
    // switch that is off. The last three go through the preferences manager to show that its
    // switches reach the same mixer parameters.
    const Case cases[] = {
        {"music off", [&] { audio.SetMusicOn(false); }, "MusicVolume", -90},
        {"music on", [&] { audio.SetMusicOn(true); }, "MusicVolume", 0},
        {"sound off", [&] { audio.SetSoundOn(false); }, "SoundVolume", -90},
        {"sound on", [&] { audio.SetSoundOn(true); }, "SoundVolume", 0},
        {"music -49.9", [&] { audio.SetMusicVolume(-49.9f); }, "MusicVolume", -49.9f},
        {"music -50", [&] { audio.SetMusicVolume(-50); }, "MusicVolume", -90},
        {"sound -49.9", [&] { audio.SetSoundVolume(-49.9f); }, "SoundVolume", -49.9f},
        {"sound -50", [&] { audio.SetSoundVolume(-50); }, "SoundVolume", -90},
        {"sound -70", [&] { audio.SetSoundVolume(-70); }, "SoundVolume", -90},
        {"sound -12", [&] { audio.SetSoundVolume(-12); }, "SoundVolume", -12},
        {"prefs sound off", [&] { GameMgr::instance->prefsMgr->SetSoundOn(false); }, "SoundVolume", -90},
        {"prefs music off", [&] { GameMgr::instance->prefsMgr->SetMusicOn(false); }, "MusicVolume", -90},
        {"prefs music on", [&] { GameMgr::instance->prefsMgr->SetMusicOn(true); }, "MusicVolume", 0},
    };
    for (const Case& c : cases) {
        c.apply();
        EXPECT_FLOAT_EQ(Level(c.parameter), c.db) << c.what;
    }
}

TEST_F(AudioMgrTest, StoredSwitchesHoldFromTheRootsCreation) {
    struct Case {
        const char* stored;  // the preferences file left by the previous run
        float music, sound;
    };
    // A switch absent from the file counts as on, so {} gives 0 dB for both. The last case stores
    // 2 for the music and still expects -90, so a nonzero number is not enough to mean on.
    for (Case c : {Case{"{}", 0, 0}, Case{R"({"SoundOn": 0})", 0, -90}, Case{R"({"MusicOn": 0, "SoundOn": 1})", -90, 0},
                   Case{R"({"MusicOn": 2, "SoundOn": 0})", -90, -90}}) {
        // Each round needs a newly created root, because the levels are read straight after
        // creation with no setter called in between.
        Clean();
        const std::string file = (dir / "prefs.json").string();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load reads it.
        std::ofstream(file) << c.stored;
        engine::Prefs::Load(file);
        StartRoot();
        EXPECT_FLOAT_EQ(Level("MusicVolume"), c.music) << c.stored;
        EXPECT_FLOAT_EQ(Level("SoundVolume"), c.sound) << c.stored;
    }
}

// With the flag true, a second play of a path that is still sounding must reuse its source. The
// same pointer, the same channel number and a single channel in use together rule out a second
// voice. The playback position itself is not checked.
TEST_F(AudioMgrTest, IgnoringDuplicatesRestartsThePathsOneSource) {
    AudioMgr& audio = StartRoot();
    audio.PlaySound(AudioConfig::Sound_Thunder_Strike, true);
    AudioSource* source = audio.GetAudioSource(AudioConfig::Sound_Thunder_Strike);
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->IsPlaying());
    const int channel = source->Channel();
    EXPECT_TRUE(source->node->ActiveInHierarchy());
    EXPECT_TRUE(source->node->Persistent());
    // Moves time on so that the second play arrives while the first is still under way.
    Frames(9);  // well within the clip
    audio.PlaySound(AudioConfig::Sound_Thunder_Strike, true);
    EXPECT_EQ(audio.GetAudioSource(AudioConfig::Sound_Thunder_Strike), source);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->Channel(), channel);
    EXPECT_EQ(AudioChannels::InUse(), 1);
    audio.StopSound(AudioConfig::Sound_Thunder_Strike);
    EXPECT_FALSE(source->IsPlaying());
}

// With the flag false, each play gets a copy of its own. Times are counted from the first play:
// the second copy starts at 0.5, so it is always half a second younger, and every frame step below
// is chosen to land on one side or the other of a copy's clip length.
TEST_F(AudioMgrTest, CopiesOverlapAndEachRetiresAfterItsClipInRealTime) {
    AudioMgr& audio = StartRoot();
    engine::Time::SetTimeScale(0);  // paused: the retirement runs on real time all the same
    audio.PlaySound(kSoundExplosion, false);
    Frame(0.5f);
    audio.PlaySound(kSoundExplosion, false);
    // The registered object stays idle; two copies play at once.
    AudioSource* registered = audio.GetAudioSource(kSoundExplosion);
    ASSERT_NE(registered, nullptr);
    EXPECT_FALSE(registered->node->ActiveSelf());
    Node* first = Root("explosion (1)");
    Node* second = Root("explosion (2)");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->GetComponent<AudioSource>()->IsPlaying());
    EXPECT_TRUE(second->GetComponent<AudioSource>()->IsPlaying());
    EXPECT_EQ(AudioChannels::InUse(), 2);

    const float length = registered->Clip()->Length();
    // The next step is length - 0.55, so the clip has to be longer than that for the step to be
    // positive; 0.6 leaves a margin.
    ASSERT_GT(length, 0.6f);
    Frame(length - 0.55f);  // the first copy is just short of its clip length
    EXPECT_TRUE(first->ActiveSelf());
    // The first copy goes from length - 0.05 to length + 0.05 and retires, while the second is
    // only at length - 0.45.
    Frame(0.1f);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_TRUE(second->ActiveSelf());
    EXPECT_FALSE(first->GetComponent<AudioSource>()->IsPlaying());
    // Brings the second copy to length + 0.05, past its own end.
    Frame(0.5f);
    EXPECT_FALSE(second->ActiveSelf());
    EXPECT_EQ(AudioChannels::InUse(), 0);

    // A retired copy is reused.
    audio.PlaySound(kSoundExplosion, false);
    // The copy that retired last is the one expected back, and the absence of a third node shows
    // that no new copy was made.
    EXPECT_TRUE(second->ActiveSelf());
    EXPECT_EQ(Root("explosion (3)"), nullptr);
}

TEST_F(AudioMgrTest, LoopedPlayStopsAfterItsTimeAndTheMusicGroupSilencesIt) {
    AudioMgr& audio = StartRoot();
    audio.PlaySoundLoop(AudioConfig::Music_bghome, 2.0f);
    AudioSource* music = audio.GetAudioSource(AudioConfig::Music_bghome);
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->loop);
    ASSERT_TRUE(music->IsPlaying());
    audio.SetMusicOn(false);
    // A volume of -1 makes SDL_mixer report the channel's volume without changing it. The switch
    // silences the loop but does not stop it, so the volume can rise again when music is turned
    // back on.
    EXPECT_EQ(Mix_Volume(music->Channel(), -1), 0);
    audio.SetMusicOn(true);
    EXPECT_GT(Mix_Volume(music->Channel(), -1), 0);
    // The loop was asked to run for 2 seconds: at 1.9 it must still play, and at 2.1 it must have
    // stopped.
    Frame(1.9f);
    EXPECT_TRUE(music->IsPlaying());
    Frame(0.2f);
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(AudioMgrTest, UnknownPathsAreReportedOnceAndNothingBreaks) {
    AudioMgr& audio = StartRoot();
    // The builder adds nothing to the node, so an instance can be made but has no source to play.
    engine::Resources::RegisterTemplate("Sounds/mute", [](Node*) {});  // a template without a sound
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        audio.PlaySound("Sounds/none", true);
        audio.PlaySound("Sounds/none", false);
        audio.PlaySoundLoop("Sounds/none", 1);
        audio.PlaySound("Sounds/mute", false);
        audio.StopSound("Sounds/none");
    }
    // Three rounds make twelve play calls on two bad paths, yet only one error per path is logged.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("Sounds/none"));
    EXPECT_TRUE(log.Contains("Sounds/mute"));
    EXPECT_EQ(audio.GetAudioSource("Sounds/none"), nullptr);
    // The direct lookup logs an error of its own, which takes the count from 2 to 3.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_EQ(Root("mute"), nullptr);  // the useless instance is not kept
    // Lets anything these calls may have scheduled come due before the channels are counted.
    Frames(200);
    EXPECT_EQ(AudioChannels::InUse(), 0);
}

TEST_F(AudioMgrTest, WithoutTheMixerTheLevelsAreLeftAloneAndSoundsStillPlay) {
    RegisterShellContent();
    // Cleared after the content is registered and before the manager is built, so its constructor
    // finds no mixer. The log capture also has to exist by then, as the message comes from that
    // constructor.
    engine::AudioMixer::ClearRegistry();
    LogCapture log;
    AudioMgr audio(nullptr);
    EXPECT_EQ(audio.mainMixed, nullptr);
    EXPECT_TRUE(log.Contains("MainMixed"));
    // Both setters run with a null mixer and must simply return; the click then plays through a
    // source that has no mixer either.
    audio.SetSoundOn(false);
    audio.SetMusicVolume(-10);
    audio.PlaySound(kSoundClick, true);
    AudioSource* click = audio.GetAudioSource(kSoundClick);
    ASSERT_NE(click, nullptr);
    EXPECT_TRUE(click->IsPlaying());
    EXPECT_EQ(click->Mixer(), nullptr);
}

TEST_F(AudioMgrTest, PreloadersRegisterEveryPathThenCallBack) {
    AudioMgr& audio = StartRoot();
    audio.pathsAudiosource = {kSoundClick, AudioConfig::Sound_EarthQuake};
    int syncDone = 0;
    audio.LoadAudioSync([&] { ++syncDone; });
    // The callback has already run when the synchronous loader returns, so no frame is needed
    // here.
    EXPECT_EQ(syncDone, 1);
    EXPECT_TRUE(audio.IsRegistered(kSoundClick));
    EXPECT_TRUE(audio.IsRegistered(AudioConfig::Sound_EarthQuake));

    audio.pathsAudiosource = {kSoundExplosion, AudioConfig::Music_bggameplay};
    int asyncDone = 0;
    audio.LoadAudioAsync([&] { ++asyncDone; });
    // While the loads are pending this holds the number of paths asked for, 2; it is back at 0
    // once they are finished.
    EXPECT_EQ(audio.MaxObjectLoadAsync(), 2);
    // Three rounds are more than one callback needs, so a callback repeated on a later round would
    // also be caught by the count of 1.
    for (int i = 0; i < 3; ++i) {
        engine::Dispatch::Drain();  // where the frame loop finishes loads
        Frame();
    }
    EXPECT_EQ(asyncDone, 1);
    EXPECT_EQ(audio.MaxObjectLoadAsync(), 0);
    EXPECT_TRUE(audio.IsRegistered(kSoundExplosion));
    EXPECT_TRUE(audio.IsRegistered(AudioConfig::Music_bggameplay));
}

// Nothing is louder than the music: no effect peaks above it or carries more energy.
TEST_F(AudioMgrTest, EffectsStayUnderTheMusic) {
    AudioMgr& audio = StartRoot();
    audio.pathsAudiosource = {AudioConfig::Music_bghome, AudioConfig::Music_bggameplay, AudioConfig::Sound_EarthQuake,
                              AudioConfig::Sound_Thunder_Strike, kSoundClick, kSoundExplosion};
    audio.LoadAudioSync(nullptr);
    auto clip = [&](const char* path) { return audio.GetAudioSource(path)->Clip(); };
    const auto home = clip(AudioConfig::Music_bghome), play = clip(AudioConfig::Music_bggameplay);
    // Takes the quieter of the two tracks for each measure, so an effect that passes stays at or
    // under both of them.
    const float musicPeak = std::min(home->Peak(), play->Peak());
    const float musicRms = std::min(home->Rms(), play->Rms());
    for (const char* path : {AudioConfig::Sound_EarthQuake, AudioConfig::Sound_Thunder_Strike, kSoundClick, kSoundExplosion}) {
        EXPECT_LE(clip(path)->Peak(), musicPeak) << path;
        EXPECT_LE(clip(path)->Rms(), musicRms) << path;
        EXPECT_GT(clip(path)->Length(), 0.0f) << path;
    }
}

}  // namespace
