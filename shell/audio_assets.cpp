/*
 * Synthesises sound samples and registers, per path, a builder that wraps them in a clip on an
 * AudioSource. RegisterAudioContent sets up the mixer and hands each path, group, loop flag and
 * generator to RegisterSound. The generator runs later, inside the builder, and its clip is kept
 * for later builds. The mixer is also looked up by name at that time, so it has to be registered
 * before the first template is built, not before the template is registered.
 */
#include "shell/audio_assets.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/scene/node.h"
#include "engine/data/resources.h"
#include "shell/game_config.h"

using namespace engine;
namespace sy = engine::synth;

namespace {

// Loudness: the music peaks at kMusicPeak and every effect stays at or under it.
constexpr float kMusicPeak = 0.4f;

// The clip is named after the last path segment, "Sounds/click" giving "click"; a path without a
// slash is used whole.
std::shared_ptr<AudioClip> Clip(const std::string& path, const std::vector<float>& samples) {
    const auto slash = path.find_last_of('/');
    return AudioClip::Create(slash == std::string::npos ? path : path.substr(slash + 1), samples, sy::kSampleRate);
}

std::vector<float> Click() {
    std::vector<float> out = sy::Tone(1350.0f, 0.06f, sy::Wave::Sine, {0.002f, 0.045f, 0.0f, 0.0f}, 1.0f);
    sy::MixInto(out, sy::NoiseBurst(0.012f, 4000.0f, {0.0005f, 0.01f, 0.0f, 0.0f}, 0.5f, 3), 0);
    // Normalising comes after the mix, so the level holds for both layers together.
    sy::Normalize(out, 0.22f);
    return out;
}

std::vector<float> Explosion() {
    std::vector<float> out = sy::NoiseBurst(1.4f, 900.0f, {0.004f, 0.35f, 0.25f, 0.9f}, 1.0f, 17);
    sy::MixInto(out, sy::Sweep(90.0f, 35.0f, 0.7f, sy::Wave::Sine, {0.003f, 0.2f, 0.4f, 0.45f}, 0.8f), 0);
    sy::Normalize(out, 0.36f);
    return out;
}

std::vector<float> MusicHome() {
    sy::TuneOptions o;
    o.bpm = 72.0f;
    o.rootNote = 57.0f;  // A minor: Am, F, C, G
    // Semitone offsets from the root, A: {0, 3, 7} is A C E and {-4, 0, 3} is F A C.
    o.chords = {{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}};
    o.seed = 11;
    o.peak = kMusicPeak;
    return sy::Tune(o);
}

std::vector<float> MusicGameplay() {
    sy::TuneOptions o;
    o.bpm = 84.0f;
    o.rootNote = 60.0f;  // C major: C, Am, F, G
    // Offsets from C: {-7, -3, 0} is F A C and {-5, -1, 2} is G B D.
    o.chords = {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}};
    o.seed = 23;
    o.peak = kMusicPeak;
    return sy::Tune(o);
}

// A template whose root carries one source playing the clip into `group` of the main mixer.
void RegisterSound(const std::string& path, const char* group, bool loop, std::function<std::vector<float>()> make) {
    // A shared slot, empty until the first build. Copies of the callback share it, so the clip is
    // made once per registration.
    auto cache = std::make_shared<std::shared_ptr<AudioClip>>();
    Resources::RegisterTemplate(path, [path, group, loop, make = std::move(make), cache](Node* root) {
        if (!*cache) *cache = Clip(path, make());
        auto* source = root->AddComponent<AudioSource>();
        source->SetClip(*cache);
        source->loop = loop;
        // Without a registered mixer the source is still built, just with no output set here.
        if (AudioMixer::Has(kMixerName)) source->SetOutput(AudioMixer::Load(kMixerName), group);
    });
}

}  // namespace

void RegisterAudioContent() {
    auto mixer = std::make_shared<AudioMixer>(kMixerName);
    mixer->AddGroup(kMusicGroup, "MusicVolume", 0.0f);
    mixer->AddGroup(kSoundGroup, "SoundVolume", 0.0f);
    AudioMixer::Register(mixer);

    RegisterSound(AudioConfig::Sound_EarthQuake, kSoundGroup, false, [] { return sy::Rumble(3.5f, 0.36f, 5); });
    RegisterSound(AudioConfig::Sound_Thunder_Strike, kSoundGroup, false, [] { return sy::Crackle(2.5f, 0.36f, 9); });
    RegisterSound(kSoundClick, kSoundGroup, false, Click);
    RegisterSound(kSoundExplosion, kSoundGroup, false, Explosion);
    RegisterSound(AudioConfig::Music_bghome, kMusicGroup, true, MusicHome);
    RegisterSound(AudioConfig::Music_bggameplay, kMusicGroup, true, MusicGameplay);
}
