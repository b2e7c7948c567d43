#include "engine/scene/world_system.h"

namespace engine {

namespace {

// Held by the world in a system entry that no frame runs, and freed with it.
struct WorldWatch {
    explicit WorldWatch(std::shared_ptr<void> owner, bool* registered, WorldSystem::Fn worldGone)
        : owner(std::move(owner)), registered(registered), worldGone(worldGone) {}
    WorldWatch(const WorldWatch&) = delete;
    WorldWatch& operator=(const WorldWatch&) = delete;
    ~WorldWatch() {
        *registered = false;
        if (worldGone) worldGone();
    }
    std::shared_ptr<void> owner;  // keeps `registered` alive
    bool* registered;
    WorldSystem::Fn worldGone;
};

constexpr auto kNeverRunPhase = static_cast<World::Phase>(1000);

}  // namespace

WorldSystem::WorldSystem(World::Phase phase, Fn step, Fn worldGone)
    : state(std::make_shared<State>(State{phase, step, worldGone})) {}

void WorldSystem::Ensure() {
    if (state->registered) return;
    state->registered = true;
    World& world = World::Get();
    world.AddSystem(state->phase, state->step);
    world.AddSystem(kNeverRunPhase,
                    [watch = std::make_shared<WorldWatch>(state, &state->registered, state->worldGone)] {});
}

}  // namespace engine
