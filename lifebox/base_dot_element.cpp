/*
 * Keeps the manager's counts in step with the activations of pooled elements, and carries out what
 * water, fire, acid and toxin do on contact. Activation records in two flags what it really did,
 * and deactivation undoes only that. A contact is sorted first by this element's own kind, then by
 * the other object's tag, and ends in a despawn through the pool or a call on the liana.
 */
#include "lifebox/base_dot_element.h"

#include "engine/physics2d/collider2d.h"
#include "engine/scene/node.h"
#include "lifebox/mirel_dust_mgr.h"
#include "shell/game_config.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/prefabs_mgr.h"
#include "shell/simple_pool.h"

using engine::Collision2D;
using engine::Node;
using Kind = DotElementType;

namespace {

// Uses find, so asking for a kind without an entry adds none; the caller gets nullptr and the
// element goes uncounted.
int* DictEntry(MirelDustMgr& mgr, Kind key) {
    auto it = mgr.dictCountElement.find(key);
    return it == mgr.dictCountElement.end() ? nullptr : &it->second;
}

}  // namespace

// Several kinds can share one counter: a Water and an Ash together add 2 to cnt_dot_element.
int* BaseDotElement::CounterOf(MirelDustMgr& mgr, DotElementType kind) {
    switch (kind) {
        case Kind::Water:
        case Kind::Stone:
        case Kind::Vapor:
        case Kind::Ash:
        case Kind::GunPowder:
        case Kind::Acid:
        case Kind::Toxic: return &mgr.cnt_dot_element;
        case Kind::Male:
        case Kind::Female:
        case Kind::Children:
        case Kind::OldHuman: return &mgr.cnt_human_element;
        case Kind::Spark: return &mgr.cnt_spark_element;
        // A seed is counted under its plant, so one limit bounds both.
        case Kind::SeedTree:
        case Kind::Tree: return DictEntry(mgr, Kind::Tree);
        case Kind::SeedGrass:
        case Kind::Grass: return DictEntry(mgr, Kind::Grass);
        case Kind::FlowerSeed:
        case Kind::Flower: return DictEntry(mgr, Kind::Flower);
        case Kind::Liana:
        // Here the seed's key holds the shared count, unlike the three plant pairs above.
        case Kind::LianaSeed: return DictEntry(mgr, Kind::LianaSeed);
        case Kind::Ladybug:
        case Kind::Bird:
        case Kind::GoldFish:
        case Kind::Bomb:
        case Kind::Dog:
        case Kind::Cat:
        case Kind::Chicken:
        case Kind::Dinosaur:
        case Kind::Shark:
        case Kind::PetFood:
        case Kind::Tiger:
        case Kind::Virus: return DictEntry(mgr, kind);
        case Kind::Fire:
        case Kind::Wood:
        case Kind::Thunder: return nullptr;
    }
    return nullptr;
}

void BaseDotElement::OnActivate() {
    // Outdates timers of earlier lives: one started in life 3 finds 4 after a respawn and does
    // nothing.
    ++life;
    if (GameMgr::instance && GameMgr::instance->gameEvents) {
        GameMgr::instance->gameEvents->onDespawnAllElement.Add(this, &BaseDotElement::DespawnThis);
        subscribed = true;
    }
    // Stays false when there is no manager or no counter, so deactivation never subtracts what was
    // not added.
    counted = false;
    if (MirelDustMgr::instance) {
        if (int* counter = CounterOf(*MirelDustMgr::instance, elementType)) {
            *counter += 1;
            counted = true;
        }
    }
}

void BaseDotElement::OnDeactivate() {
    if (subscribed && GameMgr::instance && GameMgr::instance->gameEvents)
        GameMgr::instance->gameEvents->onDespawnAllElement.Remove(this, &BaseDotElement::DespawnThis);
    subscribed = false;
    if (counted && MirelDustMgr::instance) {
        // The counter is looked up again by kind, so elementType must not change while the element
        // is active, or another counter would drop.
        if (int* counter = CounterOf(*MirelDustMgr::instance, elementType)) *counter -= 1;
    }
    counted = false;
}

void BaseDotElement::DespawnThis() { SimplePool::Despawn(node); }

engine::Routine BaseDotElement::ieDelayDespawn(float time) {
    const std::uint64_t startedIn = life;
    co_await engine::WaitSeconds{time};
    // Both tests are needed: life changes only on activation, so a despawned element not yet
    // reused still has the old number.
    if (life == startedIn && IsActiveAndEnabled()) SimplePool::Despawn(node);
}

engine::Routine BaseDotElement::ieDelayAction(float time, std::function<void()> action) {
    const std::uint64_t startedIn = life;
    co_await engine::WaitSeconds{time};
    if (life == startedIn && IsActiveAndEnabled() && action) action();
}

Node* BaseDotElement::SpawnElement(DotElementType kind, const glm::vec3& pos, const glm::quat& rot,
                                   bool parentToManager) {
    if (!GameMgr::instance || !GameMgr::instance->prefabMgr) return nullptr;
    engine::Prefab* prefab = GameMgr::instance->prefabMgr->GetDotElementPrefab(kind);
    if (!prefab) return nullptr;
    Node* spawned = SimplePool::Spawn(prefab, pos, rot);
    if (spawned && parentToManager && MirelDustMgr::instance) spawned->SetParent(MirelDustMgr::instance->node, true);
    return spawned;
}

Node* BaseDotElement::TouchedTile(const Collision2D& collision) {
    // points[0] is read only when there is a contact; otherwise the collision's own collider node
    // serves.
    if (collision.contactCount > 0 && collision.points[0].collider) return collision.points[0].collider->node;
    return collision.colliderNode;
}

LianaTileReactions* BaseDotElement::LianaOf(const Collision2D& collision) {
    return collision.node ? collision.node->GetComponent<LianaTileReactions>() : nullptr;
}

void BaseDotElement::OnCollisionEnter2D(const Collision2D& collision) {
    switch (elementType) {
        case Kind::Water: ReactAsWater(collision); break;
        case Kind::Fire:
            if (collision.tag == Tags::ElementTag_Liana)
                if (LianaTileReactions* liana = LianaOf(collision)) liana->SetTileFiring(TouchedTile(collision));
            break;
        case Kind::Acid: ReactAsAcid(collision); break;
        case Kind::Toxic:
            if (collision.tag == Tags::ElementTag_Liana)
                if (LianaTileReactions* liana = LianaOf(collision)) liana->SetTilePoison(TouchedTile(collision));
            break;
        default: break;
    }
}

// The fire branch ignores water, so the drop alone settles the meeting.
void BaseDotElement::ReactAsWater(const Collision2D& collision) {
    if (collision.tag != Tags::ElementTag_Fire || !collision.node) return;
    // Copied before the despawn, while the drop is still in place.
    const glm::vec3 at = node->Position();
    SimplePool::Despawn(collision.node);
    // Water and vapor share a counter: at exactly the limit, the drop's leaving brings it one
    // below, and the vapor may take its place.
    SimplePool::Despawn(node);
    // Tested after the water has left the count.
    if (MirelDustMgr::instance && MirelDustMgr::instance->cnt_dot_element < GameConfig::LIMIT_DOT_ELEMENT)
        SpawnElement(Kind::Vapor, at, glm::quat(1, 0, 0, 0), true);
}

void BaseDotElement::ReactAsAcid(const Collision2D& collision) {
    if (collision.tag == Tags::ElementTag_Liana) {
        Node* tile = TouchedTile(collision);
        // The liana's tag admits the contact, but the tile's own tag decides; tiles not tagged
        // wood are left alone.
        if (tile && tile->tag == Tags::ElementTag_Wood) SimplePool::Despawn(tile);
    } else if (collision.tag == Tags::ElementTag_ash && collision.node) {
        SimplePool::Despawn(collision.node);
    }
}
