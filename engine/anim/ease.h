#pragma once
// Easing: the standard curves by name, and animation curves given as keyframes. Both map a
// progress t in [0, 1] to an eased value that is 0 at t = 0 and 1 at t = 1 (back eases overshoot
// on the way; an animation curve returns whatever its keys say).

#include <vector>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
};

// The eased value of t; t is clamped to [0, 1] first.
float Evaluate(Ease ease, float t);

// Keyframes of (time, value, inTangent, outTangent), kept in time order. Between two keys the
// value follows the cubic Hermite spline of their values and tangents (slopes in value per unit
// of time); before the first key and after the last the curve holds that key's value.
class AnimationCurve {
public:
    struct Key {
        float time = 0;
        float value = 0;
        float inTangent = 0;
        float outTangent = 0;
    };

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Key> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // From (t0, v0) to (t1, v1) with flat ends: slow, fast, slow.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // Inserts a key in time order (after keys of the same time). A key with a value that is not
    // finite is refused with a logged error.
    void AddKey(const Key& key);
    void AddKey(float time, float value, float inTangent = 0, float outTangent = 0) {
        AddKey(Key{time, value, inTangent, outTangent});
    }
    const std::vector<Key>& Keys() const { return keys; }
    bool Empty() const { return keys.empty(); }

    // The curve's value at `time` (0 for a curve without keys).
    float Evaluate(float time) const;
    // The curve's value with its key span stretched over [0, 1]: t = 0 is the first key's time,
    // t = 1 the last key's. This is how a tween eases by a curve.
    float EvaluateNormalized(float t) const;

private:
    std::vector<Key> keys;
};

}  // namespace engine
