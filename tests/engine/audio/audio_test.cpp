/*
 * Runs the audio layer on SDL's dummy driver, so real SDL_mixer channels are allocated and play on
 * without sound hardware. The fixture opens the device once for its suite and gives a test an
 * empty world and a mixer with two groups; sources made from generated sine clips are then checked
 * twice, through their own state and through what SDL_mixer reports for their channel. The gain
 * table, mixer parameter and synth tests work on plain numbers and sample vectors. The fixture
 * leaves the device open after its suite, so the test for a missing device closes it first.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/audio_channels.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/audio/audio_device.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

using engine::AudioChannels;
using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;
using engine::Node;
namespace sy = engine::synth;

namespace {

std::shared_ptr<AudioClip> Beep(float seconds, int rate = sy::kSampleRate) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    return AudioClip::Create("beep", samples, rate);
}

// A volume of -1 makes Mix_Volume report the level without changing it. The source must hold a
// channel: for channel -1 SDL_mixer answers with an average over its channels, which says nothing
// about one source.
int ChannelVolume(int channel) { return Mix_Volume(channel, -1); }

// A world and the dummy sound device.
class AudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // SDL reads this variable when its audio starts, so it has to be set before the device is
        // opened.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::AudioDevice::Open(true);
    }
    void SetUp() override {
        ASSERT_TRUE(engine::AudioDevice::IsOpen());
        engine::World::Reset();
        mixer = std::make_shared<AudioMixer>("Test");
        mixer->AddGroup("Music", "MusicVolume");
        mixer->AddGroup("Sound", "SoundVolume");
    }
    void TearDown() override {
        // The world goes first so that its sources are destroyed while the mixer still exists;
        // after that a channel in use can only be a leak.
        engine::World::Reset();
        EXPECT_EQ(AudioChannels::InUse(), 0) << "a destroyed source kept its channel";
    }
    // Sources loop unless told otherwise, so a short clip cannot run out in the middle of a test.
    // The pointer belongs to the node: don't delete it, and don't use it after the node or the
    // world is gone.
    AudioSource* MakeSource(const char* name, std::shared_ptr<AudioClip> clip, const char* group, bool loop = true) {
        auto* source = Node::Create(name)->AddComponent<AudioSource>();
        source->SetClip(std::move(clip));
        source->SetOutput(mixer, group);
        source->loop = loop;
        return source;
    }
    std::shared_ptr<AudioMixer> mixer;
};

// The gain is 10^(dB/20): -20 gives 0.1 and -6.0206 gives 0.5. From -80 down it is cut to exact
// silence, which the pair -79.9 and -80 pins: the formula alone would still give 0.0001 at -80, a
// hundred times the tolerance. NaN must come out as silence too, not spread into the volumes.
TEST(AudioDecibels, GainTable) {
    struct Case {
        float db, gain;
    };
    for (Case c : {Case{0, 1}, Case{-6.0206f, 0.5f}, Case{-20, 0.1f}, Case{-49.9f, 0.0031989f}, Case{6.0206f, 2},
                   Case{-79.9f, 0.00010116f}, Case{-80, 0}, Case{-90, 0},
                   Case{std::numeric_limits<float>::quiet_NaN(), 0}})
        EXPECT_NEAR(AudioMixer::DecibelsToGain(c.db), c.gain, 1e-6f) << c.db;
}

TEST(AudioMixerParameters, ExposedParametersReadBackAndUnknownOnesAreRefused) {
    AudioMixer mixer("M");
    mixer.AddGroup("Music", "MusicVolume");
    mixer.AddGroup("Sound", "SoundVolume", -10);
    // Starts away from the expected 0, so the first check shows that GetFloat really wrote the
    // value.
    float db = 1;
    ASSERT_TRUE(mixer.GetFloat("MusicVolume", db));
    EXPECT_EQ(db, 0);
    ASSERT_TRUE(mixer.SetFloat("MusicVolume", -49.9f));
    ASSERT_TRUE(mixer.GetFloat("MusicVolume", db));
    EXPECT_FLOAT_EQ(db, -49.9f);
    ASSERT_TRUE(mixer.GetFloat("SoundVolume", db));
    EXPECT_EQ(db, -10);  // the other group keeps its level
    EXPECT_FALSE(mixer.SetFloat("Music", -20));  // a group name is no parameter
    EXPECT_FALSE(mixer.GetFloat("Nothing", db));
    // An unknown group counts as gain 1, so a sound routed to it keeps its own volume instead of
    // falling silent.
    EXPECT_EQ(mixer.GroupGain("Elsewhere"), 1.0f);
}

TEST_F(AudioTest, GroupLevelReachesPlayingAndLaterSoundsOfThatGroupOnly) {
    AudioSource* music = MakeSource("music", Beep(1), "Music");
    AudioSource* sound = MakeSource("sound", Beep(1), "Sound");
    music->Play();
    sound->Play();
    ASSERT_TRUE(music->IsPlaying());
    ASSERT_TRUE(sound->IsPlaying());
    EXPECT_EQ(ChannelVolume(music->Channel()), MIX_MAX_VOLUME);

    // -6.0206 dB is a gain of 0.5, and half of MIX_MAX_VOLUME (128) is 64. The change must reach a
    // channel that is already playing.
    mixer->SetFloat("MusicVolume", -6.0206f);
    EXPECT_EQ(ChannelVolume(music->Channel()), 64);
    EXPECT_EQ(ChannelVolume(sound->Channel()), MIX_MAX_VOLUME);

    // This source starts after the group level was changed, so it must pick the level up by
    // itself: 0.5 x 0.5 x 128 = 32.
    AudioSource* later = MakeSource("later", Beep(1), "Music");
    later->SetVolume(0.5f);
    later->Play();
    EXPECT_EQ(ChannelVolume(later->Channel()), 32);  // source volume x group gain

    mixer->SetFloat("MusicVolume", -90);
    EXPECT_EQ(ChannelVolume(music->Channel()), 0);
    EXPECT_EQ(ChannelVolume(later->Channel()), 0);
    EXPECT_TRUE(music->IsPlaying());  // silent, not stopped
    mixer->SetFloat("MusicVolume", 0);
    EXPECT_EQ(ChannelVolume(music->Channel()), MIX_MAX_VOLUME);
}

TEST_F(AudioTest, PlayRestartsOnItsOwnChannelAndStopFreesIt) {
    AudioSource* source = MakeSource("a", Beep(2), "Sound", false);
    source->Play();
    const int channel = source->Channel();
    ASSERT_GE(channel, 0);
    // A second Play while the sound runs must reuse the channel; taking a new one would leave the
    // first playing with no source to stop it.
    source->Play();
    EXPECT_EQ(source->Channel(), channel);
    EXPECT_EQ(AudioChannels::InUse(), 1);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(Mix_Playing(channel), 1);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Mix_Playing(channel), 0);
    EXPECT_EQ(AudioChannels::InUse(), 0);
}

TEST_F(AudioTest, ASoundThatEndsGivesItsChannelBack) {
    AudioSource* source = MakeSource("short", Beep(0.03f), "Sound", false);
    source->Play();
    ASSERT_TRUE(source->IsPlaying());
    // The dummy driver plays in real time on another thread, so the end can only be waited for.
    // The deadline turns a sound that never ends into a failure instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (source->IsPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(AudioChannels::InUse(), 0);
    // And it plays again.
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioTest, InactiveOrDestroyedObjectsDoNotKeepPlaying) {
    AudioSource* source = MakeSource("a", Beep(2), "Sound");
    source->Play();
    source->node->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();  // refused while inactive
    EXPECT_FALSE(source->IsPlaying());
    source->node->SetActive(true);
    source->Play();
    // Kept in a local because the source is gone after Destroy, while its channel still has to be
    // checked.
    const int channel = source->Channel();
    Node::Destroy(source->node);
    EXPECT_EQ(Mix_Playing(channel), 0);
    EXPECT_EQ(AudioChannels::InUse(), 0);
}

TEST_F(AudioTest, ANewClipStopsTheOldOneBeforeItIsFreed) {
    std::weak_ptr<AudioClip> old;
    AudioSource* source = nullptr;
    {
        auto clip = Beep(2);
        old = clip;
        source = MakeSource("a", clip, "Sound");
    }
    // The local reference has gone with the block above, so the source holds the clip alone and
    // the weak pointer shows whether SetClip lets go of it. SDL_mixer's audio thread reads the
    // samples of a playing chunk, so the channel has to be halted before that memory is released.
    source->Play();
    const int channel = source->Channel();
    source->SetClip(Beep(1));
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(Mix_Playing(channel), 0);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioTest, WhenEveryChannelIsTakenAFurtherSoundIsDropped) {
    auto clip = Beep(2);
    const int count = AudioChannels::Count();
    ASSERT_GT(count, 0);
    // Looping sources fill the channels and keep them busy. The one after them must not push out a
    // running sound, so the count stays as it was.
    for (int i = 0; i < count; ++i) {
        AudioSource* s = MakeSource("s", clip, "Sound");
        s->Play();
        ASSERT_TRUE(s->IsPlaying()) << i;
    }
    AudioSource* extra = MakeSource("extra", clip, "Sound");
    extra->Play();
    EXPECT_FALSE(extra->IsPlaying());
    EXPECT_EQ(AudioChannels::InUse(), count);
}

TEST_F(AudioTest, ClipBecomesAChunkOfTheDeviceFormat) {
    auto clip = AudioClip::Create("c", {0.5f, -0.5f, 1.5f, 0.0f}, sy::kSampleRate);
    EXPECT_NEAR(clip->Length(), 4.0f / sy::kSampleRate, 1e-9f);
    EXPECT_EQ(clip->Samples(), (std::vector<std::int16_t>{16384, -16384, 32767, 0}));  // clipped at 1
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Mix_QuerySpec returns 0 when no device is open, and its answer is what the chunk's layout
    // depends on.
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    Mix_Chunk* chunk = clip->Chunk();
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(clip->Chunk(), chunk);  // made once
    // The device was asked for 16-bit stereo at the synth's rate: the chunk is our samples doubled.
    ASSERT_EQ(frequency, sy::kSampleRate);
    ASSERT_EQ(format, AUDIO_S16SYS);
    ASSERT_EQ(channels, 2);
    // Four mono samples x 2 channels x 2 bytes = 16 bytes. Left and right alternate, so pcm[0] and
    // pcm[1] both come from the first sample and pcm[2] starts the second.
    ASSERT_EQ(chunk->alen, 4u * 2 * 2);
    const auto* pcm = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    EXPECT_EQ(pcm[0], 16384);
    EXPECT_EQ(pcm[1], 16384);
    EXPECT_EQ(pcm[2], -16384);
}

// The device closed (or never opened): everything is accepted and nothing plays.
TEST(AudioWithoutDevice, CallsAreHarmless) {
    engine::AudioDevice::Close();
    engine::World::Reset();
    auto clip = Beep(0.5f);
    // Without a device there is no format to convert to, so there is no chunk; the length comes
    // from the samples and stays known.
    EXPECT_EQ(clip->Chunk(), nullptr);
    EXPECT_NEAR(clip->Length(), 0.5f, 1e-4f);
    auto mixer = std::make_shared<AudioMixer>("M");
    mixer->AddGroup("Sound", "SoundVolume");
    auto* source = Node::Create("a")->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetOutput(mixer, "Sound");
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Channel(), -1);
    // The level is still stored and accepted, although no channel exists to apply it to.
    EXPECT_TRUE(mixer->SetFloat("SoundVolume", -90));
    source->SetVolume(0.3f);
    source->Stop();
    EXPECT_EQ(AudioChannels::Count(), 0);
    engine::World::Reset();
}

TEST(AudioSynth, EnvelopeShape) {
    // Rises to 1 in 0.1 s, falls to 0.5 over the next 0.2 s, and fades over 0.4 s after release.
    // Halfway down the fall, at 0.2 s, the level is 0.75; halfway through the fade, at 1.2 s, it
    // is 0.25. For the early release at 0.05 s the level reached is 0.5, so 0.2 s later it is
    // 0.25; a fade from the peak would give 0.5.
    const sy::Envelope env{0.1f, 0.2f, 0.5f, 0.4f};
    struct Case {
        float t, level;
    };
    // Held for 1 s: up, down to the sustain level, held, then released to silence.
    for (Case c : {Case{0, 0}, Case{0.05f, 0.5f}, Case{0.1f, 1}, Case{0.2f, 0.75f}, Case{0.5f, 0.5f}, Case{1.0f, 0.5f},
                   Case{1.2f, 0.25f}, Case{1.4f, 0}, Case{3, 0}})
        EXPECT_NEAR(sy::EnvelopeAt(env, c.t, 1.0f), c.level, 1e-4f) << c.t;
    // Released during its attack: from the level reached there.
    EXPECT_NEAR(sy::EnvelopeAt(env, 0.05f + 0.2f, 0.05f), 0.25f, 1e-4f);
}

TEST(AudioSynth, SoundsHaveTheirLengthStayInRangeAndRepeatPerSeed) {
    const std::vector<float> tone = sy::Tone(440, 0.5f, sy::Wave::Square, {}, 0.3f);
    EXPECT_EQ(tone.size(), sy::SamplesFor(0.5f));
    // For a tone the last argument is a ceiling, as the envelope may keep it lower; crackle and
    // rumble below must reach theirs.
    EXPECT_LE(sy::Peak(tone), 0.3f + 1e-6f);
    EXPECT_NEAR(tone.back(), 0.0f, 0.01f);  // released by the end: no click
    const auto a = sy::Crackle(0.8f, 0.35f, 4), b = sy::Crackle(0.8f, 0.35f, 4), c = sy::Crackle(0.8f, 0.35f, 5);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NEAR(sy::Peak(a), 0.35f, 1e-5f);
    const auto rumble = sy::Rumble(2, 0.4f, 1);
    EXPECT_EQ(rumble.size(), sy::SamplesFor(2));
    EXPECT_NEAR(sy::Peak(rumble), 0.4f, 1e-5f);
    EXPECT_NEAR(rumble.front(), 0.0f, 1e-3f);  // faded in and out
    EXPECT_NEAR(rumble.back(), 0.0f, 1e-3f);
    // A zero or negative length gives no samples; a negative one must not turn into a huge
    // unsigned count.
    EXPECT_TRUE(sy::NoiseBurst(0, 100, {}, 1, 1).empty());
    EXPECT_TRUE(sy::Tone(440, -1, sy::Wave::Sine, {}, 1).empty());
}

TEST(AudioSynth, TuneLoopsWithoutASeam) {
    sy::TuneOptions o;
    o.bpm = 120;
    o.barsPerChord = 1;
    const auto tune = sy::Tune(o);
    ASSERT_EQ(tune.size(), sy::SamplesFor(4 * 4 * 0.5f));  // four chords of one bar
    EXPECT_NEAR(sy::Peak(tune), o.peak, 1e-5f);
    float largestStep = 0;
    // The largest jump between neighbouring samples is the yardstick for the loop point, where a
    // larger one would be heard as a click.
    for (std::size_t i = 1; i < tune.size(); ++i) largestStep = std::max(largestStep, std::fabs(tune[i] - tune[i - 1]));
    // Running from the end into the start is no bigger a jump than the tune makes inside.
    EXPECT_LE(std::fabs(tune.front() - tune.back()), largestStep);
}

}  // namespace
