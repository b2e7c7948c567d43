#pragma once
// Components hang on nodes. Behaviours are the components with hooks: the game's classes.

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class Node;
class Routine;

// Handle of a running routine; 0 is "none".
using RoutineHandle = std::uint64_t;

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The node this component hangs on; set before OnAttach and never changed.
    Node* node = nullptr;

    // Called right after the component is added to its node (renderers register here).
    virtual void OnAttach() {}
    // Called right before the component is freed (with its node or on its own), or when it is
    // removed from its node.
    virtual void OnDetach() {}
    // Called after its node, or an ancestor of it, was moved under another parent.
    virtual void OnParentChanged() {}

    bool IsBehaviour() const { return isBehaviour; }

protected:
    bool isBehaviour = false;
};

// A behaviour receives the hooks, in this order over its life:
//   OnCreate      once, the first time its node is active in the tree (or at once if it already is)
//   OnActivate    each time it becomes active in the tree (after OnCreate the first time)
//   OnStart       once, before the first per-frame hook it receives
//   OnUpdate      every frame, OnLateUpdate after all per-frame hooks, OnPhysicsStep each physics step
//   OnDeactivate  each time it stops being active (when its node is deactivated its routines stop first)
//   OnDestroyed   once, when it is destroyed (after OnDeactivate if it was active)
class Behaviour : public Component {
public:
    Behaviour() { isBehaviour = true; }
    ~Behaviour() override;

    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnPhysicsStep() {}
    virtual void OnDestroyed() {}
    // A named operation sent to the node's behaviours (animation events, relays). Behaviours that
    // answer to a name override this; the rest ignore it.
    virtual void OnMessage(std::string_view operation) { (void)operation; }

    // Switching a behaviour off runs OnDeactivate when it was active (its routines go on, as they
    // belong to the node's life); switching it on again runs OnActivate when its node is active.
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled and its node active in the tree, with OnActivate delivered.
    bool IsActiveAndEnabled() const { return activated; }

    // Starts a routine owned by this behaviour. It runs at once up to its first wait.
    // A behaviour that is not active cannot start routines: the routine is dropped and 0 returned.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

private:
    friend class Node;
    friend class World;
    bool enabled = true;
    bool created = false;
    bool activated = false;
    bool started = false;
    bool destroyed = false;
    int registryIndex = -1;
};

}  // namespace engine
