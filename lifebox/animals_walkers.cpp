/*
 * Drives the life-box's dogs, cats, chickens, dinosaurs and tigers by routines that choose a free
 * side, set a hop's velocity at short intervals and then rest. Dogs, cats and chickens run two
 * routines at once, a walk and a food search; the search stops the walk through its stored handle,
 * so that one routine at a time steers the body. Dinosaurs and tigers share one walk, filled with
 * numbers by each kind, which may end in an attack animation. The bite itself comes back from that
 * animation through a relay into CheckAttack.
 */
#include "lifebox/animals_walkers.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/physics2d/physics2d.h"
#include "engine/scene/random.h"
#include "engine/scene/world.h"
#include "lifebox/mirel_dust_mgr.h"
#include "shell/game_config.h"
#include "shell/simple_pool.h"

using engine::Node;
using engine::Random;
using engine::WaitSeconds;

namespace {

// The object a collider belongs to: its body's node, or its own node when it has none.
Node* ObjectOf(engine::Collider2D* collider) {
    // A collider on a child node thus still leads to the animal that carries the body, whose tag
    // and identity the bite compares.
    if (engine::Rigidbody2D* body = collider->AttachedRigidbody()) return body->node;
    return collider->node;
}

// Zero stands for no routine. Any other handle is checked with the scheduler, since a stored
// handle may outlive its routine.
bool IsRunning(engine::RoutineHandle handle) { return handle && engine::World::Get().Routines().IsRunning(handle); }

// A live node behind a reference: it still exists and is active.
Node* Alive(const engine::NodeRef& ref) {
    Node* n = Node::Resolve(ref);
    return n && n->ActiveInHierarchy() ? n : nullptr;
}

// The unit vector of v (the zero vector for a vector too short to have a direction).
glm::vec2 Unit(glm::vec2 v) { return glm::length(v) > 0.00001f ? glm::normalize(v) : glm::vec2(0.0f); }

}  // namespace

// ------------------------------------------------------------------ walking animals

void WalkingAnimal::OnCreate() {
    BaseAnimal::OnCreate();
    m_animator = FirstChildAnimator();
    m_rigibody2d = node->GetComponent<engine::Rigidbody2D>();
}

void WalkingAnimal::OnActivate() {
    BaseAnimal::OnActivate();
    // A reused animal starts standing: an attack or roar of its last life does not go on.
    PlayAnim(Anim_Idle);
}

void WalkingAnimal::OnDeactivate() {
    BaseDotElement::OnDeactivate();
    StopAllRoutines();
}

void WalkingAnimal::PlayAnim(const std::string& state, int layer) {
    if (m_animator) m_animator->Play(state, layer);
}

void WalkingAnimal::SetVelocity(glm::vec2 velocity) {
    if (m_rigibody2d) m_rigibody2d->SetVelocity(velocity);
}

WalkingAnimal::Sides WalkingAnimal::ProbeSides(float distance) const {
    const glm::vec2 at(node->Position());
    const std::uint32_t solid = LayermaskMgr::maskSolid();
    Sides sides;
    sides.right = static_cast<bool>(engine::Physics2D::Raycast(at, {1, 0}, distance, solid));
    sides.left = static_cast<bool>(engine::Physics2D::Raycast(at, {-1, 0}, distance, solid));
    return sides;
}

// The result names the way to go, not the blocked side: a wall on the right alone gives true,
// which is left.
std::optional<bool> WalkingAnimal::ChooseWay(float distance) {
    const Sides sides = ProbeSides(distance);
    if (sides.right && sides.left) {
        PlayAnim(Anim_Idle);
        return std::nullopt;
    }
    if (sides.right) return true;
    if (sides.left) return false;
    return Random::Range(0, 100) < 50;
}

// The up part changes the angle but not the speed. Hop(-1, 5, 2, 1.5) gives about (-1.39, 0.56),
// whose length is 1.5.
glm::vec2 WalkingAnimal::Hop(float sign, float across, float up, float speed) {
    return Unit({sign * across, up}) * speed;
}

// ------------------------------------------------------------------ dogs and cats

float Base4legAnimal::FirstWalkDelay() const { return Random::Range(2.0f, 3.0f); }

void Base4legAnimal::OnActivate() {
    WalkingAnimal::OnActivate();
    trTargetFood.reset();
    // The walk starts and its handle is stored before the food search begins, because the search
    // starts a walk of its own whenever it finds none running.
    corouMove = StartRoutine(Walk(FirstWalkDelay()));
    StartRoutine(ieFindFood());
}

void Base4legAnimal::OnDeactivate() {
    WalkingAnimal::OnDeactivate();
    // The base has stopped the routines, so the old handle must not be taken for a walk in the
    // next life.
    corouMove = 0;
}

bool Base4legAnimal::IsWalking() const { return IsRunning(corouMove); }

Node* Base4legAnimal::FindTargetFood() const {
    MirelDustMgr* mgr = MirelDustMgr::instance;
    if (!mgr || mgr->listPetFoods.empty()) return nullptr;
    return mgr->listPetFoods[static_cast<size_t>(Random::Range(0, static_cast<int>(mgr->listPetFoods.size())))];
}

engine::Routine Base4legAnimal::ieMove(float startDelay) {
    const float distanceRaycast = kDistanceRaycast, minV = kMinV, maxV = kMaxV, delaySetVeclocity = kDelaySetVelocity;
    co_await WaitSeconds{startDelay};
    while (true) {
        // An empty result means both sides are blocked; the loop stays here, standing, until one
        // opens.
        std::optional<bool> left;
        while (!(left = ChooseWay(distanceRaycast))) co_await WaitSeconds{kBlockedRecheck};
        PlayAnim(Anim_Run);
        SetFacingLeft(*left);
        const float sign = *left ? -1.0f : 1.0f;
        // The count is drawn again before every step.
        for (int i = 0; i < Random::Range(5, 10); ++i) {
            // A walk has five to nine hops: i from 0 to 4 passes any draw, and i = 9 passes none.
            const float up = Random::Range(2.0f, 5.0f);
            const float speed = Random::Range(minV, maxV);
            SetVelocity(Hop(sign, 5.0f, up, speed));
            co_await WaitSeconds{delaySetVeclocity};
        }
        PlayAnim(Anim_Idle);
        co_await WaitSeconds{Random::Range(2.0f, 3.0f)};
    }
}

// Runs for the whole active life beside the walk. A pass either steers towards a living food or
// draws a new one and makes sure the animal wanders.
engine::Routine Base4legAnimal::ieFindFood() {
    while (true) {
        if (Node* food = Alive(trTargetFood)) {
            // The walk must end before the chase sets a velocity, or both would steer the body.
            // "Run" is played only at this change, as playing it at every chase step would restart
            // it.
            if (IsWalking()) {
                PlayAnim(Anim_Run);
                StopRoutine(corouMove);
                corouMove = 0;
            }
            const glm::vec2 at(node->Position()), target(food->Position());
            const glm::vec2 toFood = target - at;
            const bool blocked =
                static_cast<bool>(engine::Physics2D::Raycast(at, toFood, glm::length(toFood), LayermaskMgr::maskSolid()));
            // Only height above the animal limits the reach: food 0.9 higher is chased, 1.2 higher
            // is dropped, and food below passes at any depth.
            if (!blocked && target.y - at.y <= kFoodReachAbove) {
                const glm::vec2 velocity = Unit(toFood) * Random::Range(chaseSpeedMin, chaseSpeedMax);
                SetVelocity(velocity);
                SetFacingLeft(velocity.x < 0);
                co_await WaitSeconds{chaseStep};
                continue;
            }
            // The next pass finds no target and reaches the wait at the end of the loop, so
            // dropping a food does not spin.
            trTargetFood.reset();
            continue;
        }
        trTargetFood.reset();
        if (Node* food = FindTargetFood()) trTargetFood = food->Ref();
        // Needed after every chase, as the walk was stopped before the food's reach was tested. A
        // food drawn just above is tried after the following wait.
        if (!IsWalking()) corouMove = StartRoutine(Walk(kRestartWalkDelay));
        co_await WaitSeconds{Random::Range(0.2f, 0.35f)};
    }
}

// ------------------------------------------------------------------ chickens

ChickenElement::ChickenElement() {
    // Set in the constructor, these replace the base's defaults that ieFindFood reads. A step of
    // 0.05 seconds corrects the course seven times as often as the 0.35 of dogs and cats.
    chaseSpeedMin = 0.8f;
    chaseSpeedMax = 1.2f;
    chaseStep = 0.05f;
}

// Each round is either a flight, at 30 in 100, or a run to and fro followed by a rest.
engine::Routine ChickenElement::ieMoveChicken(float startDelay) {
    bool isMoveLeft = false;
    int maxTurnFlipDirection = 0;
    const float delaySetVeclocityFly = kDelaySetVeclocityFly, distanceRaycast = 1.0f,
                delaySetVeclocityRun = kDelaySetVeclocityRun;
    co_await WaitSeconds{startDelay};
    while (true) {
        std::optional<bool> way;
        while (!(way = ChooseWay(distanceRaycast))) co_await WaitSeconds{kBlockedRecheck};
        isMoveLeft = *way;
        if (Random::Range(0, 100) < kFlyChancePercent) {
            PlayAnim(Anim_Fly);
            SetFacingLeft(isMoveLeft);
            const float sign = isMoveLeft ? -1.0f : 1.0f;
            // Climbing left is steeper than climbing right; the right glide is a step shorter.
            const float climbUpMin = isMoveLeft ? 3.0f : 1.0f, climbUpMax = isMoveLeft ? 5.0f : 2.0f;
            const int glideMin = isMoveLeft ? 9 : 8;
            // Eight to twelve climbing hops, 0.08 seconds apart, so the climb lasts about 0.64 to
            // 0.96 seconds.
            for (int i = 0; i < Random::Range(8, 13); ++i) {
                const float up = Random::Range(climbUpMin, climbUpMax);
                const float speed = Random::Range(1.3f, 1.6f);
                SetVelocity(Hop(sign, 1.0f, up, speed));
                co_await WaitSeconds{delaySetVeclocityFly};
            }
            // The glide is slower and flatter, and each hop is held three times as long, 0.24
            // seconds. To the left it has nine or ten hops, to the right eight to ten.
            for (int j = 0; j < Random::Range(glideMin, 11); ++j) {
                const float up = Random::Range(0.0f, 1.0f);
                const float speed = Random::Range(0.3f, 0.5f);
                SetVelocity(Hop(sign, 1.0f, up, speed));
                co_await WaitSeconds{3.0f * delaySetVeclocityFly};
            }
            // A flight is followed by a new decision at once, without "Idle" or a rest.
            continue;
        }
        // The upper bound is exclusive, so this is two or three turns.
        maxTurnFlipDirection = Random::Range(2, 4);
        PlayAnim(Anim_Run);
        // The first turn runs away from the side chosen; each later one turns back.
        for (int turn = 0; turn < maxTurnFlipDirection; ++turn) {
            isMoveLeft = !isMoveLeft;
            SetFacingLeft(isMoveLeft);
            const float sign = isMoveLeft ? -1.0f : 1.0f;
            for (int i = 0; i < Random::Range(4, 8); ++i) {
                const float up = Random::Range(1.0f, 2.0f);
                const float speed = Random::Range(1.5f, 2.0f);
                // With 35 across and at most 2 up, the run stays within about 3 degrees of level.
                SetVelocity(Hop(sign, 35.0f, up, speed));
                co_await WaitSeconds{delaySetVeclocityRun};
            }
        }
        PlayAnim(Anim_Idle);
        co_await WaitSeconds{Random::Range(0.5f, 1.5f)};
    }
}

// ------------------------------------------------------------------ dinosaurs and tigers

void BitingAnimal::OnCreate() {
    WalkingAnimal::OnCreate();
    // A point that is already assigned is kept; the child is only the fallback. Without either,
    // CheckAttack does nothing.
    if (!trPointAttack) trPointAttack = node->FindChild("pointAttack");
}

void BitingAnimal::OnActivate() {
    WalkingAnimal::OnActivate();
    StartRoutine(ieMove());
}

engine::Routine BitingAnimal::ieMove() {
    const WalkTable table = Table();
    const float distanceRaycast = kDistanceRaycast, minV = table.minV, maxV = table.maxV,
                delaySetVeclocity = kDelaySetVeclocity;
    // Equal bounds are taken as a fixed wait without a random draw; the dinosaur's is exactly 3
    // seconds.
    co_await WaitSeconds{table.firstWaitMin == table.firstWaitMax ? table.firstWaitMin
                                                                   : Random::Range(table.firstWaitMin, table.firstWaitMax)};
    while (true) {
        std::optional<bool> left;
        while (!(left = ChooseWay(distanceRaycast))) co_await WaitSeconds{kBlockedRecheck};
        // The table points to the animal's own string member, so the name stays valid for as long
        // as the animal does.
        PlayAnim(*table.moving);
        SetFacingLeft(*left);
        const float sign = *left ? -1.0f : 1.0f;
        // Walks to the left are a step longer.
        const int countMin = *left ? 5 : 4, countEnd = *left ? 10 : 8;
        // This gives five to nine hops to the left and four to seven to the right, as the end of
        // the range is exclusive.
        for (int i = 0; i < Random::Range(countMin, countEnd); ++i) {
            const float up = Random::Range(0.4f, 0.6f);
            const float speed = Random::Range(minV, maxV);
            SetVelocity(Hop(sign, 5.0f, up, speed));
            co_await WaitSeconds{delaySetVeclocity};
        }
        PlayAnim(Anim_Idle);
        co_await WaitSeconds{Random::Range(table.pauseMin, table.pauseMax)};
        // AfterPause has already started the animation. The wait gives it time to play before the
        // next walk replaces it; 0 moves on at once.
        if (const float show = AfterPause(); show > 0) co_await WaitSeconds{show};
    }
}

// Gathers everything within the bite's radius first and removes afterwards, so no node is
// despawned while the query's colliders are being read.
void BitingAnimal::CheckAttack() {
    // The call comes from an animation event, so the animal may be inactive by then.
    if (!IsActiveAndEnabled() || !trPointAttack) return;
    const glm::vec2 at(trPointAttack->Position());
    std::vector<Node*> bitten;
    for (engine::Collider2D* collider : engine::Physics2D::OverlapCircleAll(at, kBiteRadius, LayermaskMgr::maskAnimal())) {
        Node* object = ObjectOf(collider);
        // A bite never lands on the biter itself.
        if (object == node) continue;
        bitten.push_back(object);
    }
    if (bitten.empty()) return;
    // Touching anything but itself renews the biter's lifetime, even when all that was touched is
    // spared.
    ResetLifetime();
    for (size_t k = 0; k < bitten.size(); ++k) {
        Node* object = bitten[k];
        // The first entry in the query's order is bitten without a draw; the others need 0 to 9
        // out of 100. If the first is of a spared kind, the sure bite is spent on it.
        const bool lands = k == 0 || Random::Range(0, 100) <= kFurtherBiteChance;
        if (!lands || IsSpared(object->tag)) continue;
        // An object with several colliders may be gone already.
        if (object->ActiveInHierarchy()) SimplePool::Despawn(object);
    }
}

bool DinosaurElement::IsSpared(const std::string& tag) const { return tag == Tags::ElementTag_dinosaur; }

// In order: a first wait of 3 seconds, speeds from 1 to 1.5, the "Walk" state and pauses of 0.5 to
// 1 second.
BitingAnimal::WalkTable DinosaurElement::Table() const { return {3.0f, 3.0f, 1.0f, 1.5f, &Anim_Walk, 0.5f, 1.0f}; }

float DinosaurElement::AfterPause() {
    // Draws of 0 to 64 go on, which is 65 in 100. With the roar's 30 in 100, about 19.5 % of
    // pauses end in a roar, 45.5 % in a bite and 35 % in neither.
    if (Random::Range(0, 100) > kShowChance) return 0;
    PlayAnim(Random::Range(0, 100) < kRoarChance ? Anim_Roar : Anim_Attack);
    return Random::Range(1.5f, 2.5f);
}

bool TigerElement::IsSpared(const std::string& tag) const {
    return tag == Tags::ElementTag_dinosaur || tag == Tags::ElementTag_Tiger;
}

// Compared with the dinosaur, the tiger sets off sooner and moves faster, and its pause can shrink
// to nothing.
BitingAnimal::WalkTable TigerElement::Table() const { return {0.5f, 1.5f, 1.5f, 1.8f, &Anim_Run, 0.0f, 1.0f}; }

float TigerElement::AfterPause() {
    // Draws of 75 to 99 skip the attack, so three pauses in four end in one.
    if (Random::Range(0, 100) > kAttackChance) return 0;
    // Only the animation starts here; the bite lands later, when its event calls CheckAttack.
    PlayAnim(Anim_Attack);
    return Random::Range(1.5f, 2.2f);
}

// ------------------------------------------------------------------ the bite relays

void AnimEventDinosaur::AttackEvent() {
    if (dinosaurScript) dinosaurScript->CheckAttack();
}

void AnimEventDinosaur::OnMessage(std::string_view operation) {
    // Messages with any other name are ignored, so other animation events do not cause a bite.
    if (operation == kAttackEvent) AttackEvent();
}

void AnimEventTiger::AttackEvent() {
    if (tigerScript) tigerScript->CheckAttack();
}

void AnimEventTiger::OnMessage(std::string_view operation) {
    if (operation == kAttackEvent) AttackEvent();
}
