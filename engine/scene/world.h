#pragma once
// The world holds the current scene: root nodes, live behaviours, routines and the phases of a frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node.h"

namespace engine {

class RoutineScheduler;

class World {
public:
    static World& Get();
    // Frees everything and starts again empty (tests, and the end of a run).
    static void Reset();

    const std::vector<std::shared_ptr<Node>>& Roots() const { return roots; }
    // The first root of that name, active or not.
    Node* FindRoot(const std::string& name) const;

    // ---- scenes: builders registered by name; Load replaces every non-persistent root at the
    // end of the current frame (or at once when no frame is running).
    using SceneBuilder = std::function<void()>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    void LoadScene(const std::string& name);
    const std::string& ActiveSceneName() const { return activeScene; }

    // ---- the phases of a frame, in the order the frame loop calls them
    void RunStarts();       // OnStart for behaviours that have not had it
    void RunPhysicsStep();  // OnPhysicsStep, for each fixed step
    void RunUpdate();       // OnUpdate, then routines waiting for time, the next frame or a condition
    void RunLateUpdate();   // OnLateUpdate
    void RunEndOfFrame();   // routines waiting for the end of the frame, scene loads, freeing
    // After-step callbacks for engine systems (tweens, animators, physics) by phase.
    enum class Phase { BeforePhysics, Physics, AfterUpdate, AfterLateUpdate, EndOfFrame };
    int AddSystem(Phase phase, std::function<void()> fn);
    void RemoveSystem(int id);

    RoutineScheduler& Routines() { return *routines; }

    // Physics steps owed this frame, for the frame loop: accumulates game time in 0.02 s steps.
    int PhysicsStepsFor(float gameDelta);

private:
    friend class Node;
    friend class Behaviour;
    World();
    ~World();
    void AddRoot(std::shared_ptr<Node> node);
    std::shared_ptr<Node> DetachRoot(Node* node);
    void Register(Behaviour* b);
    void FreeDestroyed();
    void DoSceneLoad();
    void RunSystems(Phase phase);

    std::vector<std::shared_ptr<Node>> roots;
    std::vector<Behaviour*> behaviours;  // creation order; entries nulled when freed
    bool behavioursHaveHoles = false;
    std::vector<std::shared_ptr<Node>> pendingFree;
    std::vector<std::unique_ptr<Component>> pendingFreeComponents;
    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };
    std::vector<SceneEntry> scenes;
    std::string activeScene;
    std::string buildingScene;
    std::string pendingScene;
    bool inFrame = false;
    struct System {
        int id;
        Phase phase;
        std::function<void()> fn;
    };
    std::vector<System> systems;
    int nextSystem = 1;
    double physicsAccumulator = 0;
    std::unique_ptr<RoutineScheduler> routines;
};

}  // namespace engine
