#pragma once
// An engine layer's step in the frame (tweens, animators, trails ...), kept by the world: added
// by the first Ensure() under each world, since World::Reset makes a new world that needs it again.
//
//   WorldSystem& System() {
//       static WorldSystem& system = *new WorldSystem(World::Phase::AfterUpdate, [] { Tween::Update(...); });
//       return system;
//   }
//   System().Ensure();   // whenever something that needs the step is made
//
// The frame's copy of a step that captures nothing allocates nothing.

#include <memory>

#include "engine/scene/world.h"

namespace engine {

class WorldSystem {
public:
    using Fn = void (*)();
    // `step` runs in `phase` every frame; `worldGone` (may be null) runs when the world that holds
    // the step is freed.
    WorldSystem(World::Phase phase, Fn step, Fn worldGone = nullptr);

    void Ensure();
    // Whether the current world has the step.
    bool Registered() const { return state->registered; }

private:
    struct State {
        World::Phase phase;
        Fn step;
        Fn worldGone;
        bool registered = false;
    };
    std::shared_ptr<State> state;  // shared with the world's entry, which may outlive this
};

}  // namespace engine
