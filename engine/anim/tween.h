#pragma once
// Tweens: a value animated from where it stands to a goal, over a duration or at a speed, eased,
// delayed, looped, with update and completion callbacks.
//
//   Tween::Move(node, {0, 5, 0}, 2).SetEase(Ease::OutSine).OnComplete([=] { ... });
//   Tween::LocalRotate(wing, {0, -360, 0}, 1.2f, RotateMode::FastBeyond360).SetEase(Ease::Linear).SetLoops(-1);
//   TweenHandle spin = Tween::Float(0, 10, 7, [this](float v) { rotateSpeed = v; }).SetEase(Ease::Linear);
//
// How a tween runs:
// - Making a tween touches nothing. Its settings are read when it begins: at the first advance of
//   the tween system after it was made (and after its delay). That advance captures the start
//   value (where the node is then) and already moves it by that advance's time. A tween made
//   inside a tween callback is first advanced by the next advance.
// - The tween system runs every frame after the per-frame hooks and routines, in game time
//   (stands still at time scale 0) or, with SetRealTime(), in real time.
// - A tween of a node, or one linked to a node with SetLink(), ends when that node is destroyed or
//   is not active in the tree: it is killed without touching the node and without callbacks.
// - Per advance: the value is set, then OnUpdate runs, then, on the last advance, OnComplete once.
// - The default ease is OutQuad (a gentle stop); name Ease::Linear for an even pace.
// - Callbacks may make and kill tweens, this one included.

#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/gfx/color.h"
#include "engine/anim/ease.h"

namespace engine {

class Node;

enum class LoopType {
    Restart,      // every loop plays from the start again
    Yoyo,         // every other loop plays backwards
    Incremental,  // every loop goes on from where the last one ended, adding the same change again
};

enum class RotateMode {
    Fast,           // the shortest way to the goal orientation (at most 180 degrees)
    FastBeyond360,  // each Euler angle from its start value to the given one, however far (0 to -360 is one turn)
    Add,            // the given Euler angles added to the start angles (0 by 360 is a full turn)
};

enum class PathSpace { World, Local };  // Local: positions in the parent's space
enum class PathType { CatmullRom, Linear };

namespace detail {
struct TweenState;
class TweenDriver;
}  // namespace detail

// A tween's handle: a cheap value, empty by default. Settings return the handle, so they chain;
// on an empty or finished handle every call does nothing.
class TweenHandle {
public:
    TweenHandle() = default;

    TweenHandle SetEase(Ease ease) const;
    // The curve's key span is stretched over one loop (see AnimationCurve::EvaluateNormalized).
    TweenHandle SetEase(const AnimationCurve& curve) const;
    // Seconds (of the tween's clock) before it begins; only before the first loop.
    TweenHandle SetDelay(float seconds) const;
    // count: loops to play, -1 (any negative) for ever; 0 counts as 1.
    TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
    // The duration argument becomes a speed: units per second for moves, scales, paths, floats and
    // colours (channel distance), degrees per second for rotations and look-ats (the largest Euler
    // change for the Euler modes). A shake keeps its duration.
    TweenHandle SetSpeedBased(bool on = true) const;
    TweenHandle SetRealTime(bool on = true) const;
    // The goal is an offset from the start value (for paths: every point is).
    TweenHandle SetRelative(bool on = true) const;
    // An identity for Tween::KillTarget. Node tweens have their node as target already.
    TweenHandle SetTarget(const void* target) const;
    // Ends the tween (without callbacks) when `node` is destroyed or inactive in the tree.
    TweenHandle SetLink(Node* node) const;
    // Paths only: turn the node so that its local `forwardAxis` points along the path, with `up`
    // as the up direction (in the path's space).
    TweenHandle SetOrientToPath(glm::vec3 forwardAxis = {0, 0, 1}, glm::vec3 up = {0, 1, 0}) const;
    TweenHandle OnUpdate(std::function<void()> fn) const;
    TweenHandle OnComplete(std::function<void()> fn) const;

    // Ends the tween. With complete it first jumps to its end value (the end of the current loop
    // for endless loops) and runs OnComplete once; a tween whose node is gone or inactive is only
    // ended. Killing a finished tween does nothing.
    void Kill(bool complete = false) const;

    bool IsActive() const;
    // Seconds played since it began (after the delay), over all loops.
    float Elapsed() const;
    // Seconds of one loop (known once a speed-based tween has begun; until then its speed).
    float Duration() const;
    // Progress of the current loop in [0, 1] (1 once finished).
    float Progress() const;
    int CompletedLoops() const;

    explicit operator bool() const { return state != nullptr; }
    friend bool operator==(const TweenHandle& a, const TweenHandle& b) { return a.state == b.state; }

private:
    friend class Tween;
    explicit TweenHandle(std::shared_ptr<detail::TweenState> s) : state(std::move(s)) {}
    std::shared_ptr<detail::TweenState> state;
};

class Tween {
public:
    // World position, and position in the parent's space.
    static TweenHandle Move(Node* node, glm::vec3 to, float duration);
    static TweenHandle LocalMove(Node* node, glm::vec3 to, float duration);
    // World and local orientation to Euler angles (degrees, z then x then y).
    static TweenHandle Rotate(Node* node, glm::vec3 eulerTo, float duration, RotateMode mode = RotateMode::Fast);
    static TweenHandle LocalRotate(Node* node, glm::vec3 eulerTo, float duration, RotateMode mode = RotateMode::Fast);
    // Turns the forward axis towards a world point (taken when the tween begins), the shortest way.
    static TweenHandle LookAt(Node* node, glm::vec3 target, float duration, glm::vec3 up = {0, 1, 0});
    // Local scale.
    static TweenHandle Scale(Node* node, glm::vec3 to, float duration);
    static TweenHandle Scale(Node* node, float to, float duration) { return Scale(node, glm::vec3(to), duration); }
    // A colour read from `getter` when the tween begins and written through `setter`.
    static TweenHandle ColorTo(std::function<Color()> getter, std::function<void(const Color&)> setter, Color to,
                               float duration);
    // A plain value from `from` to `to`, written through `setter`.
    static TweenHandle Float(float from, float to, float duration, std::function<void(float)> setter);
    // Shakes the local position and puts it back at the start at the end. `vibrato` is vibrations
    // per second; each vibration heads roughly opposite to the last one, turned by up to
    // `randomness` degrees (0 to 180); `strength` is the largest offset on each axis; with fadeOut
    // the offsets shrink to nothing towards the end. The ease paces the run through the vibrations.
    static TweenHandle Shake(Node* node, float duration, glm::vec3 strength, int vibrato = 10, float randomness = 90,
                             bool fadeOut = true);
    static TweenHandle Shake(Node* node, float duration, float strength, int vibrato = 10, float randomness = 90,
                             bool fadeOut = true) {
        return Shake(node, duration, glm::vec3(strength), vibrato, randomness, fadeOut);
    }
    // Moves along a path that starts where the node is when the tween begins and passes through
    // `points` in order, at an even speed along its length (measured with `resolution` samples per
    // segment). Catmull-Rom paths are smooth through every point.
    static TweenHandle Path(Node* node, std::vector<glm::vec3> points, float duration,
                            PathSpace space = PathSpace::World, int resolution = 10,
                            PathType type = PathType::CatmullRom);

    // Kills every running tween with that target (a node for node tweens); returns how many.
    static int KillTarget(const void* target, bool complete = false);
    static int KillAll(bool complete = false);
    // Running tweens (not finished or killed), all of them or those of one target.
    static int CountActive();
    static int CountActive(const void* target);

    // One advance of every tween: game-time tweens by gameDt, real-time ones by realDt. The
    // engine's system calls it each frame; tests may call it directly.
    static void Update(float gameDt, float realDt);

private:
    static TweenHandle Make(std::unique_ptr<detail::TweenDriver> driver, Node* node, float duration);
};

}  // namespace engine
