/*
 * Owns the root nodes, scenes, systems and routines, and drives behaviours through the passes of a
 * frame. RunStarts has to reach a behaviour before the physics, update and late-update passes will
 * call it. Those passes mark the world as in a frame, which makes LoadScene wait; RunEndOfFrame
 * lifts the mark, performs the load and frees what was destroyed. Passes walk the behaviour list
 * by index, so emptied slots stay null until FreeDestroyed closes them.
 */
#include "engine/scene/world.h"

#include <algorithm>

#include "engine/scene/log.h"
#include "engine/scene/routine.h"
#include "engine/scene/time.h"

namespace engine {

namespace {
// A slow frame does not owe more physics steps than this; the rest of the time is dropped.
constexpr int kMaxPhysicsStepsPerFrame = 8;
World* gWorld = nullptr;
}  // namespace

World& World::Get() {
    if (!gWorld) gWorld = new World();
    return *gWorld;
}

// The next Get builds a fresh world. The roots are copied before the loop because hooks run by
// Destroy may change the list.
void World::Reset() {
    if (!gWorld) return;
    World* w = gWorld;
    // Destroy every root (hooks run), then free everything while the world is still reachable.
    auto roots = w->roots;
    for (auto& r : roots) Node::Destroy(r.get());
    w->FreeDestroyed();
    w->routines->Clear();
    gWorld = nullptr;
    delete w;
}

World::World() : routines(std::make_unique<RoutineScheduler>()) {}

World::~World() {
    // Nodes may still reach the world while they are freed.
    World* saved = gWorld;
    // Reset has already cleared the global pointer, so without this a call to Get during the
    // teardown would create a second world.
    gWorld = this;
    roots.clear();
    pendingFree.clear();
    pendingFreeComponents.clear();
    routines->Clear();
    gWorld = saved == this ? nullptr : saved;
}

Node* World::FindRoot(const std::string& name) const {
    for (auto& r : roots)
        if (r->name == name && !r->IsDestroyed()) return r.get();
    return nullptr;
}

void World::AddRoot(std::shared_ptr<Node> node) { roots.push_back(std::move(node)); }

std::shared_ptr<Node> World::DetachRoot(Node* node) {
    auto it = std::find_if(roots.begin(), roots.end(), [node](auto& p) { return p.get() == node; });
    if (it == roots.end()) return nullptr;
    // This copy keeps the node alive once the list lets go of it; the caller receives that
    // ownership, or nullptr if the node is no root.
    auto self = *it;
    roots.erase(it);
    return self;
}

void World::Register(Behaviour* b) {
    // The index names the behaviour's slot in the list, and FreeDestroyed rewrites it whenever
    // slots move.
    b->registryIndex = static_cast<int>(behaviours.size());
    behaviours.push_back(b);
}

void World::RegisterScene(const std::string& name, SceneBuilder builder) {
    for (auto& s : scenes)
        if (s.name == name) {
            s.builder = std::move(builder);
            return;
        }
    scenes.push_back({name, std::move(builder)});
}

bool World::HasScene(const std::string& name) const {
    return std::any_of(scenes.begin(), scenes.end(), [&](auto& s) { return s.name == name; });
}

// Inside a frame the load is only noted, and a later call in the same frame replaces the earlier
// one. Outside a frame it happens before this returns. An unknown name leaves a noted load
// untouched.
void World::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("No scene named " + Log::Escape(name));
        return;
    }
    pendingScene = name;
    if (!inFrame) DoSceneLoad();
}

void World::DoSceneLoad() {
    std::string name = std::exchange(pendingScene, std::string());
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](auto& s) { return s.name == name; });
    if (it == scenes.end()) return;
    auto current = roots;
    for (auto& r : current)
        if (!r->Persistent()) Node::Destroy(r.get());
    // The old scene's nodes leave the tree before the builder runs, so the new scene does not mix
    // with them; persistent roots stay.
    FreeDestroyed();
    activeScene = name;
    buildingScene = name;
    // Copied because the builder may call RegisterScene, which can move or replace the stored one.
    SceneBuilder builder = it->builder;
    builder();
    buildingScene.clear();
}

void World::RunStarts() {
    inFrame = true;
    // Behaviours registered by an OnStart lie beyond this count and wait for the next RunStarts.
    std::size_t count = behaviours.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours[i];
        if (b && b->activated && !b->started && !b->destroyed) {
            // Set before the call, so OnStart is not run again if this function is entered from
            // within it.
            b->started = true;
            b->OnStart();
        }
    }
}

void World::RunPhysicsStep() {
    inFrame = true;
    std::size_t count = behaviours.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours[i];
        if (b && b->activated && b->started && !b->destroyed) b->OnPhysicsStep();
    }
    RunSystems(Phase::Physics);
}

void World::RunUpdate() {
    inFrame = true;
    std::size_t count = behaviours.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours[i];
        if (b && b->activated && b->started && !b->destroyed) b->OnUpdate();
    }
    // Routines resume after every OnUpdate of this pass and before the AfterUpdate systems, so
    // both see the results of what ran ahead of them.
    routines->ResumeTimed();
    RunSystems(Phase::AfterUpdate);
}

void World::RunLateUpdate() {
    inFrame = true;
    std::size_t count = behaviours.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours[i];
        if (b && b->activated && b->started && !b->destroyed) b->OnLateUpdate();
    }
    RunSystems(Phase::AfterLateUpdate);
}

void World::RunEndOfFrame() {
    routines->ResumeEndOfFrame();
    RunSystems(Phase::EndOfFrame);
    // Cleared before the load, so the noted scene is built outside the frame. The last
    // FreeDestroyed also covers frames without a load and nodes destroyed by the builder.
    inFrame = false;
    if (!pendingScene.empty()) DoSceneLoad();
    FreeDestroyed();
}

int World::AddSystem(Phase phase, std::function<void()> fn) {
    int id = nextSystem++;
    systems.push_back({id, phase, std::move(fn)});
    return id;
}

// Only empties the slot, as RunSystems may be walking the list; it erases empty slots after its
// loop.
void World::RemoveSystem(int id) {
    for (auto& s : systems)
        if (s.id == id) s.fn = nullptr;
}

void World::RunSystems(Phase phase) {
    for (std::size_t i = 0; i < systems.size(); ++i)
        if (systems[i].phase == phase && systems[i].fn) {
            auto fn = systems[i].fn;  // a system may add or remove systems while it runs
            fn();
        }
    std::erase_if(systems, [](auto& s) { return !s.fn; });
}

// Turns game time into whole physics steps and carries the rest over. With a step of 0.02, a frame
// of 0.05 gives 2 steps and leaves 0.01; a following 0.03 makes 0.04 and gives 2 more. The small
// slack lets a step count as due despite rounding.
int World::PhysicsStepsFor(float gameDelta) {
    physicsAccumulator += gameDelta;
    const double step = Time::fixedDeltaTime();
    int steps = 0;
    while (physicsAccumulator + 1e-9 >= step && steps < kMaxPhysicsStepsPerFrame) {
        physicsAccumulator -= step;
        ++steps;
    }
    // A frame of 0.5 s at step 0.02 runs 8 steps (0.16 s) and forgets the other 0.34 s, so the
    // backlog cannot pile up over slow frames.
    if (steps == kMaxPhysicsStepsPerFrame) physicsAccumulator = 0;
    return steps;
}

void World::FreeDestroyed() {
    // Freeing a node can run destructors that queue further nodes, so each batch is moved out
    // first and the loop repeats until nothing is queued.
    while (!pendingFree.empty()) {
        auto batch = std::move(pendingFree);
        pendingFree.clear();
        for (auto& n : batch) {
            if (Node* p = n->parent) {
                std::erase_if(p->children, [&](auto& c) { return c == n; });
                n->parent = nullptr;
            } else {
                std::erase_if(roots, [&](auto& c) { return c == n; });
            }
        }
        batch.clear();  // frees the nodes (and their components) that nothing else holds
    }
    while (!pendingFreeComponents.empty()) {
        auto removed = std::move(pendingFreeComponents);
        pendingFreeComponents.clear();
        removed.clear();
    }
    // Closes the null slots once the frees are done, keeping the behaviours in order: slots A,
    // null, B become A, B, and B's index drops from 2 to 1.
    if (behavioursHaveHoles) {
        std::size_t out = 0;
        for (std::size_t i = 0; i < behaviours.size(); ++i)
            if (behaviours[i]) {
                behaviours[i]->registryIndex = static_cast<int>(out);
                behaviours[out++] = behaviours[i];
            }
        behaviours.resize(out);
        behavioursHaveHoles = false;
    }
}

}  // namespace engine
