#pragma once
// Sound made in code: mono float samples in [-1, 1] at kSampleRate. Pure computation, no device.
// Noise is drawn from its own seeded generator, so a sound is the same at every run.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::synth {

inline constexpr int kSampleRate = 44100;

enum class Wave { Sine, Triangle, Square, Saw };

// Attack to full level, decay to the sustain level, hold, then release to silence (seconds).
struct Envelope {
    float attack = 0.01f;
    float decay = 0.1f;
    float sustain = 0.7f;  // level, 0 to 1
    float release = 0.2f;
};
// The level `t` seconds into a note held for `hold` seconds (its release starts there).
float EnvelopeAt(const Envelope& env, float t, float hold);

float MidiToHz(float note);

// A note `seconds` long in all, its release included.
std::vector<float> Tone(float frequency, float seconds, Wave wave, const Envelope& env, float gain = 1.0f);
// A tone whose pitch glides from `fromHz` to `toHz` (exponentially) over its length.
std::vector<float> Sweep(float fromHz, float toHz, float seconds, Wave wave, const Envelope& env, float gain = 1.0f);
// White noise through a one-pole low-pass at `lowpassHz` (0: unfiltered), shaped by the envelope.
std::vector<float> NoiseBurst(float seconds, float lowpassHz, const Envelope& env, float gain, std::uint32_t seed);
// A deep rolling rumble: brown noise with slow, uneven swells, faded in and out.
std::vector<float> Rumble(float seconds, float gain, std::uint32_t seed);
// A sharp crack followed by thinning pops and a low tail.
std::vector<float> Crackle(float seconds, float gain, std::uint32_t seed);

// A calm loop: soft chords, a plucked arpeggio over them and a bass note per chord. Every tail
// wraps round to the start, so the end runs into the beginning without a seam.
struct TuneOptions {
    float bpm = 76.0f;
    float rootNote = 57.0f;  // MIDI note of the key (57: A3)
    // Chord tones in semitones above the root, one chord per `barsPerChord` bars of four beats.
    std::vector<std::array<int, 3>> chords{{0, 3, 7}, {-4, 0, 3}, {-9, -5, -2}, {-2, 2, 5}};
    int barsPerChord = 2;
    std::uint32_t seed = 1;
    float peak = 0.4f;
};
std::vector<float> Tune(const TuneOptions& options);

// Adds `add` x gain into `into` from sample `at`; past the end it grows `into`, or with `wrap`
// carries on from its start.
void MixInto(std::vector<float>& into, const std::vector<float>& add, std::size_t at, float gain = 1.0f, bool wrap = false);
// Scales so the highest absolute sample is `peak` (silence stays silent).
void Normalize(std::vector<float>& samples, float peak);
float Peak(const std::vector<float>& samples);
std::size_t SamplesFor(float seconds);

}  // namespace engine::synth
