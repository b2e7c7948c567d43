/*
 * Turns progress into an eased value, either by a formula picked from the Ease names or by a cubic
 * Hermite spline through keys. Keys enter a curve through AddKey, which refuses non-finite numbers
 * and keeps the vector sorted by time; Evaluate relies on that order for its binary search.
 * EvaluateNormalized maps 0..1 onto the key span and hands the resulting time to Evaluate.
 */
#include "engine/anim/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/log.h"

namespace engine {

namespace {
// The usual overshoot of the back eases (about 10 % below 0 or above 1).
constexpr float kBack = 1.70158f;
// Each half of InOutBack is drawn at half height, so the constant is raised to about 2.595 to keep
// the overshoot near 10 %.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kPi = std::numbers::pi_v<float>;

float Cube(float x) { return x * x * x; }
}  // namespace

float Evaluate(Ease ease, float t) {
    if (!(t > 0)) return 0;  // also NaN
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return (1 - std::cos(kPi * t)) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
        case Ease::InCubic: return Cube(t);
        case Ease::OutCubic: return 1 - Cube(1 - t);
        case Ease::InOutCubic: return t < 0.5f ? 4 * Cube(t) : 1 - Cube(2 - 2 * t) / 2;
        case Ease::InBack: return (kBack + 1) * Cube(t) - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            // u runs from -1 to 0, which plays InBack mirrored: the overshoot above 1 comes before
            // the end.
            return 1 + (kBack + 1) * Cube(u) + kBack * u * u;
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                float u = 2 * t;
                return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
            }
            float u = 2 * t - 2;
            // At t = 0.5, u is -1 and this gives 0.5, the value the first half reaches there, so
            // the halves join.
            return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
        }
    }
    // Reached only by a value outside the enumerators, which is eased linearly.
    return t;
}

AnimationCurve::AnimationCurve(std::vector<Key> initial) {
    keys.reserve(initial.size());
    // Going through AddKey sorts unordered input and drops non-finite keys.
    for (const Key& k : initial) AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope is then 0 and the curve is a step.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    AnimationCurve c;
    c.AddKey(t0, v0, slope, slope);
    c.AddKey(t1, v1, slope, slope);
    return c;
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    AnimationCurve c;
    c.AddKey(t0, v0, 0, 0);
    c.AddKey(t1, v1, 0, 0);
    return c;
}

void AnimationCurve::AddKey(const Key& key) {
    if (!std::isfinite(key.time) || !std::isfinite(key.value) || !std::isfinite(key.inTangent) ||
        !std::isfinite(key.outTangent)) {
        Log::Error("Animation curve key refused: time, value and tangents must be finite numbers");
        return;
    }
    auto at = std::upper_bound(keys.begin(), keys.end(), key.time,
                               [](float t, const Key& k) { return t < k.time; });
    keys.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (!(time > keys.front().time)) return keys.front().value;  // also NaN
    if (time >= keys.back().time) return keys.back().value;
    // The first key strictly after `time`; the one before it starts the span.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Key& k) { return t < k.time; });
    // The early returns leave `time` strictly between the first and last key, so `next` is neither
    // begin() nor end().
    const Key& b = *next;
    const Key& a = *(next - 1);
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    float s = (time - a.time) / span;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs 0..1, hence the factor span. Flat keys (0,
    // 0) and (2, 1) at time 0.5 give s = 0.25 and the value 0.15625.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

float AnimationCurve::EvaluateNormalized(float t) const {
    if (keys.empty()) return 0;
    float first = keys.front().time, last = keys.back().time;
    // With keys from time 2 to 6, t = 0.25 reads the curve at time 3.
    return Evaluate(first + std::clamp(t, 0.0f, 1.0f) * (last - first));
}

}  // namespace engine
