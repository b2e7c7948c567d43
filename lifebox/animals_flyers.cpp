/*
 * Moves the life-box's birds, ladybirds, fish and sharks through routines that look around, set
 * the body's velocity, wait a moment and decide again. Creation fetches the components, activation
 * starts the routines, and deactivation stops them and, for ladybirds and fish, clears the
 * manager's list entry. Those lists are the shared state: ladybirds and gold fish enter
 * themselves, while hunters draw targets from them. A target is kept as a reference and resolved
 * again on each pass, because it can vanish while a routine waits.
 */
#include "lifebox/animals_flyers.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/physics2d/physics2d.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "lifebox/mirel_dust_mgr.h"
#include "shell/game_config.h"
#include "shell/simple_pool.h"

using engine::Collision2D;
using engine::Node;
using engine::Random;
using engine::WaitSeconds;

namespace {

// Normalizing a vector of zero length would divide by zero and put NaN into a velocity, hence the
// threshold.
glm::vec2 Unit(glm::vec2 v) { return glm::length(v) > 0.00001f ? glm::normalize(v) : glm::vec2(0.0f); }

// An inactive node counts as gone too, so a chase ends when its target is switched off, not just
// when it is destroyed.
Node* Alive(const engine::NodeRef& ref) {
    Node* n = Node::Resolve(ref);
    return n && n->ActiveInHierarchy() ? n : nullptr;
}

// A uniformly drawn entry of a registry, or nullptr.
Node* AnyOf(const std::vector<Node*>& list) {
    if (list.empty()) return nullptr;
    // The upper bound is exclusive, so with three entries the index is 0, 1 or 2. An empty list
    // has to be turned away first.
    return list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))];
}

// A node that is not listed leaves the list unchanged; fish rely on this, since sharks and very
// young gold fish are not in it.
void RemoveFirst(std::vector<Node*>& list, Node* n) {
    auto it = std::find(list.begin(), list.end(), n);
    if (it != list.end()) list.erase(it);
}

bool SolidBetween(glm::vec2 from, glm::vec2 direction, float distance) {
    return static_cast<bool>(engine::Physics2D::Raycast(from, direction, distance, LayermaskMgr::maskSolid()));
}

// Sprites face left at scale x = 1: a way to the right (x > 0) mirrors them.
bool FacesLeftFor(float x) { return !(x > 0); }

}  // namespace

// The result is not a unit vector: its length, from 0 to 1, also scales the caller's speed. A draw
// of length 0.5 at speed 1.5 gives 0.75.
glm::vec2 FreeDirection::Draw(glm::vec2 from) {
    glm::vec2 direction{0.0f};
    for (int i = 0; i < kTries; ++i) {
        direction = Random::InsideUnitCircle();
        if (!SolidBetween(from, direction, kProbe)) break;
    }
    return direction;
}

// ------------------------------------------------------------------ birds

void BirdElement::OnCreate() {
    BaseAnimal::OnCreate();
    m_rigibody = node->GetComponent<engine::Rigidbody2D>();
}

void BirdElement::OnActivate() {
    BaseAnimal::OnActivate();
    StartRoutine(ieMoveRandom());
}

void BirdElement::OnDeactivate() {
    BaseDotElement::OnDeactivate();
    StopAllRoutines();
}

void BirdElement::SetVelocity(glm::vec2 velocity) {
    if (m_rigibody) m_rigibody->SetVelocity(velocity);
}

void BirdElement::OnCollisionEnter2D(const Collision2D& collision) {
    // True means the bird itself has left, so it must not go on to eat.
    if (ReactAsAnimal(collision)) return;
    if (collision.tag == Tags::ElementTag_ladybug && collision.node) {
        // A meal gives the bird its lifetime anew. The ladybird takes itself off listBugs when it
        // is deactivated.
        ResetLifetime();
        SimplePool::Despawn(collision.node);
    }
}

Node* BirdElement::FindTargetBug() const { return MirelDustMgr::instance ? AnyOf(MirelDustMgr::instance->listBugs) : nullptr; }

// Alternates between wandering, while no ladybird is alive behind the reference, and chasing. Both
// branches wait before the loop repeats.
engine::Routine BirdElement::ieMoveRandom() {
    glm::vec2 rdDirection{0.0f};
    engine::NodeRef trTargetBug;
    if (Node* bug = FindTargetBug()) trTargetBug = bug->Ref();
    while (true) {
        const glm::vec2 at(node->Position());
        Node* target = Alive(trTargetBug);
        if (!target) {
            trTargetBug.reset();
            // A ladybird drawn here is chased from the next pass on; the bird first wanders for
            // 0.5 to 1 second.
            if (Node* bug = FindTargetBug()) trTargetBug = bug->Ref();
            rdDirection = FreeDirection::Draw(at);
            SetFacingLeft(FacesLeftFor(rdDirection.x));
            SetVelocity(rdDirection * Random::Range(1.2f, 1.8f));
            co_await WaitSeconds{Random::Range(0.5f, 1.0f)};
            continue;
        }
        const glm::vec2 toBug = glm::vec2(target->Position()) - at;
        glm::vec2 velocity = Unit(toBug) * Random::Range(1.5f, 2.0f);
        // The ray ends at the ladybird, so solids behind it do not matter. A blocked bird swerves
        // for one step but keeps its target and tries again.
        if (SolidBetween(at, velocity, glm::length(toBug))) {
            rdDirection = FreeDirection::Draw(at);
            velocity = rdDirection * Random::Range(1.2f, 1.6f);
        }
        SetVelocity(velocity);
        SetFacingLeft(FacesLeftFor(velocity.x));
        co_await WaitSeconds{Random::Range(0.3f, 0.8f)};
    }
}

// ------------------------------------------------------------------ ladybirds

void LadyBugElement::OnCreate() {
    BaseAnimal::OnCreate();
    m_rigibody = node->GetComponent<engine::Rigidbody2D>();
}

void LadyBugElement::OnActivate() {
    BaseAnimal::OnActivate();
    StartRoutine(ieMoveRandom());
    // Entered once per activation and removed once per deactivation, so birds draw each active
    // ladybird with equal odds.
    if (MirelDustMgr::instance) MirelDustMgr::instance->listBugs.push_back(node);
}

void LadyBugElement::OnDeactivate() {
    BaseDotElement::OnDeactivate();
    StopAllRoutines();
    if (MirelDustMgr::instance) RemoveFirst(MirelDustMgr::instance->listBugs, node);
}

// Replaces the base's update instead of extending it, so the lifetime has to be counted down here.
void LadyBugElement::OnUpdate() {
    cntdown_lifetime -= engine::Time::deltaTime();
    if (cntdown_lifetime < 0) SimplePool::Despawn(node);
}

engine::Routine LadyBugElement::ieMoveRandom() {
    glm::vec2 rdDirection{0.0f};
    while (true) {
        rdDirection = FreeDirection::Draw(glm::vec2(node->Position()));
        SetFacingLeft(FacesLeftFor(rdDirection.x));
        if (m_rigibody) m_rigibody->SetVelocity(rdDirection * Random::Range(1.2f, 1.8f));
        co_await WaitSeconds{Random::Range(0.2f, 1.0f)};
    }
}

// ------------------------------------------------------------------ fish

void FishElement::OnCreate() {
    BaseAnimal::OnCreate();
    m_rigibody2d = node->GetComponent<engine::Rigidbody2D>();
    trPointRaycast = node->FindChild("pointRaycast");
    if (auto* collider = node->GetComponent<engine::Collider2D>()) offsetCollider = glm::vec3(collider->Offset(), 0.0f);
}

void FishElement::OnActivate() {
    BaseAnimal::OnActivate();
    // A food chosen in an earlier life must not steer a reused fish.
    trTargetFood.reset();
    StartRoutine(ieSwimming());
    // Sharks are never listed; the action acts only in the life it was started for.
    StartRoutine(ieDelayAction(kDelayListed, [this] {
        if (elementType == DotElementType::GoldFish && MirelDustMgr::instance)
            MirelDustMgr::instance->listGoldfishs.push_back(node);
    }));
    cntTimeInLand = lifeTimeInLand;
}

void FishElement::OnDeactivate() {
    BaseDotElement::OnDeactivate();
    // Done for every fish without checking its kind or age, as removing an unlisted node does
    // nothing.
    if (MirelDustMgr::instance) RemoveFirst(MirelDustMgr::instance->listGoldfishs, node);
    StopAllRoutines();
}

bool FishElement::ReactAsFish(const Collision2D& collision) {
    if (ReactAsAnimal(collision)) return true;
    // Only a new contact refills the time; OnUpdate counts it down in water as well.
    if (collision.tag == Tags::ElementTag_Water) cntTimeInLand = lifeTimeInLand;
    return false;
}

void FishElement::OnCollisionEnter2D(const Collision2D& collision) { ReactAsFish(collision); }

// Whichever countdown falls below zero first removes the fish. With 5 seconds on land and the last
// water contact at second 10, it goes just after second 15, if its lifetime lasts that long.
void FishElement::OnUpdate() {
    const float dt = engine::Time::deltaTime();
    cntTimeInLand -= dt;
    cntdown_lifetime -= dt;
    if (cntTimeInLand < 0 || cntdown_lifetime < 0) SimplePool::Despawn(node);
}

Node* FishElement::FindTargetFood() const { return MirelDustMgr::instance ? AnyOf(MirelDustMgr::instance->listPetFoods) : nullptr; }

void FishElement::SetVelocity(glm::vec2 velocity) {
    if (m_rigibody2d) m_rigibody2d->SetVelocity(velocity);
}

float FishElement::ChaseFactor(float height) {
    if (height < kHeightFast) return 1.8f;
    return Random::Range(1.8f, 2.2f) * height + 0.5f;
}

// Without food the fish makes single strokes or flops with rests between; with food it corrects
// its course every kChaseStep seconds.
engine::Routine FishElement::ieSwimming() {
    glm::vec2 velocityCache{0.0f};
    float deltaSlowSpeed = 0;
    while (true) {
        Node* target = Alive(trTargetFood);
        if (!target) {
            trTargetFood.reset();
            if (Node* food = FindTargetFood()) trTargetFood = food->Ref();
            const glm::vec2 from(trPointRaycast ? trPointRaycast->Position() : node->Position());
            const engine::RaycastHit2D hit =
                engine::Physics2D::Raycast(from, {0, -1}, kProbeDown, engine::Physics2D::kDefaultRaycastLayers);
            // Nothing lies within 0.03 below the fish, so there is nothing to push off from: its
            // velocity is left alone until the next look.
            if (!hit) {
                co_await WaitSeconds{Random::Range(0.5f, 2.0f)};
                continue;
            }
            const bool left = Random::Range(0, 100) < 50;
            SetFacingLeft(left);
            const float s = left ? -1.0f : 1.0f;
            // The tag is read from the body's node where there is one, since the collider may sit
            // on another node.
            Node* under = hit.rigidbody ? hit.rigidbody->node : hit.node;
            if (under && under->tag == Tags::ElementTag_Water) {
                const float y = Random::Range(-2.0f, 2.0f);
                velocityCache = Unit({s, y}) * Random::Range(1.0f, 3.0f);
            } else {
                // On anything else the fish flops upwards.
                const float x = Random::Range(-1.0f, 1.0f);
                // The fixed 3 upwards keeps the flop within about 18 degrees of vertical,
                // whichever x is drawn.
                velocityCache = Unit({x, 3.0f}) * Random::Range(0.9f, 1.5f);
            }
            // The stroke: 20 frames of the game running, fading from 0.97 to 0.40 of its speed.
            deltaSlowSpeed = kStrokeStart;
            SetVelocity(deltaSlowSpeed * velocityCache);
            // Starts at 1 because the first speed is already set: 19 fades of 0.03 take 0.97 down
            // to 0.40.
            for (int i = 1; i < kStrokeFrames; ++i) {
                // Frames in which no game time passes are not counted, so a paused game does not
                // use up the stroke.
                do co_await engine::NextFrame{};
                while (engine::Time::deltaTime() <= 0);
                deltaSlowSpeed -= kStrokeFade;
                SetVelocity(deltaSlowSpeed * velocityCache);
            }
            co_await WaitSeconds{Random::Range(0.5f, 2.0f)};
            continue;
        }
        const glm::vec2 at(node->Position()), goal(target->Position());
        const glm::vec2 toTarget = goal - at;
        if (SolidBetween(at, toTarget, glm::length(toTarget))) {
            // Repeating without a wait cannot spin: the next pass has no target, and that branch
            // waits.
            trTargetFood.reset();
            continue;
        }
        // Aims from the collider's centre, not the node's origin, so that the collider is what
        // meets the food.
        const glm::vec2 d = Unit(goal - (at + glm::vec2(offsetCollider)));
        const float l = ChaseFactor(std::abs(goal.y - at.y));
        const glm::vec2 velocity = scale_speed * l * d;
        SetVelocity(velocity);
        SetFacingLeft(velocity.x < 0);
        co_await WaitSeconds{kChaseStep};
    }
}

// ------------------------------------------------------------------ sharks

void SharkElement::OnCreate() {
    FishElement::OnCreate();
    m_animator = FirstChildAnimator();
}

void SharkElement::OnCollisionEnter2D(const Collision2D& collision) {
    // A shark that has just left must not start an attack animation.
    if (ReactAsFish(collision)) return;
    if (collision.tag == Tags::ElementTag_Water) {
        cntTimeInLand = lifeTimeInLand;
    } else if (collision.tag == Tags::ElementTag_goldfish || collision.tag == Tags::ElementTag_petFood) {
        if (m_animator) m_animator->Play(Anim_Attack, kAttackLayer);
    }
}

// Replaces the choice that ieSwimming makes. While any gold fish is listed, pet food is not
// considered, even if something solid blocks the way to the fish.
Node* SharkElement::FindTargetFood() const {
    MirelDustMgr* mgr = MirelDustMgr::instance;
    if (!mgr) return nullptr;
    if (!mgr->listGoldfishs.empty()) return AnyOf(mgr->listGoldfishs);
    return AnyOf(mgr->listPetFoods);
}
