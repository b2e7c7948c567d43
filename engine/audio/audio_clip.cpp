/*
 * Stores a sound as 16-bit samples and prepares it for the open device on demand. Create converts
 * the float samples once; Chunk wraps them in an in-memory WAV image, lets the mixer's loader
 * convert that, and caches the result with the device format it was made for. When the format
 * differs at a later call, the old chunk is halted, freed and made again from the stored samples.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/audio_channels.h"
#include "engine/audio/audio_device.h"
#include "engine/scene/log.h"

namespace engine {

namespace {
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Lowest byte first, as WAV requires: 44100 (0xAC44) is written as 44 AC 00 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// A mono 16-bit PCM WAV image of the samples, for the mixer's own loader (which converts it to
// the device's format).
std::vector<std::uint8_t> WavImage(const std::vector<std::int16_t>& pcm, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: 36 more header bytes and the data. 100 samples give 200 data
    // bytes, 236 here and a 244-byte image.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, static_cast<std::uint32_t>(sampleRate));
    PutU32(out, static_cast<std::uint32_t>(sampleRate) * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (std::int16_t s : pcm) PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, const std::vector<float>& samples, int sampleRate) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = std::move(name);
    clip->sampleRate = sampleRate > 0 ? sampleRate : 44100;
    clip->pcm.reserve(samples.size());
    for (float s : samples) {
        // NaN would pass through the clamp and has no defined rounding; an infinity becomes
        // silence too, not full scale.
        if (!std::isfinite(s)) s = 0.0f;
        // Scaling by 32767 on both sides keeps the range symmetric, so Peak cannot exceed 1; 0.5
        // becomes 16383.5 and rounds to 16384.
        clip->pcm.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
    }
    return clip;
}

AudioClip::~AudioClip() { FreeChunk(); }

float AudioClip::Length() const { return static_cast<float>(pcm.size()) / static_cast<float>(sampleRate); }

float AudioClip::Peak() const {
    int peak = 0;
    for (std::int16_t s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return static_cast<float>(peak) / 32767.0f;
}

float AudioClip::Rms() const {
    if (pcm.empty()) return 0.0f;
    double sum = 0;
    for (std::int16_t s : pcm) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(pcm.size())) / 32767.0);
}

void AudioClip::FreeChunk() {
    if (!chunk) return;
    // Nothing may go on reading the chunk once it is freed.
    AudioChannels::HaltChunk(chunk);
    Mix_FreeChunk(chunk);
    chunk = nullptr;
}

Mix_Chunk* AudioClip::Chunk() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!AudioDevice::IsOpen() || Mix_QuerySpec(&frequency, &format, &channels) == 0) return nullptr;
    if (chunk && frequency == chunkFrequency && format == chunkFormat && channels == chunkChannels) return chunk;
    FreeChunk();
    if (pcm.empty()) return nullptr;
    const std::vector<std::uint8_t> image = WavImage(pcm, sampleRate);
    // The stream reads image in place, so image has to outlive the load; the 1 below makes the
    // loader close the stream.
    SDL_RWops* rw = SDL_RWFromConstMem(image.data(), static_cast<int>(image.size()));
    chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        // Once per clip and device format, not at every play.
        if (!refused) Log::Error("The sound " + Log::Escape(name) + " could not be prepared: " + Mix_GetError());
        refused = true;
        return nullptr;
    }
    // A success re-arms the error line for a later refusal.
    refused = false;
    chunkFrequency = frequency;
    chunkFormat = format;
    chunkChannels = channels;
    return chunk;
}

}  // namespace engine
