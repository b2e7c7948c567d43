#pragma once
// A sound: mono samples made in code, turned into a chunk of the open device's format when it is
// first played. Without a device a clip still knows its length; it just has no chunk.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class AudioClip {
public:
    // `samples` in [-1, 1] (clipped), at `sampleRate` frames per second.
    static std::shared_ptr<AudioClip> Create(std::string name, const std::vector<float>& samples, int sampleRate);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return name; }
    // Seconds.
    float Length() const;
    int Frequency() const { return sampleRate; }
    int SampleCount() const { return static_cast<int>(pcm.size()); }
    // The 16-bit samples as stored (tests measure loudness on them).
    const std::vector<std::int16_t>& Samples() const { return pcm; }
    // Highest absolute sample, in [0, 1].
    float Peak() const;
    // Root mean square, in [0, 1].
    float Rms() const;

    // The chunk for the open device (made now if needed, remade when the device's format changed),
    // or nullptr when no device is open or the device refused it.
    Mix_Chunk* Chunk();

private:
    AudioClip() = default;
    void FreeChunk();

    std::string name;
    int sampleRate = 0;
    std::vector<std::int16_t> pcm;
    Mix_Chunk* chunk = nullptr;
    // The device format the chunk was made for.
    int chunkFrequency = 0;
    std::uint16_t chunkFormat = 0;
    int chunkChannels = 0;
    bool refused = false;
};

}  // namespace engine
