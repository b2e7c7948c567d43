#pragma once
// An animator plays named states on layers (layer 0 is the base; each layer is in one state at a
// time). A state has a length in seconds and loops or holds at its end; it may show sprite frames
// and send named operations to the node's behaviours at times within it (animation events).
//
//   auto* anim = node->AddComponent<Animator>();
//   anim->AddState("Idle", 1.0f, true);
//   anim->AddState("Attack", 0.6f, false);
//   anim->AddEvent("Attack", 0.5f, "SpawnBullets");   // OnMessage("SpawnBullets") half way through
//   anim->AddTransition("Attack", "Idle", "");         // back to Idle when the attack ends
//   anim->AddTransition("", "Attack", "attack");       // from any state on the trigger "attack"
//   anim->AddCurve("Attack", {{0, 1}, {1, 0}}, [group](float a) { group->alpha = a; });  // fades out
//   anim->Play("Attack");
//
// Clock: an engine system advances every active, enabled animator once per frame, after the
// per-frame hooks and routines (with the tweens), by the frame's game time times `speed` (real
// time with useRealTime). An animator switched off, or on an inactive node, is frozen where it
// is and goes on from there when it is active again.
//
// Each advance, per layer in order: a transition whose trigger is set is taken (the trigger is
// used up; transitions from the current state before those from any state, each in the order
// added); then the state's time moves on, its frame is shown, the events it passes fire, and a
// finishing state takes its exit transition (what is left of that advance is not carried into
// the next state). A state starts at time 0: one entered by Play, by an event or by an exit
// transition first moves at the next advance, one entered by a trigger moves in the advance that
// took the trigger. Its events at time 0 fire on the first advance it moves in. Its curves give
// their values when it is entered and, each advance it moves in, before its events fire.

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/gfx/sprite.h"

namespace engine {

class Animator final : public Behaviour {
public:
    // Multiplies the clock; 0 (or below) holds every layer where it is.
    float speed = 1;
    bool useRealTime = false;

    // Adds a state to a layer (layers are made as needed, up to kMaxLayers). A layer starts in its
    // first state. A length that is not above 0, or a name the layer already has, is refused with
    // a logged error.
    void AddState(const std::string& name, float length, bool loop, int layer = 0);
    // Sprites shown in turn over one pass of the state, each for an equal share of its length, on
    // the node's SpriteRenderer. An empty list shows none.
    void SetFrames(const std::string& state, std::vector<std::shared_ptr<Sprite>> frames, int layer = 0);
    // Sends `operation` (OnMessage) to every behaviour of the node when the state passes
    // `normalizedTime` (0 its start, 1 its end): once per pass, every pass of a loop, also when one
    // advance passes several events or wraps the loop (each fires once, in time order).
    void AddEvent(const std::string& state, float normalizedTime, std::string operation, int layer = 0);
    // A value that follows the state's place in its pass: `keys` are (normalized time, value),
    // linear between them and held before the first and after the last. `apply` receives it
    // whenever the state is entered and each advance it moves in; it should only set values (an
    // animated alpha, scale or colour), not change the animator. No keys is refused with a logged
    // error.
    void AddCurve(const std::string& state, std::vector<glm::vec2> keys, std::function<void(float)> apply, int layer = 0);
    // The value of `keys` at normalized time t (as AddCurve reads them; 0 for no keys).
    static float CurveValue(const std::vector<glm::vec2>& keys, float t);
    // `from` "" means from any state. `trigger` "" makes an exit transition: taken when `from`
    // ends a pass (a state that does not loop: when it reaches its end).
    void AddTransition(const std::string& from, const std::string& to, const std::string& trigger, int layer = 0);

    // Enters the state at time 0. With restart false, a layer already in that state goes on.
    // An unknown state is refused with a logged error (the layer keeps its state).
    void Play(const std::string& state, int layer = 0, bool restart = true);

    // A set trigger waits until a transition uses it (or it is reset).
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;

    // "" when the layer has no state.
    const std::string& CurrentState(int layer = 0) const;
    bool IsInState(const std::string& name, int layer = 0) const;
    // Seconds since the state was entered (held at its length once a non-looping state ends).
    float StateTime(int layer = 0) const;
    // StateTime / length. For a loop it grows past 1: its whole part counts the passes played and
    // its fraction is the place in the current pass. A state that does not loop holds at 1.
    float NormalizedTime(int layer = 0) const;
    // The index of the sprite frame shown on the layer, -1 when its state has none.
    int CurrentFrame(int layer = 0) const;
    int LayerCount() const { return static_cast<int>(layers.size()); }

    // Advances this animator by `seconds` of its clock (speed applied); the system calls it.
    void Advance(float seconds);
    // One advance of every active animator: game-time ones by gameDt, real-time ones by realDt.
    static void UpdateAll(float gameDt, float realDt);

    static constexpr int kMaxLayers = 16;

    Animator() = default;
    ~Animator() override;

    void OnActivate() override;
    void OnDeactivate() override;

private:
    struct Event {
        float at;  // normalized
        std::shared_ptr<const std::string> operation;
    };
    struct Curve {
        std::vector<glm::vec2> keys;  // by time
        std::function<void(float)> apply;
    };
    struct State {
        std::string name;
        float length;
        bool loop;
        std::vector<Event> events;  // by time
        std::vector<std::shared_ptr<Sprite>> frames;
        std::vector<Curve> curves;
    };
    struct Transition {
        int from;  // -1: any state
        int to;
        std::string trigger;  // "": exit transition
    };
    struct Layer {
        std::vector<State> states;
        std::vector<Transition> transitions;
        int current = -1;
        double time = 0;
        bool fresh = true;      // entered and not advanced yet
        unsigned entries = 0;   // counts state entries, to notice a switch made by an event
        int frame = -1;
    };

    Layer* FindLayer(int layer);
    const Layer* FindLayer(int layer) const;
    static int FindState(const Layer& l, const std::string& name);
    // The state's index on the layer (and the layer), or -1 with a logged error naming `what`.
    int StateFor(const std::string& state, int layer, const std::string& what, Layer*& l);
    bool Running() const;
    void Enter(int layer, int state);
    bool TakeTriggerTransition(int layer);
    int ExitTarget(const Layer& l) const;
    void AdvanceLayer(int layer, double seconds);
    bool FireEvents(int layer, int state, double from, double to, bool inclusiveStart, unsigned entry);
    void ShowFrame(int layer);
    void ApplyCurves(int layer);
    void Send(const std::string& operation);

    std::vector<Layer> layers;
    std::vector<std::string> triggers;
    int registrySlot = -1;
};

}  // namespace engine
