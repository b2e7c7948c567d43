#pragma once
// The mixing channels of the open device, handed out by the audio layer itself so that each
// playing source owns exactly one channel. The device reports a finished channel from its own
// thread; that report is a flag per channel that the main thread reads (and clears) here.
// Main thread only, apart from the flag the device sets.

struct Mix_Chunk;

namespace engine {

class AudioSource;

class AudioChannels {
public:
    static constexpr int kMaxChannels = 64;

    // A free channel for `owner`, or -1 when the device is closed or every channel is taken.
    // Channels whose sound has ended are given back to their owners first.
    static int Acquire(AudioSource* owner);
    // Stops the channel and frees it.
    static void Release(int channel);
    static AudioSource* Owner(int channel);
    // Clears the channel's "finished" flag (right before a sound starts on it).
    static void MarkStarted(int channel);
    // True once the device has reported the channel's sound finished (or it was halted).
    static bool Finished(int channel);
    // Stops every channel that plays `chunk` (before the chunk is freed).
    static void HaltChunk(Mix_Chunk* chunk);
    // Channels owned by a source right now (tests, logs).
    static int InUse();
    // Channels the device offers (0 when it is closed).
    static int Count();
};

}  // namespace engine
