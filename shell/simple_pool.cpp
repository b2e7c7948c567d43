/*
 * Keeps one pool per template in a shared map that is created on first use. Spawn goes through
 * Init, so a template needs no setup, then reuses a retired instance or instantiates a new one.
 * Each new instance gets a PoolMember pointing back to its pool, and Despawn follows that pointer
 * to put the object back on the right stack. Stacks hold NodeRefs, resolved on use, because scene
 * code can destroy an instance while it waits.
 */
#include "shell/simple_pool.h"

#include "engine/scene/log.h"

using engine::Node;

std::map<const engine::Prefab*, std::unique_ptr<SimplePool::Pool>>* SimplePool::pools = nullptr;

// Does nothing when the pool already exists, so the first caller's qty is the one that counts. It
// only reserves stack space; no instance is made here.
void SimplePool::Init(const engine::Prefab* prefab, int qty) {
    if (!pools) pools = new std::map<const engine::Prefab*, std::unique_ptr<Pool>>();
    if (!prefab || pools->count(prefab)) return;
    auto pool = std::make_unique<Pool>();
    pool->prefab = prefab;
    pool->inactive.reserve(static_cast<std::size_t>(qty > 0 ? qty : 0));
    (*pools)[prefab] = std::move(pool);
}

Node* SimplePool::Pool::Spawn(const glm::vec3& pos, const glm::quat& rot) {
    Node* obj = nullptr;
    // Pops until a reference still resolves; if the stack runs dry, obj stays null and a new
    // instance is made below.
    while (!inactive.empty() && !obj) {
        engine::NodeRef top = inactive.back();
        inactive.pop_back();
        obj = Node::Resolve(top);  // destroyed meanwhile by scene code: skipped
        lastObjectActive = obj ? obj->Ref() : engine::NodeRef();
    }
    if (!obj) {
        obj = engine::Resources::Instantiate(prefab, pos, rot);
        if (!obj) return nullptr;
        obj->name = prefab->name + " (" + std::to_string(nextId) + ")";
        ++nextId;
        obj->AddComponent<PoolMember>()->myPool = this;
        lastObjectActive = obj->Ref();
    }
    // Posed before activation, so activation hooks already see the new position and rotation.
    obj->SetPositionAndRotation(pos, rot);
    obj->SetActive(true);
    return obj;
}

Node* SimplePool::Spawn(const engine::Prefab* prefab, const glm::vec3& pos, const glm::quat& rot) {
    if (!prefab) {
        engine::Log::Error("SimplePool.Spawn was given no template");
        return nullptr;
    }
    Init(prefab, DEFAULT_POOL_SIZE);
    return (*pools)[prefab]->Spawn(pos, rot);
}

void SimplePool::Despawn(Node* obj, bool _forceDespawn) {
    if (!obj) return;
    auto* member = obj->GetComponent<PoolMember>();
    if (!member || !member->myPool) {
        engine::Log::Info("Object '" + engine::Log::Escape(obj->name) + "' wasn't spawned from a pool. Destroying it instead.");
        Node::Destroy(obj);
        return;
    }
    // The active check stops a second Despawn from stacking the same object twice, which would
    // hand it to two spawns. Forcing skips that check.
    if (obj->ActiveSelf() || _forceDespawn) {
        obj->SetActive(false);
        member->myPool->inactive.push_back(obj->Ref());
        // Cleared whichever instance is retired, so GetLastActiveobj gives nullptr until the next
        // spawn.
        member->myPool->lastObjectActive.reset();
    }
}

Node* SimplePool::GetLastActiveobj(const engine::Prefab* prefab) {
    if (!pools || !prefab) return nullptr;
    auto it = pools->find(prefab);
    if (it == pools->end()) return nullptr;
    return Node::Resolve(it->second->lastObjectActive);
}

void SimplePool::Preload(const engine::Prefab* prefab, int qty) {
    Init(prefab, qty);
    if (!prefab) return;
    std::vector<Node*> made;
    // All are spawned before any is retired; retiring inside this loop would make each Spawn reuse
    // the same object.
    for (int i = 0; i < qty; ++i) made.push_back(Spawn(prefab, glm::vec3(0), glm::quat(1, 0, 0, 0)));
    for (Node* n : made) Despawn(n, false);
}

void SimplePool::Reset() {
    delete pools;
    pools = nullptr;
}
