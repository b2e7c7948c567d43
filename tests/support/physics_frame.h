#pragma once
// One frame of the game loop as the frame loop runs it, with the physics steps that its game
// time owes, for tests of game code that moves and touches through 2D or 3D physics.

#include "engine/scene/time.h"
#include "engine/scene/world.h"

// Returns how many physics steps the frame made.
inline int RunPhysicsFrame(float realSeconds = 1.0f / 90.0f) {
    engine::Time::Advance(realSeconds);
    auto& w = engine::World::Get();
    w.RunStarts();
    const int steps = w.PhysicsStepsFor(engine::Time::deltaTime());
    for (int i = 0; i < steps; ++i) w.RunPhysicsStep();
    w.RunUpdate();
    w.RunLateUpdate();
    w.RunEndOfFrame();
    return steps;
}
