/*
 * Keeps a decibel level per named group and turns it into the linear gain that sources multiply
 * into their volume. SetFloat finds a group by its parameter, stores the level and then has the
 * sources on that group's channels recompute theirs. A source without a channel needs no notice,
 * as it reads GroupGain when it starts. Mixers are shared by name through a registry.
 */
#include "engine/audio/audio_mixer.h"

#include <cmath>
#include <map>

#include "engine/audio/audio_channels.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/log.h"

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<AudioMixer>>& Registry() {
    static std::map<std::string, std::shared_ptr<AudioMixer>> mixers;
    return mixers;
}
}  // namespace

// 0 dB gives 1, -20 dB gives 0.1 and +20 dB gives 10; the result is not capped here,
// AudioSource::ApplyVolume does that.
float AudioMixer::DecibelsToGain(float decibels) {
    if (!(decibels > kSilentDecibels)) return 0.0f;  // also NaN
    return std::pow(10.0f, decibels / 20.0f);
}

AudioMixer::AudioMixer(std::string mixerName) : name(std::move(mixerName)) {}

// Adding a group that exists replaces its parameter and level, so group names stay unique.
void AudioMixer::AddGroup(const std::string& group, const std::string& volumeParameter, float decibels) {
    for (auto& g : groups)
        if (g.name == group) {
            g.parameter = volumeParameter;
            g.decibels = decibels;
            return;
        }
    groups.push_back({group, volumeParameter, decibels});
}

bool AudioMixer::HasGroup(const std::string& group) const {
    for (auto& g : groups)
        if (g.name == group) return true;
    return false;
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
    Group* target = nullptr;
    for (auto& g : groups)
        if (g.parameter == parameter) target = &g;
    if (!target) return false;
    target->decibels = decibels;
    // Sources read the level when they start; the ones playing now take it here.
    const int count = AudioChannels::Count();
    for (int c = 0; c < count; ++c) {
        AudioSource* owner = AudioChannels::Owner(c);
        if (owner && owner->Mixer() == this && owner->Group() == target->name) owner->ApplyVolume();
    }
    return true;
}

// Leaves decibels untouched when it returns false.
bool AudioMixer::GetFloat(const std::string& parameter, float& decibels) const {
    for (auto& g : groups)
        if (g.parameter == parameter) {
            decibels = g.decibels;
            return true;
        }
    return false;
}

float AudioMixer::GroupGain(const std::string& group) const {
    for (auto& g : groups)
        if (g.name == group) return DecibelsToGain(g.decibels);
    return 1.0f;
}

void AudioMixer::Register(std::shared_ptr<AudioMixer> mixer) {
    if (!mixer) return;
    // The move happens inside the assignment, after Name() has been read. A mixer already under
    // that name is replaced; pointers handed out earlier keep the old one alive.
    Registry()[mixer->Name()] = std::move(mixer);
}

std::shared_ptr<AudioMixer> AudioMixer::Load(const std::string& mixerName) {
    auto it = Registry().find(mixerName);
    if (it == Registry().end()) {
        Log::Error("No mixer named " + Log::Escape(mixerName));
        return nullptr;
    }
    return it->second;
}

bool AudioMixer::Has(const std::string& mixerName) { return Registry().count(mixerName) > 0; }

void AudioMixer::ClearRegistry() { Registry().clear(); }

}  // namespace engine
