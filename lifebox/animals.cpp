/*
 * Runs an animal's life from activation to its return to the pool. Activation draws a fresh
 * countdown, each update shortens it, and contacts can refill it, cut it short or end it at once.
 * The countdown and the poisoned flag are shared by all these paths. The functions that may
 * despawn the animal return true when they did, so that a caller stops there.
 */
#include "lifebox/animals.h"

#include "engine/anim/animator.h"
#include "engine/physics2d/physics2d.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "lifebox/mirel_dust_mgr.h"
#include "shell/game_config.h"
#include "shell/simple_pool.h"
#include "shell/transform_ultil.h"

using engine::Collision2D;
using engine::Random;

namespace {

// Must equal the name the templates give the bubbles' node.
constexpr const char* kEffectToxicosis = "effectToxicosis";

}  // namespace

void BaseAnimal::OnCreate() {
    go_effect_toxicosis = TransformUltil::FindTransformRecursive(node, kEffectToxicosis);
}

void BaseAnimal::OnActivate() {
    // Pooled animals are used again, so poison and bubbles from an earlier life are cleared here.
    // A lifeTime of 70 gives a countdown between 68 and 72.
    BaseDotElement::OnActivate();
    isToxicosis = false;
    cntdown_lifetime = lifeTime + Random::Range(-kLifeSpreadActivation, kLifeSpreadActivation);
    if (go_effect_toxicosis) go_effect_toxicosis->SetActive(false);
}

void BaseAnimal::ResetLifetime() {
    // Keeps the short countdown of a poisoned animal from being replaced.
    if (isToxicosis) return;
    cntdown_lifetime = lifeTime + Random::Range(-kLifeSpreadReset, kLifeSpreadReset);
}

bool BaseAnimal::IsInWater() const { return WaterAround(glm::vec2(node->Position())); }

bool BaseAnimal::WaterAround(glm::vec2 at) {
    // The lower point is tested first; the upper one matters only when that finds no water.
    const std::uint32_t water = LayermaskMgr::maskWater();
    // Rays without a direction: point tests at their origins.
    if (engine::Physics2D::Raycast(at - glm::vec2(0, kProbeBelow), {0, 0}, kProbeBelowLength, water)) return true;
    return static_cast<bool>(engine::Physics2D::Raycast(at + glm::vec2(0, kProbeAbove), {0, 0}, kProbeAboveLength, water));
}

bool BaseAnimal::CountDownLifetime() {
    // The drowning is counted per frame, not per second: a paused box must not drown anyone.
    if (engine::Time::timeScale() > 0 && IsInWater()) cntdown_lifetime -= kDrownPerFrame;
    cntdown_lifetime -= engine::Time::deltaTime();
    if (cntdown_lifetime < 0) {
        SimplePool::Despawn(node);
        return true;
    }
    return false;
}

void BaseAnimal::OnUpdate() { CountDownLifetime(); }

void BaseAnimal::OnCollisionEnter2D(const Collision2D& collision) { ReactAsAnimal(collision); }

bool BaseAnimal::ReactAsAnimal(const Collision2D& collision) {
    const std::string& tag = collision.tag;
    if (tag == Tags::ElementTag_petFood) {
        // A meal gives the whole lifetime back, poisoned or not.
        cntdown_lifetime = lifeTime;
        if (collision.node) SimplePool::Despawn(collision.node);
        return false;
    }
    if (tag == Tags::ElementTag_Fire || tag == Tags::ElementTag_Acid || tag == Tags::ElementTag_Thunder) {
        // The ash is placed before the despawn, while the node still stands where the animal died.
        // Without a manager or at the dot limit the animal leaves no ash.
        MirelDustMgr* mgr = MirelDustMgr::instance;
        if (mgr && mgr->cnt_dot_element < GameConfig::LIMIT_DOT_ELEMENT)
            SpawnElement(DotElementType::Ash, node->Position(), glm::quat(1, 0, 0, 0), true);
        SimplePool::Despawn(node);
        return true;
    }
    if (tag == Tags::ElementTag_Toxic || tag == Tags::ElementTag_Virus) {
        // The poison dot is used up even when the animal is already poisoned.
        if (collision.node) SimplePool::Despawn(collision.node);
        if (!isToxicosis) {
            if (go_effect_toxicosis) go_effect_toxicosis->SetActive(true);
            isToxicosis = true;
            cntdown_lifetime = Random::Range(kToxicLifeMin, kToxicLifeMax);
        }
    }
    return false;
}

// Scaling the root mirrors its children too: an attack point at x = -0.26 moves to +0.26.
void BaseAnimal::SetFacingLeft(bool left) { node->SetLocalScale({left ? 1.0f : -1.0f, 1.0f, 1.0f}); }

bool BaseAnimal::FacingLeft() const { return node->LocalScale().x > 0; }

// Relies on the templates creating the sprite's node before any other child.
engine::Animator* BaseAnimal::FirstChildAnimator() const {
    engine::Node* first = node->GetChild(0);
    return first ? first->GetComponent<engine::Animator>() : nullptr;
}
