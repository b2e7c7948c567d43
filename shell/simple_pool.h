#pragma once
// The one way short-lived objects are made and retired: each template keeps a stack of inactive
// instances; spawning activates one at a pose, despawning deactivates it. The pool never destroys
// what it made, so activation and deactivation hooks are an instance's real start and end of life.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <map>
#include <memory>
#include <vector>

#include "engine/scene/node.h"
#include "engine/data/resources.h"

class SimplePool {
public:
    static constexpr int DEFAULT_POOL_SIZE = 50;

    struct Pool {
        int nextId = 1;
        std::vector<engine::NodeRef> inactive;  // last retired on top
        engine::NodeRef lastObjectActive;
        const engine::Prefab* prefab = nullptr;

        engine::Node* Spawn(const glm::vec3& pos, const glm::quat& rot);
    };

    // Marks every instance the pool made.
    class PoolMember : public engine::Component {
    public:
        Pool* myPool = nullptr;
    };

    static void Init(const engine::Prefab* prefab, int qty);
    // The template must be set; a null one is logged and gives nullptr.
    static engine::Node* Spawn(const engine::Prefab* prefab, const glm::vec3& pos, const glm::quat& rot);
    static void Despawn(engine::Node* obj, bool _forceDespawn = false);
    static engine::Node* GetLastActiveobj(const engine::Prefab* prefab);
    static void Preload(const engine::Prefab* prefab, int qty);

    // Forgets every pool (tests; the game keeps its pools for the whole run).
    static void Reset();

private:
    static std::map<const engine::Prefab*, std::unique_ptr<Pool>>* pools;
};
