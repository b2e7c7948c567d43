/*
 * Plays one clip at a time on a mixer channel that it borrows while the sound lasts. Play takes a
 * chunk from the clip, then a channel, sets the level and starts the sound; Stop, deactivation,
 * detaching and destruction give the channel back. A sound that ends by itself is noticed later,
 * when Play, IsPlaying or an Acquire sees the finished flag and calls OnChannelFinished. A channel
 * of -1 means the source holds none.
 */
#include "engine/audio/audio_source.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_channels.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"

namespace engine {

AudioSource::~AudioSource() { Stop(); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> value) {
    if (value == clip) return;
    Stop();
    clip = std::move(value);
}

void AudioSource::SetOutput(std::shared_ptr<AudioMixer> value, std::string groupName) {
    mixer = std::move(value);
    group = std::move(groupName);
    if (mixer && !mixer->HasGroup(group))
        Log::Warning("The mixer " + Log::Escape(mixer->Name()) + " has no group " + Log::Escape(group));
    ApplyVolume();
}

void AudioSource::SetVolume(float value) {
    volume = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    ApplyVolume();
}

void AudioSource::ApplyVolume() {
    if (channel < 0) return;
    // A volume of 0.5 in a group at -20 dB gives 0.05, or 6 of the mixer's 128 steps. The upper
    // limit matters for groups above 0 dB.
    const float gain = std::clamp(volume * (mixer ? mixer->GroupGain(group) : 1.0f), 0.0f, 1.0f);
    Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
}

void AudioSource::Play() {
    if (!node || !node->ActiveInHierarchy()) {
        Log::Warning("The sound on " + (node ? Log::Escape(node->name) : std::string("a detached source")) +
                     " cannot play while its object is inactive");
        return;
    }
    if (!clip) return;
    Mix_Chunk* chunk = clip->Chunk();
    if (!chunk) {
        Stop();
        return;
    }
    if (channel >= 0 && AudioChannels::Finished(channel)) OnChannelFinished();
    // A source that is still sounding keeps its channel, so playing again restarts the sound
    // instead of layering it.
    if (channel < 0) channel = AudioChannels::Acquire(this);
    if (channel < 0) return;  // no device, or every channel busy: the sound is dropped
    // Halt first (that report comes now, on this thread), then clear the flag: only the end of
    // the sound started below can set it again.
    Mix_HaltChannel(channel);
    AudioChannels::MarkStarted(channel);
    ApplyVolume();
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::Error("The sound " + Log::Escape(clip->Name()) + " could not start: " + Mix_GetError());
        Stop();
    }
}

void AudioSource::Stop() {
    if (channel < 0) return;
    // Release goes by index, so without this test a stale number could silence another source's
    // sound.
    if (AudioChannels::Owner(channel) == this) AudioChannels::Release(channel);
    channel = -1;
}

bool AudioSource::IsPlaying() {
    if (channel >= 0 && AudioChannels::Finished(channel)) OnChannelFinished();
    return channel >= 0;
}

void AudioSource::OnChannelFinished() {
    if (channel < 0) return;
    if (AudioChannels::Owner(channel) == this) AudioChannels::Release(channel);
    channel = -1;
}

void AudioSource::OnDeactivate() { Stop(); }
void AudioSource::OnDetach() { Stop(); }

}  // namespace engine
