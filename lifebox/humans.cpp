/*
 * Runs the lives of the box's people: limb wandering, ageing, drowning, poison, contacts, and the
 * timers of children and old people. OnCreate looks up the nodes once, while OnActivate resets the
 * per-life state, because the pool hands the same object out again. OnUpdate and the contact
 * handler then decide when a person leaves or is replaced through SpawnElement and
 * SimplePool::Despawn. Callbacks that fire later compare Life() with the value captured at their
 * start, so they do nothing in a later life.
 */
#include "lifebox/humans.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/anim/tween.h"
#include "engine/physics2d/physics2d.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "lifebox/mirel_dust_mgr.h"
#include "shell/game_config.h"
#include "shell/simple_pool.h"
#include "shell/transform_ultil.h"

using engine::Collision2D;
using engine::Node;
using engine::Random;
using Kind = DotElementType;

namespace {

const glm::quat kIdentity(1, 0, 0, 0);

// The limb target "chainIK" under the child `limb`.
Node* ChainOf(Node* root, const char* limb) {
    Node* child = root->FindChild(limb);
    return child ? TransformUltil::FindTransformRecursive(child, "chainIK") : nullptr;
}

}  // namespace

// ------------------------------------------------------------------ life

void BaseHuman::OnCreate() {
    trChainLeg1 = ChainOf(node, "Leg1");
    trChainLeg2 = ChainOf(node, "Leg2");
    trChainHand1 = ChainOf(node, "Hand1");
    trChainHand2 = ChainOf(node, "Hand2");
    m_rigibody = node->GetComponent<engine::Rigidbody2D>();
    trPointCenter = node->FindChild("pointCenter");
    go_effect_toxicosis = TransformUltil::FindTransformRecursive(node, "effectToxicosis");
}

void BaseHuman::OnActivate() {
    BaseDotElement::OnActivate();
    if (go_effect_toxicosis) go_effect_toxicosis->SetActive(false);
    RunAnim();
    isCollisionFemale = false;
    hopDrawnFor.clear();  // a new life draws its own hops, even within the step of the last one
    cntYoungTime = youngtime;
    isToxicosis = false;
    cntdown_lifetime = lifeTime + Random::Range(0.0f, kLifeSpread);
}

void BaseHuman::OnDeactivate() {
    BaseDotElement::OnDeactivate();
    // The limbs' tweens end with the node anyway; killed here so none is left for the next life
    // even when the person is spawned again before the tweens next run.
    for (Node* target : ChainTargets())
        if (target) engine::Tween::KillTarget(target);
}

// ------------------------------------------------------------------ the limbs

void BaseHuman::RunAnim() {
    for (Node* target : ChainTargets()) {
        if (!target) continue;
        // Without this kill, a second call would leave two tweens moving the same target, each
        // starting its own chain on completion.
        engine::Tween::KillTarget(target);
        ChainRandom(target);
    }
}

void BaseHuman::ChainRandom(Node* target) {
    if (!target) return;
    // Two points in a circle of radius 0.05 are at most 0.1 apart, so at speed 0.1 a leg between
    // them lasts a second at most.
    const glm::vec2 r = Random::InsideUnitCircle() * kChainRadius;
    const glm::vec3 to = defChainPos + glm::vec3(r, 0.0f);
    // Captured by value: the completion may run after this same object has been despawned and
    // spawned again, when `this` and `target` still point to live things.
    const std::uint64_t startedIn = Life();
    engine::Tween::LocalMove(target, to, kChainSpeed)
        .SetSpeedBased()
        .SetEase(engine::Ease::Linear)
        .OnComplete([this, target, startedIn] {
            // Only in the life that started it.
            if (Life() == startedIn && IsActiveAndEnabled()) ChainRandom(target);
        });
}

// ------------------------------------------------------------------ every frame

bool BaseHuman::IsInWater() const {
    const glm::vec2 at(node->Position());
    const std::uint32_t water = LayermaskMgr::maskWater();
    // Rays without a direction: point tests at their origins.
    if (engine::Physics2D::Raycast(at - glm::vec2(0, kProbeBelow), {0, 0}, kProbeBelowLength, water)) return true;
    return static_cast<bool>(engine::Physics2D::Raycast(at + glm::vec2(0, kProbeAbove), {0, 0}, kProbeAboveLength, water));
}

void BaseHuman::OnUpdate() {
    const float dt = engine::Time::deltaTime();
    // Children and old people share this update but fail the kind test; their changes come from
    // their own routines.
    if ((elementType == Kind::Male || elementType == Kind::Female) && !isToxicosis) {
        cntYoungTime -= dt;
        if (cntYoungTime < 0) {
            SpawnElement(Kind::OldHuman, node->Position(), kIdentity, true);
            SimplePool::Despawn(node);
            // The person has already gone back to the pool, so the lifetime below must not run and
            // despawn it a second time.
            return;
        }
    }
    // The two losses add up. At 60 frames a second, water takes 60 * 0.08 = 4.8 s on top of each
    // second, so a full 90 s life lasts about 90 / 5.8 = 15.5 s there.
    cntdown_lifetime -= dt;
    // The drowning is counted per frame, not per second: a paused box must not drown anyone.
    if (engine::Time::timeScale() > 0 && IsInWater()) cntdown_lifetime -= kDrownPerFrame;
    if (cntdown_lifetime < 0) SimplePool::Despawn(node);
}

// ------------------------------------------------------------------ poison

void BaseHuman::SetToxicosis() {
    // A second dose changes nothing; otherwise it could draw a new remaining life and lengthen the
    // one already running out.
    if (isToxicosis) return;
    isToxicosis = true;
    if (go_effect_toxicosis) go_effect_toxicosis->SetActive(true);
    // Poison never prolongs a life: 40 s left becomes 1 to 2 s, but 2.5 s left stays 2.5 s.
    if (cntdown_lifetime > kToxicShortensAbove) cntdown_lifetime = Random::Range(kToxicLifeMin, kToxicLifeMax);
}

// ------------------------------------------------------------------ contacts

bool BaseHuman::IsUnderFeet(const Collision2D& collision) const {
    // The count is tested before points[0] is read. A person without a pointCenter node never
    // hops.
    if (collision.contactCount < 1 || !trPointCenter) return false;
    return collision.points[0].point.y < trPointCenter->Position().y;
}

void BaseHuman::TryHop(const Hop& hop, const Collision2D& collision) {
    const std::uint64_t step = engine::Physics2D::StepCount();
    if (step != hopStep) {
        hopStep = step;
        hopDrawnFor.clear();
    }
    if (std::find(hopDrawnFor.begin(), hopDrawnFor.end(), collision.collider) != hopDrawnFor.end()) return;
    // Recorded before the roll, so a failed roll also uses up this step's draw. If each foot
    // rolled for itself, two feet landing on stone would turn the 50 % chance into 75 %.
    hopDrawnFor.push_back(collision.collider);
    if (Random::Range(0, 100) >= hop.chanceBelow || !m_rigibody) return;
    // `up` is positive in both hops, so the vector is never zero and can be normalized. It also
    // sets the steepness: at the widest, x = 2, a ground hop leans about 34 degrees from the
    // vertical and a water hop about 63.
    const glm::vec2 direction = glm::normalize(glm::vec2(Random::Range(-kHopSideways, kHopSideways), hop.up));
    m_rigibody->SetVelocity(direction * Random::Range(hop.minSpeed, hop.maxSpeed));
}

// The person leaves whether or not ash appears; a full box or an absent manager only drops the
// ash.
void BaseHuman::Burn() {
    MirelDustMgr* mgr = MirelDustMgr::instance;
    if (mgr && mgr->cnt_dot_element < GameConfig::LIMIT_DOT_ELEMENT)
        SpawnElement(Kind::Ash, node->Position(), kIdentity, true);
    SimplePool::Despawn(node);
}

void BaseHuman::Mate(Node* woman) {
    // Set before anything is spawned or despawned, so a further contact with a woman in this life
    // stops at the check in OnCollisionEnter2D.
    isCollisionFemale = true;
    // Taken before the despawns, since all three newcomers appear where the man stood.
    const glm::vec3 at = node->Position();
    SimplePool::Despawn(woman);
    SimplePool::Despawn(node);
    SpawnElement(Kind::OldHuman, at, kIdentity, false);
    SpawnElement(Kind::OldHuman, at, kIdentity, false);
    SpawnElement(Kind::Children, at, kIdentity, false);
}

void BaseHuman::OnCollisionEnter2D(const Collision2D& collision) {
    const std::string& tag = collision.tag;
    if (tag == Tags::ElementTag_Water) {
        if (IsUnderFeet(collision)) TryHop(kWaterHop, collision);
    } else if (tag == Tags::ElementTag_Fire || tag == Tags::ElementTag_Acid || tag == Tags::ElementTag_Thunder) {
        Burn();
    } else if (tag == Tags::ElementTag_Stone || tag == Tags::Tag_Boundary) {
        if (IsUnderFeet(collision)) TryHop(kGroundHop, collision);
    } else if (tag == Tags::ElementTag_Toxic || tag == Tags::ElementTag_Virus) {
        if (collision.node) SimplePool::Despawn(collision.node);
        // A virtual call: for a child or an old person it also stops the growing or dying routine.
        SetToxicosis();
    }
    // A man gone in the cases above (burnt) does not mate; nor does a woman who left already.
    if (elementType != Kind::Male || tag != Tags::ElementTag_female || isCollisionFemale || isToxicosis) return;
    // Only the man's side gets this far. The woman's own callback for the same contact fails the
    // Male test, so a couple is not replaced twice.
    if (!IsActiveAndEnabled() || !collision.node || !collision.node->ActiveInHierarchy()) return;
    Mate(collision.node);
}

// ------------------------------------------------------------------ children

void ChildrenElement::OnActivate() {
    BaseHuman::OnActivate();
    corouGrowup = StartRoutine(ieGrowUp());
}

void ChildrenElement::OnDeactivate() {
    BaseHuman::OnDeactivate();
    StopAllRoutines();
    corouGrowup = 0;
}

void ChildrenElement::SetToxicosis() {
    if (isToxicosis) return;
    BaseHuman::SetToxicosis();
    // A poisoned child must not turn into a healthy adult, so the wait is dropped and the
    // shortened lifetime ends it instead.
    if (corouGrowup) StopRoutine(corouGrowup);
    corouGrowup = 0;
}

engine::Routine ChildrenElement::ieGrowUp() {
    const std::uint64_t startedIn = Life();
    // With the defaults this waits 20 - 3 = 17 to 20 + 3 = 23 s.
    co_await engine::WaitSeconds{timeGrowUp + Random::Range(-deltaTimeGrowup, deltaTimeGrowup)};
    if (Life() != startedIn || !IsActiveAndEnabled()) co_return;
    // The draw runs from 0 to 99: 0 to 49 gives a woman, 50 to 99 a man.
    const Kind grown = Random::Range(0, 100) < 50 ? Kind::Female : Kind::Male;
    SpawnElement(grown, node->Position(), kIdentity, false);
    SimplePool::Despawn(node);
}

// ------------------------------------------------------------------ old people

void OldHumanElement::OnActivate() {
    BaseHuman::OnActivate();
    // Two clocks now run, and whichever ends first despawns the person. With the defaults this
    // routine takes 20 to 30 s and the lifetime at least 90 s, so the lifetime decides only when
    // water or poison has cut it.
    corouDied = StartRoutine(ieDelayDied());
}

void OldHumanElement::OnDeactivate() {
    BaseHuman::OnDeactivate();
    StopAllRoutines();
    corouDied = 0;
}

void OldHumanElement::SetToxicosis() {
    if (isToxicosis) return;
    BaseHuman::SetToxicosis();
    // The shortened lifetime decides from now on.
    if (corouDied) StopRoutine(corouDied);
    corouDied = 0;
}

engine::Routine OldHumanElement::ieDelayDied() {
    const std::uint64_t startedIn = Life();
    co_await engine::WaitSeconds{timeDied + Random::Range(-deltaTimeDied, deltaTimeDied)};
    if (Life() == startedIn && IsActiveAndEnabled()) SimplePool::Despawn(node);
}
