/*
 * Makes sounds by computing samples one at a time from an oscillator or seeded noise, shaped by an
 * envelope. Sweep and NoiseBurst render single voices, and Tone is a Sweep that stays on one
 * pitch. Tune and Crackle layer such voices into one buffer through MixInto, while Rumble runs its
 * own loop; all three scale their sum with Normalize, because added layers have no fixed peak.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::synth {

namespace {
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kDt = 1.0f / static_cast<float>(kSampleRate);

// xorshift32, never zero.
class Noise {
public:
    // A state of zero would stay zero through every shift and give -1 for ever, so a zero seed is
    // replaced.
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    // Uniform in [-1, 1].
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483647.5f - 1.0f;
    }
    // Uniform in [0, 1).
    float Unit() { return 0.5f * (Next() + 1.0f) * 0.999999f; }

private:
    std::uint32_t state;
};

float WaveAt(Wave wave, float phase) {  // phase in [0, 1)
    switch (wave) {
        case Wave::Sine: return std::sin(kTwoPi * phase);
        case Wave::Triangle: return 1.0f - 4.0f * std::fabs(phase - 0.5f);
        case Wave::Square: return phase < 0.5f ? 1.0f : -1.0f;
        case Wave::Saw: return 2.0f * phase - 1.0f;
    }
    return 0.0f;
}

// One-pole low-pass coefficient for a cut-off frequency.
float LowpassAlpha(float hz) {
    // A coefficient of 1 makes the filter copy its input, which is how 0 means unfiltered; 140 Hz
    // gives about 0.02.
    if (hz <= 0.0f) return 1.0f;
    const float rc = 1.0f / (kTwoPi * hz);
    return kDt / (rc + kDt);
}
}  // namespace

std::size_t SamplesFor(float seconds) {
    // Written as a negation so that NaN also ends here and never reaches the cast.
    if (!(seconds > 0.0f)) return 0;
    return static_cast<std::size_t>(std::lround(seconds * static_cast<float>(kSampleRate)));
}

float MidiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

float EnvelopeAt(const Envelope& env, float t, float hold) {
    // The level as if the note were never released; a zero attack or decay skips its division.
    auto held = [&env](float time) {
        if (time < 0.0f) return 0.0f;
        if (time < env.attack) return time / env.attack;
        time -= std::max(env.attack, 0.0f);
        if (time < env.decay) return 1.0f + (env.sustain - 1.0f) * (time / env.decay);
        return env.sustain;
    };
    if (t < hold) return held(t);
    // The release falls from the level reached at `hold`, not from sustain, so a note let go
    // during its attack does not jump. With the default envelope and a hold of 0.3, t = 0.4 gives
    // 0.7 x (1 - 0.5) = 0.35.
    const float from = held(hold);
    if (env.release <= 0.0f) return 0.0f;
    const float r = (t - hold) / env.release;
    return r >= 1.0f ? 0.0f : from * (1.0f - r);
}

std::vector<float> Sweep(float fromHz, float toHz, float seconds, Wave wave, const Envelope& env, float gain) {
    const std::size_t n = SamplesFor(seconds);
    std::vector<float> out(n);
    // The release is taken out of the length so that it ends with the last sample. It has to be
    // shorter than the note when there is an attack: with a hold of 0 the level to fall from is 0
    // and the result is silent.
    const float hold = std::max(0.0f, seconds - env.release);
    const double ratio = fromHz > 0.0f && toHz > 0.0f ? static_cast<double>(toHz) / fromHz : 1.0;
    // The glide as a constant factor per sample.
    const double step = n > 1 ? std::pow(ratio, 1.0 / static_cast<double>(n - 1)) : 1.0;
    double hz = fromHz, phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) * kDt;
        out[i] = gain * EnvelopeAt(env, t, hold) * WaveAt(wave, static_cast<float>(phase));
        phase += hz * kDt;
        // Takes off whole cycles but keeps the fraction, so the wave runs on without a click and
        // the phase stays in WaveAt's range.
        phase -= std::floor(phase);
        hz *= step;
    }
    return out;
}

std::vector<float> Tone(float frequency, float seconds, Wave wave, const Envelope& env, float gain) {
    return Sweep(frequency, frequency, seconds, wave, env, gain);
}

std::vector<float> NoiseBurst(float seconds, float lowpassHz, const Envelope& env, float gain, std::uint32_t seed) {
    const std::size_t n = SamplesFor(seconds);
    std::vector<float> out(n);
    Noise noise(seed);
    const float alpha = LowpassAlpha(lowpassHz);
    const float hold = std::max(0.0f, seconds - env.release);
    float y = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        y += alpha * (noise.Next() - y);
        out[i] = gain * EnvelopeAt(env, static_cast<float>(i) * kDt, hold) * y;
    }
    return out;
}

std::vector<float> Rumble(float seconds, float gain, std::uint32_t seed) {
    const std::size_t n = SamplesFor(seconds);
    std::vector<float> out(n);
    Noise noise(seed);
    // Uneven swells: three slow waves with drawn rates and phases.
    float rate[3], offset[3];
    for (int k = 0; k < 3; ++k) {
        rate[k] = 0.6f + 2.4f * noise.Unit();
        offset[k] = noise.Unit();
    }
    const float alpha = LowpassAlpha(140.0f);
    // At most a quarter of the length, so the two fades never meet: 1 s fades over 0.25 s, 4 s
    // over 0.4 s.
    const float fade = std::min(0.4f, seconds / 4.0f);
    float brown = 0.0f, y = 0.0f, subPhase = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) * kDt;
        // A running sum of noise that leaks 0.5% a sample; without the leak it would wander off
        // without bound.
        brown = 0.995f * brown + 0.1f * noise.Next();
        y += alpha * (brown - y);
        float swell = 0.55f;
        for (int k = 0; k < 3; ++k) swell += 0.15f * std::sin(kTwoPi * (rate[k] * t + offset[k]));
        const float edge = std::min({1.0f, t / fade, (seconds - t) / fade});
        // The pitch drifts between 32 and 44 Hz, so the phase is summed step by step; multiplying
        // the current pitch by t would make it jump.
        subPhase += (38.0f + 6.0f * std::sin(kTwoPi * 0.7f * t)) * kDt;
        subPhase -= std::floor(subPhase);
        out[i] = std::max(0.0f, edge) * swell * (y + 0.25f * WaveAt(Wave::Sine, subPhase));
    }
    Normalize(out, gain);
    return out;
}

std::vector<float> Crackle(float seconds, float gain, std::uint32_t seed) {
    const std::size_t n = SamplesFor(seconds);
    std::vector<float> out(n, 0.0f);
    // Stops here because MixInto would grow the empty buffer to the length of the crack. A sound
    // shorter than 0.12 s does grow to that length.
    if (n == 0) return out;
    Noise noise(seed);
    // The crack: a bright burst that dies within a tenth of a second.
    MixInto(out, NoiseBurst(0.12f, 0.0f, {0.001f, 0.1f, 0.0f, 0.0f}, 1.0f, seed ^ 0x5bd1e995u), 0);
    // Pops: short decaying clicks, dense at first and thinning out.
    float t = 0.02f;
    while (t < seconds * 0.85f) {
        const float life = t / seconds;
        const std::size_t at = SamplesFor(t);
        const float level = (0.25f + 0.5f * noise.Unit()) * (1.0f - life);
        const std::size_t len = SamplesFor(0.004f + 0.01f * noise.Unit());
        for (std::size_t k = 0; k < len && at + k < n; ++k)
            out[at + k] += level * noise.Next() * std::exp(-6.0f * static_cast<float>(k) / static_cast<float>(len));
        // The gap grows from 4 to 34 ms at the start to about 69 to 99 ms at the end; the fixed 4
        // ms makes sure the loop ends.
        t += 0.004f + 0.09f * life * life + 0.03f * noise.Unit();
    }
    // The tail: a low roll under the pops.
    std::vector<float> tail = NoiseBurst(seconds, 180.0f, {0.05f, seconds * 0.3f, 0.4f, seconds * 0.6f}, 2.5f, seed + 7);
    MixInto(out, tail, 0);
    Normalize(out, gain);
    return out;
}

std::vector<float> Tune(const TuneOptions& o) {
    const float beat = 60.0f / std::max(o.bpm, 1.0f);
    const int chords = std::max<int>(1, static_cast<int>(o.chords.size()));
    const int barsPerChord = std::max(1, o.barsPerChord);
    const float chordSeconds = beat * 4.0f * static_cast<float>(barsPerChord);
    std::vector<float> out(SamplesFor(chordSeconds * static_cast<float>(chords)), 0.0f);
    if (o.chords.empty()) return out;
    Noise noise(o.seed);

    // Pad tones last 1.3 chord lengths with a release of 0.4, so they fade from 0.9 to 1.3 while
    // the next chord swells in from 1.0.
    const Envelope pad{chordSeconds * 0.3f, chordSeconds * 0.3f, 0.8f, chordSeconds * 0.4f};
    const Envelope pluck{0.005f, beat * 1.2f, 0.0f, 0.0f};
    const Envelope bass{0.04f, beat * 2.0f, 0.5f, beat * 1.5f};
    for (int c = 0; c < chords; ++c) {
        const auto& chord = o.chords[static_cast<std::size_t>(c)];
        const std::size_t start = SamplesFor(chordSeconds * static_cast<float>(c));
        // Soft chord: each tone a sine with a quiet triangle an octave up, slightly detuned.
        for (int tone : chord) {
            const float hz = MidiToHz(o.rootNote + static_cast<float>(tone));
            MixInto(out, Tone(hz, chordSeconds * 1.3f, Wave::Sine, pad, 0.18f), start, 1.0f, true);
            MixInto(out, Tone(hz * 2.003f, chordSeconds * 1.3f, Wave::Triangle, pad, 0.04f), start, 1.0f, true);
        }
        MixInto(out, Tone(MidiToHz(o.rootNote - 12.0f + static_cast<float>(chord[0])), chordSeconds, Wave::Sine, bass, 0.3f),
                start, 1.0f, true);
        // Arpeggio in eighths, an octave above the chord, each step drawn from the chord tones.
        const int steps = barsPerChord * 8;
        int previous = -1;
        for (int s = 0; s < steps; ++s) {
            if (s % 8 == 7 && noise.Unit() < 0.5f) continue;  // a breath at the end of some bars
            // Unit stays below 1, so the product truncates to 0, 1 or 2 and stays inside the
            // chord.
            int pick = static_cast<int>(noise.Unit() * 3.0f);
            // Moves a repeat to the next tone, so no tone is picked twice running within a chord.
            if (pick == previous) pick = (pick + 1) % 3;
            previous = pick;
            const float note = o.rootNote + 12.0f + static_cast<float>(chord[static_cast<std::size_t>(pick)]);
            const float accent = s % 4 == 0 ? 1.0f : 0.75f;
            MixInto(out, Tone(MidiToHz(note), beat * 1.2f, Wave::Triangle, pluck, 0.16f * accent),
                    start + SamplesFor(beat * 0.5f * static_cast<float>(s)), 1.0f, true);
        }
    }
    Normalize(out, o.peak);
    return out;
}

void MixInto(std::vector<float>& into, const std::vector<float>& add, std::size_t at, float gain, bool wrap) {
    if (add.empty()) return;
    // An empty `into` has no length to wrap at, so it takes the growing path below.
    if (wrap && !into.empty()) {
        const std::size_t n = into.size();
        // With 10 samples, adding 4 at 8 fills 8, 9, 0 and 1; a longer `add` may go round more
        // than once.
        for (std::size_t i = 0; i < add.size(); ++i) into[(at + i) % n] += gain * add[i];
        return;
    }
    if (into.size() < at + add.size()) into.resize(at + add.size(), 0.0f);
    for (std::size_t i = 0; i < add.size(); ++i) into[at + i] += gain * add[i];
}

float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

void Normalize(std::vector<float>& samples, float peak) {
    const float current = Peak(samples);
    // Silence has no peak to divide by.
    if (current <= 0.0f) return;
    const float scale = peak / current;
    for (float& s : samples) s *= scale;
}

}  // namespace engine::synth
