/*
 * Hands out mixer channels to sources and tracks which of them have gone quiet. Acquire gives a
 * source the lowest free channel, the source calls MarkStarted just before playing, and the
 * mixer's callback later raises that channel's flag. The callback does nothing else, so ownership
 * stays on the main thread: the owner sees the flag through Finished and then calls Release.
 */
#include "engine/audio/audio_channels.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_device.h"

namespace engine {

namespace {
// Set by the device thread, cleared by the main thread before a sound starts.
std::array<std::atomic<bool>, AudioChannels::kMaxChannels> gFinished{};
// Main thread only.
std::array<AudioSource*, AudioChannels::kMaxChannels> gOwner{};

void OnChannelFinished(int channel) {
    if (channel >= 0 && channel < AudioChannels::kMaxChannels) gFinished[channel].store(true, std::memory_order_release);
}

bool Valid(int channel) { return channel >= 0 && channel < AudioChannels::kMaxChannels; }
}  // namespace

int AudioChannels::Count() {
    if (!AudioDevice::IsOpen()) return 0;
    // Passing -1 just asks for the current number; the clamp keeps channel indexes inside the
    // arrays.
    return std::clamp(Mix_AllocateChannels(-1), 0, kMaxChannels);
}

int AudioChannels::Acquire(AudioSource* owner) {
    const int count = Count();
    if (count == 0 || !owner) return -1;
    Mix_ChannelFinished(OnChannelFinished);
    int freeChannel = -1;
    for (int c = 0; c < count; ++c) {
        if (gOwner[c] && Finished(c)) gOwner[c]->OnChannelFinished();  // releases c
        if (!gOwner[c] && freeChannel < 0) freeChannel = c;
    }
    if (freeChannel >= 0) gOwner[freeChannel] = owner;
    return freeChannel;
}

void AudioChannels::Release(int channel) {
    if (!Valid(channel)) return;
    // Valid has already ruled out -1, which SDL_mixer would take as every channel.
    if (AudioDevice::IsOpen() && channel < Count()) Mix_HaltChannel(channel);
    gFinished[channel].store(true, std::memory_order_release);
    gOwner[channel] = nullptr;
}

AudioSource* AudioChannels::Owner(int channel) { return Valid(channel) ? gOwner[channel] : nullptr; }

void AudioChannels::MarkStarted(int channel) {
    if (Valid(channel)) gFinished[channel].store(false, std::memory_order_release);
}

bool AudioChannels::Finished(int channel) {
    return !Valid(channel) || gFinished[channel].load(std::memory_order_acquire);
}

// Leaves the owner in place: halting a playing channel raises its flag, and the owner lets go at
// its next check or the next Acquire.
void AudioChannels::HaltChunk(Mix_Chunk* chunk) {
    if (!chunk) return;
    const int count = Count();
    for (int c = 0; c < count; ++c)
        if (Mix_GetChunk(c) == chunk && Mix_Playing(c)) Mix_HaltChannel(c);
}

int AudioChannels::InUse() {
    int n = 0;
    for (auto* owner : gOwner)
        if (owner) ++n;
    return n;
}

}  // namespace engine
