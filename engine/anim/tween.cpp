/*
 * Plays tweens over time. Each one is a TweenState with its timing, callbacks and one TweenDriver,
 * which reads the start value and writes the eased one. The factories build a state through Make,
 * which lists it in the registry and ensures the world system that calls Tween::Update; the
 * returned handle shares that state and edits it. A step waits out the delay, runs the driver's
 * Begin once, then turns elapsed time into loop, progress and eased value for Apply. Ending a
 * tween only marks it done; the list drops it once no Busy scope is open.
 */
#include "engine/anim/tween.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"
#include "engine/scene/world_system.h"

namespace engine {

namespace detail {

// What a tween animates: it captures the start value, measures the change for speed-based
// tweens and writes the value for an eased progress.
class TweenDriver {
public:
    virtual ~TweenDriver() = default;
    // Captures the start value. False when there is nothing to play (the error is logged).
    virtual bool Begin(Node* node, bool relative) = 0;
    // The size of the change (units or degrees), for speed-based tweens.
    virtual float Measure() const = 0;
    // When false, the speed-based setting is ignored and the duration is read as seconds.
    virtual bool HasSpeed() const { return true; }
    // Writes the start value plus (eased + cycles) times the change; cycles counts the whole
    // changes of incremental loops already played.
    virtual void Apply(Node* node, float eased, int cycles) = 0;
};

// Shared by the registry and the handles, so it can outlive its place in the list. The first
// fields are settings; those from `begun` on are the running state.
struct TweenState {
    std::unique_ptr<TweenDriver> driver;
    NodeRef driven;  // the node the driver writes to
    NodeRef link;    // another node whose life ends the tween
    // Tells a tween that drives no node (float, colour) from one whose node is gone: only the
    // latter is ended for it.
    bool hasDriven = false;
    bool hasLink = false;
    // A key that KillTarget and CountActive compare by address; it is not dereferenced.
    const void* target = nullptr;

    Ease ease = Ease::OutQuad;
    AnimationCurve curve;
    bool useCurve = false;
    float duration = 0;  // seconds of one loop, or the speed when speed based
    float delay = 0;
    int loops = 1;  // negative: for ever
    LoopType loopType = LoopType::Restart;
    bool speedBased = false;
    bool realTime = false;
    bool relative = false;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    bool begun = false;
    bool done = false;       // finished or killed
    bool completed = false;  // reached (or was sent to) its end
    bool failed = false;     // nothing to play: it completes at once without writing
    // Seconds spent in the delay, kept apart from `elapsed`, which starts after the delay and runs
    // on across all loops.
    double waited = 0;
    double elapsed = 0;
    // Seconds of one loop, worked out by Begin; 0 makes the tween end on its first step.
    double loopDuration = 0;
    int loopIndex = 0;
    // Position within the current loop, before Yoyo reversal and easing.
    float progress = 0;
};

}  // namespace detail

namespace {

using detail::TweenDriver;
using detail::TweenState;

// Vectors no longer than this count as zero, because normalizing them would give a meaningless
// direction.
constexpr float kTiny = 0.00001f;
// Upper bounds that keep a silly argument from eating memory.
constexpr int kMaxPathResolution = 1000;
constexpr int kMaxShakePoints = 10000;

// ---------------------------------------------------------------- helpers

// Rotation that turns +z to `forward` and +y towards `up` (as Node::LookAt).
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    // `forward` must not be near zero length; the callers test for that first.
    forward = glm::normalize(forward);
    if (glm::length(up) <= kTiny) up = glm::vec3(0, 1, 0);
    up = glm::normalize(up);
    // An `up` within about 0.8 degrees of `forward` makes the cross product below vanish, so
    // another axis replaces it: z, or x when forward itself lies near z.
    if (std::abs(glm::dot(up, forward)) > 0.9999f)
        up = std::abs(forward.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    glm::vec3 right = glm::normalize(glm::cross(up, forward));
    up = glm::cross(forward, right);
    // The matrix columns are the images of x, y and z, so +z lands on `forward`.
    return glm::quat_cast(glm::mat3(right, up, forward));
}

// The shortest turn from `from` to `to`, as an axis and an angle in degrees.
void ShortestTurn(const glm::quat& from, const glm::quat& to, glm::vec3& axis, float& degrees) {
    glm::quat d = glm::normalize(to * glm::inverse(from));
    // q and -q are the same rotation; the one with w >= 0 turns by at most 180 degrees. A turn of
    // 270 degrees becomes 90 the other way.
    if (d.w < 0) d = -d;
    glm::vec3 v(d.x, d.y, d.z);
    float s = glm::length(v);
    // Without a rotation there is no axis to normalize, so any unit axis with angle 0 will do.
    if (s <= kTiny) {
        axis = glm::vec3(0, 1, 0);
        degrees = 0;
        return;
    }
    axis = v / s;
    degrees = glm::degrees(2.0f * std::atan2(s, d.w));
}

// `k` is the share of the turn and may exceed 1: 90 degrees at k = 5.5 is 495, reduced to 135.
// Multiplying on the left means `axis` is not given in the axes already turned by `from`.
glm::quat Turn(const glm::vec3& axis, float degrees, float k, const glm::quat& from) {
    // Whole turns add nothing: keep the angle small so long endless loops stay precise.
    double angle = std::fmod(static_cast<double>(degrees) * k, 360.0);
    return glm::angleAxis(glm::radians(static_cast<float>(angle)), axis) * from;
}

// ---------------------------------------------------------------- drivers

class MoveDriver : public TweenDriver {
public:
    MoveDriver(glm::vec3 goal, bool isLocal) : to(goal), local(isLocal) {}
    bool Begin(Node* node, bool relative) override {
        // Read when the delay is over, not when the tween is made, so it starts from wherever the
        // node is by then.
        from = local ? node->LocalPosition() : node->Position();
        // Turns the offset into an absolute goal. This changes `to` in place, so Begin must run
        // only once per driver.
        if (relative) to += from;
        return true;
    }
    float Measure() const override { return glm::length(to - from); }
    void Apply(Node* node, float eased, int cycles) override {
        // From 0 to 2 with cycles 3 and eased 0.5 gives 7. `eased` is not clamped, so back eases
        // pass beyond the goal.
        glm::vec3 p = from + (to - from) * (eased + static_cast<float>(cycles));
        if (local)
            node->SetLocalPosition(p);
        else
            node->SetPosition(p);
    }

private:
    glm::vec3 to, from{0.0f};
    bool local;
};

// Works as the move does, on the local scale; a relative goal is added, not multiplied, so scale 2
// with a relative 1 ends at 3.
class ScaleDriver : public TweenDriver {
public:
    explicit ScaleDriver(glm::vec3 goal) : to(goal) {}
    bool Begin(Node* node, bool relative) override {
        from = node->LocalScale();
        if (relative) to += from;
        return true;
    }
    float Measure() const override { return glm::length(to - from); }
    void Apply(Node* node, float eased, int cycles) override {
        node->SetLocalScale(from + (to - from) * (eased + static_cast<float>(cycles)));
    }

private:
    glm::vec3 to, from{1.0f};
};

// Fast mode stores one axis and the shortest angle; the other modes interpolate the Euler angles,
// so turns of more than 180 degrees are played in full. From 350 to 10 degrees about one axis,
// Fast turns by 20 and the others by -340.
class RotateDriver : public TweenDriver {
public:
    RotateDriver(glm::vec3 euler, RotateMode rotateMode, bool isLocal) : goalEuler(euler), mode(rotateMode), local(isLocal) {}
    bool Begin(Node* node, bool relative) override {
        fromQ = local ? node->LocalRotation() : node->Rotation();
        fromE = EulerFromQuat(fromQ);
        // Add is relative by itself; combining it with the relative flag does not add the start
        // twice.
        glm::vec3 goal = (relative || mode == RotateMode::Add) ? fromE + goalEuler : goalEuler;
        if (mode == RotateMode::Fast)
            ShortestTurn(fromQ, QuatFromEuler(goal), axis, angle);
        else
            deltaE = goal - fromE;
        return true;
    }
    float Measure() const override {
        if (mode == RotateMode::Fast) return angle;
        // A speed counts the axis with the largest change, so the other axes turn more slowly and
        // all arrive together.
        return std::max({std::abs(deltaE.x), std::abs(deltaE.y), std::abs(deltaE.z)});
    }
    void Apply(Node* node, float eased, int cycles) override {
        float k = eased + static_cast<float>(cycles);
        glm::quat q;
        if (mode == RotateMode::Fast) {
            q = Turn(axis, angle, k, fromQ);
        } else {
            // Doubles and the remainder below keep the angles precise after many incremental
            // loops.
            glm::dvec3 e = glm::dvec3(fromE) + glm::dvec3(deltaE) * static_cast<double>(k);
            q = QuatFromEuler(glm::vec3(std::fmod(e.x, 360.0), std::fmod(e.y, 360.0), std::fmod(e.z, 360.0)));
        }
        if (local)
            node->SetLocalRotation(q);
        else
            node->SetRotation(q);
    }

private:
    glm::vec3 goalEuler;
    RotateMode mode;
    bool local;
    glm::quat fromQ{1, 0, 0, 0};
    glm::vec3 fromE{0.0f}, deltaE{0.0f};
    glm::vec3 axis{0, 1, 0};
    float angle = 0;
};

// Turns the node in world space along the shortest way. The goal rotation is fixed in Begin, so it
// does not follow later movement of the node.
class LookAtDriver : public TweenDriver {
public:
    LookAtDriver(glm::vec3 point, glm::vec3 upAxis) : target(point), up(upAxis) {}
    bool Begin(Node* node, bool relative) override {
        fromQ = node->Rotation();
        // With the relative flag `target` is a direction from the node instead of a point in the
        // world.
        glm::vec3 dir = relative ? target : target - node->Position();
        if (glm::length(dir) <= kTiny) {
            angle = 0;  // already there: nothing to turn
            return true;
        }
        ShortestTurn(fromQ, LookRotation(dir, up), axis, angle);
        return true;
    }
    float Measure() const override { return angle; }
    void Apply(Node* node, float eased, int cycles) override {
        node->SetRotation(Turn(axis, angle, eased + static_cast<float>(cycles), fromQ));
    }

private:
    glm::vec3 target, up;
    glm::quat fromQ{1, 0, 0, 0};
    glm::vec3 axis{0, 1, 0};
    float angle = 0;
};

// Needs no node: the start is given by the caller and the setter receives each value.
class FloatDriver : public TweenDriver {
public:
    FloatDriver(float start, float goal, std::function<void(float)> set) : from(start), to(goal), setter(std::move(set)) {}
    bool Begin(Node*, bool relative) override {
        // The check comes in Begin, so the error is logged when the tween starts playing, not when
        // it is made.
        if (!setter) {
            Log::Error("A float tween has no setter; it ends at once");
            return false;
        }
        if (relative) to += from;
        return true;
    }
    float Measure() const override { return std::abs(to - from); }
    void Apply(Node*, float eased, int cycles) override {
        // Computed in double so that many cycles or large values lose less precision before the
        // final cast.
        double k = static_cast<double>(eased) + cycles;
        setter(static_cast<float>(from + (static_cast<double>(to) - from) * k));
    }

private:
    float from, to;
    std::function<void(float)> setter;
};

class ColorDriver : public TweenDriver {
public:
    ColorDriver(std::function<Color()> get, std::function<void(const Color&)> set, Color goal)
        : getter(std::move(get)), setter(std::move(set)), to(goal) {}
    bool Begin(Node*, bool relative) override {
        if (!getter || !setter) {
            Log::Error("A colour tween needs a getter and a setter; it ends at once");
            return false;
        }
        // The getter is called this once; later changes to the colour from elsewhere are
        // overwritten by the setter.
        from = getter();
        if (relative) to = from + to;
        return true;
    }
    float Measure() const override {
        Color d = to - from;
        // The distance over all four channels, so alpha counts towards a speed as much as red
        // does.
        return std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a);
    }
    void Apply(Node*, float eased, int cycles) override {
        setter(from + (to - from) * (eased + static_cast<float>(cycles)));
    }

private:
    std::function<Color()> getter;
    std::function<void(const Color&)> setter;
    Color to, from;
};

// Begin draws a fixed run of random offsets and Apply walks through it, so every loop replays the
// same shake around the same rest position.
class ShakeDriver : public TweenDriver {
public:
    ShakeDriver(float seconds, glm::vec3 maxOffset, int perSecond, float turnDegrees, bool fade)
        : duration(seconds), strength(maxOffset), vibrato(perSecond), randomness(turnDegrees), fadeOut(fade) {}
    bool Begin(Node* node, bool) override {
        from = node->LocalPosition();
        // A vibrato of 10 over 0.5 s gives 5 offsets; the clamp below keeps at least one and
        // limits the memory.
        double wanted = std::round(static_cast<double>(std::max(vibrato, 1)) * std::max(duration, 0.0f));
        int n = static_cast<int>(std::clamp(wanted, 1.0, static_cast<double>(kMaxShakePoints)));
        float spread = std::clamp(randomness, 0.0f, 180.0f);
        // The run: rest, n offsets, rest again.
        points.assign(static_cast<std::size_t>(n) + 2, glm::vec3(0.0f));
        glm::vec3 dir = Random::OnUnitSphere();
        for (int i = 0; i < n; ++i) {
            // The previous direction is reversed before it is bent, so the node swings from side
            // to side; a spread of 0 gives a straight back and forth.
            if (i > 0) dir = TurnAway(-dir, spread);
            // With n = 4 the sizes fall 1, 0.75, 0.5, 0.25.
            float size = fadeOut ? static_cast<float>(n - i) / static_cast<float>(n) : 1.0f;
            // Strength scales per axis, so a zero component keeps the node still on that axis.
            points[static_cast<std::size_t>(i) + 1] = dir * strength * size;
        }
        return true;
    }
    float Measure() const override { return 0; }
    bool HasSpeed() const override { return false; }
    void Apply(Node* node, float eased, int) override {
        // The clamp keeps overshooting eases from indexing outside the points. With 5 points,
        // eased 0.6 gives x = 2.4: 40 % of the way from point 2 to point 3.
        float x = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(points.size() - 1);
        // At eased 1, x is the last index; stopping one earlier makes f = 1 and keeps i + 1 valid.
        std::size_t i = std::min(static_cast<std::size_t>(x), points.size() - 2);
        float f = x - static_cast<float>(i);
        node->SetLocalPosition(from + points[i] + (points[i + 1] - points[i]) * f);
    }

private:
    // `dir` turned by a random angle of up to `spread` degrees about a random perpendicular axis.
    static glm::vec3 TurnAway(glm::vec3 dir, float spread) {
        glm::vec3 axis(0.0f);
        // A random vector nearly parallel to `dir` gives no axis, hence the retries; if all four
        // fail, the direction is left as it is.
        for (int tries = 0; tries < 4 && glm::length(axis) <= kTiny; ++tries)
            axis = glm::cross(dir, Random::OnUnitSphere());
        if (glm::length(axis) <= kTiny) return dir;
        float degrees = Random::Range(-spread, spread);
        return glm::normalize(glm::angleAxis(glm::radians(degrees), glm::normalize(axis)) * dir);
    }

    float duration;
    glm::vec3 strength;
    int vibrato;
    float randomness;
    bool fadeOut;
    glm::vec3 from{0.0f};
    std::vector<glm::vec3> points;
};

// Moves a node along straight segments or a spline through its start and the given points. Begin
// builds a table of curve lengths and Apply looks positions up by length, so speed along the path
// depends on the easing and not on how far apart the points lie.
class PathDriver : public TweenDriver {
public:
    PathDriver(std::vector<glm::vec3> waypoints, PathSpace pathSpace, int samples, PathType pathType)
        : given(std::move(waypoints)), space(pathSpace), resolution(std::clamp(samples, 1, kMaxPathResolution)),
          type(pathType) {}

    void SetOrient(glm::vec3 forwardAxis, glm::vec3 upDir) {
        orient = true;
        // A zero axis has no direction, so +z stands in for it.
        if (glm::length(forwardAxis) <= kTiny) forwardAxis = glm::vec3(0, 0, 1);
        // R * forwardAxis must point along the path: R = LookRotation(tangent, up) * axisFix,
        // with axisFix turning forwardAxis onto +z.
        axisFix = glm::inverse(LookRotation(forwardAxis, glm::vec3(0, 1, 0)));
        up = upDir;
    }

    bool Begin(Node* node, bool relative) override {
        if (given.empty()) {
            Log::Error("A path tween has no points; it ends at once");
            return false;
        }
        // The current position becomes the first knot, so a single given point is enough for a
        // segment.
        glm::vec3 start = space == PathSpace::Local ? node->LocalPosition() : node->Position();
        knots.clear();
        knots.reserve(given.size() + 1);
        knots.push_back(start);
        // Relative points are each offset from the start, not from the point before.
        for (const glm::vec3& p : given) knots.push_back(relative ? start + p : p);
        // Lengths along the curve at `resolution` samples per segment.
        int segments = static_cast<int>(knots.size()) - 1;
        // Two segments at resolution 10 need 21 entries: one per sample plus the leading 0.
        lengths.assign(static_cast<std::size_t>(segments * resolution) + 1, 0.0f);
        glm::vec3 prev = knots.front();
        for (int s = 0; s < segments; ++s)
            for (int j = 1; j <= resolution; ++j) {
                glm::vec3 p = Point(s, static_cast<float>(j) / static_cast<float>(resolution));
                std::size_t k = static_cast<std::size_t>(s * resolution + j);
                // A running sum that does not decrease, as the binary search in Locate requires.
                lengths[k] = lengths[k - 1] + glm::length(p - prev);
                prev = p;
            }
        return true;
    }
    float Measure() const override { return lengths.empty() ? 0.0f : lengths.back(); }
    void Apply(Node* node, float eased, int cycles) override {
        int segment;
        float u;
        // Clamped, so back eases stop at the ends of the path instead of leaving it.
        Locate(std::clamp(eased, 0.0f, 1.0f), segment, u);
        // Each incremental cycle shifts the path by its whole displacement, so the next loop
        // starts where the last one ended.
        glm::vec3 p = Point(segment, u) + (knots.back() - knots.front()) * static_cast<float>(cycles);
        if (space == PathSpace::Local)
            node->SetLocalPosition(p);
        else
            node->SetPosition(p);
        if (!orient) return;
        glm::vec3 tangent = Tangent(segment, u);
        // Coinciding points give no direction; the node then keeps the rotation it has.
        if (glm::length(tangent) <= kTiny) return;
        glm::quat q = LookRotation(tangent, up) * axisFix;
        if (space == PathSpace::Local)
            node->SetLocalRotation(q);
        else
            node->SetRotation(q);
    }

private:
    // The four control points of a segment; the ends are mirrored past the first and last knot.
    void Controls(int s, glm::vec3& p0, glm::vec3& p1, glm::vec3& p2, glm::vec3& p3) const {
        std::size_t last = knots.size() - 1, i = static_cast<std::size_t>(s);
        p1 = knots[i];
        p2 = knots[i + 1];
        // With only two knots both neighbours are mirrored and the spline becomes a straight line.
        p0 = i > 0 ? knots[i - 1] : 2.0f * p1 - p2;
        p3 = i + 2 <= last ? knots[i + 2] : 2.0f * p2 - p1;
    }
    glm::vec3 Point(int s, float u) const {
        glm::vec3 p0, p1, p2, p3;
        Controls(s, p0, p1, p2, p3);
        if (type == PathType::Linear) return p1 + (p2 - p1) * u;
        float u2 = u * u, u3 = u2 * u;
        // The uniform Catmull-Rom polynomial: it gives p1 at u = 0 and p2 at u = 1, so the path
        // passes through every knot.
        return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                       (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
    }
    glm::vec3 Tangent(int s, float u) const {
        glm::vec3 p0, p1, p2, p3;
        Controls(s, p0, p1, p2, p3);
        if (type == PathType::Linear) return p2 - p1;
        // The derivative of Point by u; a change to the polynomial there must be repeated here.
        return 0.5f * ((p2 - p0) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u +
                       3.0f * (3.0f * p1 - p0 - 3.0f * p2 + p3) * u * u);
    }
    // The segment and its parameter at a fraction of the length.
    void Locate(float fraction, int& segment, float& u) const {
        int segments = static_cast<int>(knots.size()) - 1;
        float total = lengths.back();
        float d = fraction * total;
        // Handles the end and a path of no length apart, since the search below needs a later
        // sample than d.
        if (total <= 0 || fraction >= 1) {
            segment = segments - 1;
            u = 1;
            return;
        }
        // The last sample at or before d.
        auto it = std::upper_bound(lengths.begin(), lengths.end(), d);
        // The first entry is 0 and d is less than the total, so both k and k + 1 are valid here.
        std::size_t k = static_cast<std::size_t>(it - lengths.begin()) - 1;
        float span = lengths[k + 1] - lengths[k];
        float local = span > 0 ? (d - lengths[k]) / span : 0.0f;
        segment = static_cast<int>(k) / resolution;
        // At resolution 10, sample k = 13 with local 0.5 is segment 1 at u = 0.35.
        u = (static_cast<float>(static_cast<int>(k) % resolution) + local) / static_cast<float>(resolution);
    }

    std::vector<glm::vec3> given;
    PathSpace space;
    int resolution;
    PathType type;
    bool orient = false;
    glm::quat axisFix{1, 0, 0, 0};
    glm::vec3 up{0, 1, 0};
    std::vector<glm::vec3> knots;
    // The length of the curve from the start to each sample; sample j of segment s is at s *
    // resolution + j.
    std::vector<float> lengths;
};

// ---------------------------------------------------------------- the running list

struct Registry {
    // Holds pointers, so a state stays where it is when a callback adds a tween and the vector
    // reallocates.
    std::vector<std::shared_ptr<TweenState>> list;
    int depth = 0;  // nested calls into the list; finished tweens are dropped when it is back at 0
};

// Never freed: a world may be torn down after static destructors have run.
Registry& R() {
    static Registry* registry = new Registry();
    return *registry;
}

// Lets callbacks and captured values go: a finished tween may be held by a handle for long.
void Release(TweenState& s) {
    s.onUpdate = nullptr;
    s.onComplete = nullptr;
    s.driver.reset();
}

// Must run only at depth 0, because erasing would shift the entries under a loop that walks them
// by index.
void DropFinished() {
    Registry& r = R();
    for (auto& s : r.list)
        if (s->done) Release(*s);
    std::erase_if(r.list, [](const std::shared_ptr<TweenState>& s) { return s->done; });
}

// Held while the list is walked or callbacks run, so nothing is removed under anyone's feet.
struct Busy {
    Busy() { ++R().depth; }
    ~Busy() {
        // A Kill inside a callback takes the depth from 1 to 2 and back, so the cleanup waits for
        // the outer scope.
        if (--R().depth == 0) DropFinished();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};

// The world's end ends every tween with it.
void EndEveryTween() {
    Registry& r = R();
    // No completion callbacks run here. If a walk is in progress, it skips the marked entries and
    // its Busy drops them.
    for (auto& s : r.list) s->done = true;
    if (r.depth == 0) DropFinished();
}

void EnsureSystem() {
    // Created on the first call and, like the registry, not destroyed at exit; Ensure is called
    // again for each new tween.
    static WorldSystem& system = *new WorldSystem(
        World::Phase::AfterUpdate, [] { Tween::Update(Time::deltaTime(), Time::unscaledDeltaTime()); }, EndEveryTween);
    system.Ensure();
}

// False when the tween's node (or its link) is gone or not active in the tree.
bool Reachable(const TweenState& s, Node*& node) {
    node = nullptr;
    if (s.hasDriven) {
        node = Node::Resolve(s.driven);
        // An inactive node counts as gone: Step then ends the tween instead of pausing it.
        if (!node || !node->ActiveInHierarchy()) return false;
    }
    if (s.hasLink) {
        Node* l = Node::Resolve(s.link);
        if (!l || !l->ActiveInHierarchy()) return false;
    }
    return true;
}

void Begin(TweenState& s, Node* node) {
    // Set before anything can fail, so the start is captured only once.
    s.begun = true;
    if (!s.driver || !s.driver->Begin(node, s.relative)) {
        // A failed start skips Apply and onUpdate but still completes, so whoever waits for
        // onComplete is not left hanging.
        s.failed = true;
        s.loopDuration = 0;
        return;
    }
    if (s.speedBased && s.driver->HasSpeed()) {
        // The negated test also catches NaN. The tween is not marked failed here, so its end value
        // is still written.
        if (!(s.duration > 0) || !std::isfinite(s.duration)) {
            Log::Error("A speed-based tween needs a speed above 0; it ends at once");
            s.loopDuration = 0;
        } else {
            // Must follow the driver's Begin, which sets the start that Measure needs. A change of
            // 10 units at speed 4 lasts 2.5 s; no change lasts 0 s and ends at once.
            s.loopDuration = static_cast<double>(s.driver->Measure()) / s.duration;
        }
    } else if (!(s.duration >= 0) || !std::isfinite(s.duration)) {
        Log::Error("A tween needs a duration of 0 s or more; it ends at once");
        s.loopDuration = 0;
    } else {
        s.loopDuration = s.duration;
    }
}

// The zero-based loop that `elapsed` falls in: 2.5 s with loops of 1 s is loop 2.
int LoopOf(const TweenState& s) {
    if (s.loopDuration <= 0) return 0;
    double n = std::floor(s.elapsed / s.loopDuration);
    // The limit keeps the cast within int and leaves room for the + 1 in CompletedLoops.
    return static_cast<int>(std::min(n, static_cast<double>(INT_MAX - 1)));
}

// Writes the value for the current time (or for the end when `atEnd`).
void Place(TweenState& s, Node* node, bool atEnd) {
    if (atEnd) {
        // A finite tween ends exactly on its last loop, however far the frame overshot; an endless
        // one ends at the close of its current loop.
        s.loopIndex = s.loops > 0 ? s.loops - 1 : LoopOf(s);
        s.progress = 1;
    } else {
        s.loopIndex = LoopOf(s);
        // Both callers ask for the end when loopDuration is 0, so this does not divide by zero. At
        // 2.3 s with loops of 1 s the progress is 0.3.
        double p = (s.elapsed - s.loopIndex * s.loopDuration) / s.loopDuration;
        s.progress = std::clamp(static_cast<float>(p), 0.0f, 1.0f);
    }
    if (s.failed || !s.driver) return;
    // Odd loops run back, so a Yoyo tween with 2 loops ends at q = 0, which for the named eases is
    // its start value.
    bool backwards = s.loopType == LoopType::Yoyo && s.loopIndex % 2 == 1;
    float q = backwards ? 1 - s.progress : s.progress;
    // Easing follows the reversal, so the way back retraces the way out.
    float eased = s.useCurve ? s.curve.EvaluateNormalized(q) : Evaluate(s.ease, q);
    int cycles = s.loopType == LoopType::Incremental ? s.loopIndex : 0;
    s.driver->Apply(node, eased, cycles);
}

void RunComplete(TweenState& s) {
    s.completed = true;
    // Moved out first, so the callback runs at most once and stays alive while it runs, even if
    // the state's own copy is released.
    std::function<void()> fn = std::move(s.onComplete);
    s.onComplete = nullptr;
    if (fn) fn();
}

void Step(TweenState& s, float dt) {
    Node* node = nullptr;
    // Losing the node or the link ends the tween without its completion callback.
    if (!Reachable(s, node)) {
        s.done = true;
        return;
    }
    // A negative or non-finite step counts as no time passed.
    double t = std::isfinite(dt) ? std::max(0.0f, dt) : 0.0;
    if (!s.begun) {
        s.waited += t;
        if (s.waited < s.delay) return;
        // Time left over from the delay goes into the first loop: with a delay of 0.5 s, 0.4 s
        // waited and a step of 0.2 s, it starts 0.1 s in.
        t = s.waited - std::max(0.0f, s.delay);
        Begin(s, node);
    }
    s.elapsed += t;
    // A loop length of 0 ends the tween even when it is set to repeat for ever, since its progress
    // could not be computed.
    bool atEnd = s.failed || s.loopDuration <= 0 || (s.loops > 0 && s.elapsed >= s.loopDuration * s.loops);
    Place(s, node, atEnd);
    if (s.done) return;  // a setter killed it
    if (s.onUpdate && !s.failed) {
        // Moved out while it runs, so the callback may replace itself.
        std::function<void()> fn = std::move(s.onUpdate);
        s.onUpdate = nullptr;
        fn();
        // Put back only when the callback has neither set a new one nor ended the tween.
        if (!s.onUpdate && !s.done) s.onUpdate = std::move(fn);
        if (s.done) return;
    }
    if (atEnd) {
        // Marked before the callback, so a Kill from inside it does nothing and IsActive is
        // already false.
        s.done = true;
        RunComplete(s);
    }
}

void KillState(TweenState& s, bool complete) {
    if (s.done) return;
    Node* node = nullptr;
    bool reachable = Reachable(s, node);
    // Marked before the setter and callbacks run, so a nested Kill returns at the top instead of
    // recursing.
    s.done = true;
    if (!complete || !reachable) return;
    // Completing a tween still in its delay skips the rest of it, but the start must be captured
    // before an end value can be written.
    if (!s.begun) Begin(s, node);
    Place(s, node, true);
    RunComplete(s);
}

}  // namespace

// ---------------------------------------------------------------- TweenHandle

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (state) {
        state->ease = ease;
        // The last SetEase wins, whether it gave a name or a curve.
        state->useCurve = false;
    }
    return *this;
}

TweenHandle TweenHandle::SetEase(const AnimationCurve& curve) const {
    if (state) {
        state->curve = curve;
        state->useCurve = true;
    }
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (state) state->delay = std::isfinite(seconds) ? seconds : 0.0f;
    return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
    if (state) {
        // Any negative count means endless and 0 is raised to 1, so `loops` is either -1 or at
        // least 1.
        state->loops = count < 0 ? -1 : std::max(count, 1);
        state->loopType = type;
    }
    return *this;
}

TweenHandle TweenHandle::SetSpeedBased(bool on) const {
    // Read when the tween begins; setting it later does not change the loop length.
    if (state) state->speedBased = on;
    return *this;
}

TweenHandle TweenHandle::SetRealTime(bool on) const {
    if (state) state->realTime = on;
    return *this;
}

TweenHandle TweenHandle::SetRelative(bool on) const {
    // Read once at the start, as the drivers turn an offset into a goal there.
    if (state) state->relative = on;
    return *this;
}

TweenHandle TweenHandle::SetTarget(const void* target) const {
    // Replaces the node that Make set as the target, so KillTarget with that node no longer finds
    // this tween.
    if (state) state->target = target;
    return *this;
}

TweenHandle TweenHandle::SetLink(Node* node) const {
    // A null node leaves an earlier link in place.
    if (state && node) {
        state->link = node->Ref();
        state->hasLink = true;
    }
    return *this;
}

TweenHandle TweenHandle::SetOrientToPath(glm::vec3 forwardAxis, glm::vec3 up) const {
    if (!state || state->done) return *this;
    if (auto* path = dynamic_cast<PathDriver*>(state->driver.get()))
        path->SetOrient(forwardAxis, up);
    else
        Log::Warning("SetOrientToPath applies to path tweens only");
    return *this;
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> fn) const {
    // Refused once done, because a handle could otherwise hold the captured values long after the
    // release.
    if (state && !state->done) state->onUpdate = std::move(fn);
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> fn) const {
    if (state && !state->done) state->onComplete = std::move(fn);
    return *this;
}

void TweenHandle::Kill(bool complete) const {
    if (!state) return;
    // Guards the list while the completion callback makes or kills tweens, and drops this one on
    // leaving if no other scope is open.
    Busy busy;
    KillState(*state, complete);
}

// Also true while the tween is still waiting out its delay.
bool TweenHandle::IsActive() const { return state && !state->done; }

float TweenHandle::Elapsed() const { return state ? static_cast<float>(state->elapsed) : 0.0f; }

float TweenHandle::Duration() const {
    if (!state) return 0;
    // Covers one loop, not all of them. Before the start it is the number given to the factory,
    // which is a speed for a speed-based tween.
    return state->begun ? static_cast<float>(state->loopDuration) : state->duration;
}

float TweenHandle::Progress() const {
    if (!state) return 0;
    // A tween killed without completing keeps the progress of its last step.
    return state->completed ? 1.0f : state->progress;
}

int TweenHandle::CompletedLoops() const {
    if (!state) return 0;
    // An endless tween completes only when told to, and its current loop then counts as finished.
    if (state->completed) return state->loops > 0 ? state->loops : state->loopIndex + 1;
    return state->begun ? LoopOf(*state) : 0;
}

// ---------------------------------------------------------------- Tween

TweenHandle Tween::Make(std::unique_ptr<detail::TweenDriver> driver, Node* node, float duration) {
    auto s = std::make_shared<TweenState>();
    s->driver = std::move(driver);
    s->duration = duration;
    if (node) {
        s->driven = node->Ref();
        s->hasDriven = true;
        // The node is the default target, so KillTarget(node) works without a SetTarget call.
        s->target = node;
    }
    EnsureSystem();
    // May happen during an update; the loops there take the count beforehand and leave the new
    // entry for later.
    R().list.push_back(s);
    return TweenHandle(std::move(s));
}

namespace {
// On failure the factories return an empty handle and register nothing.
bool HasNode(Node* node, const char* what) {
    if (node) return true;
    Log::Error(std::string(what) + " tween asked for without a node");
    return false;
}
}  // namespace

TweenHandle Tween::Move(Node* node, glm::vec3 to, float duration) {
    if (!HasNode(node, "A move")) return {};
    return Make(std::make_unique<MoveDriver>(to, false), node, duration);
}

TweenHandle Tween::LocalMove(Node* node, glm::vec3 to, float duration) {
    if (!HasNode(node, "A local move")) return {};
    return Make(std::make_unique<MoveDriver>(to, true), node, duration);
}

TweenHandle Tween::Rotate(Node* node, glm::vec3 eulerTo, float duration, RotateMode mode) {
    if (!HasNode(node, "A rotation")) return {};
    return Make(std::make_unique<RotateDriver>(eulerTo, mode, false), node, duration);
}

TweenHandle Tween::LocalRotate(Node* node, glm::vec3 eulerTo, float duration, RotateMode mode) {
    if (!HasNode(node, "A local rotation")) return {};
    return Make(std::make_unique<RotateDriver>(eulerTo, mode, true), node, duration);
}

TweenHandle Tween::LookAt(Node* node, glm::vec3 target, float duration, glm::vec3 up) {
    if (!HasNode(node, "A look-at")) return {};
    return Make(std::make_unique<LookAtDriver>(target, up), node, duration);
}

TweenHandle Tween::Scale(Node* node, glm::vec3 to, float duration) {
    if (!HasNode(node, "A scale")) return {};
    return Make(std::make_unique<ScaleDriver>(to), node, duration);
}

TweenHandle Tween::ColorTo(std::function<Color()> getter, std::function<void(const Color&)> setter, Color to,
                           float duration) {
    // Without a node only SetLink ties the tween to a node's life, and its target stays null until
    // SetTarget is called.
    return Make(std::make_unique<ColorDriver>(std::move(getter), std::move(setter), to), nullptr, duration);
}

TweenHandle Tween::Float(float from, float to, float duration, std::function<void(float)> setter) {
    return Make(std::make_unique<FloatDriver>(from, to, std::move(setter)), nullptr, duration);
}

TweenHandle Tween::Shake(Node* node, float duration, glm::vec3 strength, int vibrato, float randomness, bool fadeOut) {
    if (!HasNode(node, "A shake")) return {};
    // The duration goes to the driver too, which needs it to work out the number of offsets.
    return Make(std::make_unique<ShakeDriver>(duration, strength, vibrato, randomness, fadeOut), node, duration);
}

TweenHandle Tween::Path(Node* node, std::vector<glm::vec3> points, float duration, PathSpace space, int resolution,
                        PathType type) {
    if (!HasNode(node, "A path")) return {};
    return Make(std::make_unique<PathDriver>(std::move(points), space, resolution, type), node, duration);
}

int Tween::KillTarget(const void* target, bool complete) {
    Busy busy;
    Registry& r = R();
    int killed = 0;
    // Counted beforehand, so tweens made by completion callbacks during this call are not killed
    // by it.
    std::size_t count = r.list.size();
    for (std::size_t i = 0; i < count && i < r.list.size(); ++i) {
        TweenState* s = r.list[i].get();
        if (s->done || s->target != target) continue;
        KillState(*s, complete);
        ++killed;
    }
    return killed;
}

int Tween::KillAll(bool complete) {
    Busy busy;
    Registry& r = R();
    int killed = 0;
    std::size_t count = r.list.size();
    for (std::size_t i = 0; i < count && i < r.list.size(); ++i) {
        TweenState* s = r.list[i].get();
        // Skips entries that an earlier callback ended; they are not counted either.
        if (s->done) continue;
        KillState(*s, complete);
        ++killed;
    }
    return killed;
}

int Tween::CountActive() {
    int n = 0;
    for (auto& s : R().list)
        if (!s->done) ++n;
    return n;
}

int Tween::CountActive(const void* target) {
    int n = 0;
    for (auto& s : R().list)
        if (!s->done && s->target == target) ++n;
    return n;
}

void Tween::Update(float gameDt, float realDt) {
    Busy busy;
    Registry& r = R();
    // Tweens made while this runs are appended past `count`: they start at the next advance.
    std::size_t count = r.list.size();
    for (std::size_t i = 0; i < count && i < r.list.size(); ++i) {
        // The raw pointer stays valid through Step: the shared pointer in the list owns the state,
        // and Busy holds removal back.
        TweenState* s = r.list[i].get();
        // Each tween picks its clock on every update, so SetRealTime also takes effect while it
        // plays.
        if (!s->done) Step(*s, s->realTime ? realDt : gameDt);
    }
}

}  // namespace engine
