/*
 * Gives the pooled matter dots their behaviour: how long they last, how they move and what a
 * contact or a timer turns them into. Nodes are reused, so each activation runs the base hook and
 * then draws fresh random values or starts routines, and the matching deactivation stops what
 * could outlive the dot. Most endings go through SimplePool::Despawn, often with new dots spawned
 * at the old position. The manager's counters bound some of these spawns, and its food list is
 * kept in step with the live food.
 */
#include "lifebox/matter_dots.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/tween.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/physics2d/physics2d.h"
#include "engine/scene/layers.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "lifebox/mirel_dust_mgr.h"
#include "shell/game_config.h"
#include "shell/game_mgr.h"
#include "shell/simple_pool.h"
#include "shell/sprite_mgr.h"

using engine::Collision2D;
using engine::Node;
using engine::Random;

namespace {

// The quaternion constructor takes w first, so this is no rotation.
const glm::quat kIdentity(1, 0, 0, 0);

glm::quat AboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

// Dots of one kind pass through each other (a stroke of fire or a burst of sparks would
// otherwise push itself apart). Changing the matrix refilters every shape, so only when needed.
void IgnoreBetween(const char* layerA, const char* layerB) {
    LayermaskMgr::DefineGameLayers();
    const int a = engine::Layers::NameToLayer(layerA);
    const int b = engine::Layers::NameToLayer(layerB);
    // A negative index means the name is not a known layer; the matrix is then left alone.
    if (a < 0 || b < 0) return;
    if (!engine::Physics2D::GetIgnoreLayerCollision(a, b)) engine::Physics2D::IgnoreLayerCollision(a, b);
}

}  // namespace

// ------------------------------------------------------------------ fire

void FireElement::OnCreate() { IgnoreBetween(LayermaskMgr::Layer_Fire, LayermaskMgr::Layer_Fire); }

void FireElement::OnActivate() {
    BaseDotElement::OnActivate();
    cntLifeTime = lifeTime + Random::Range(-deltaLifetime, deltaLifetime);
    // The rise is a step per frame: the random extra of up to 0.01 adds as much as 0.6 units a
    // second at 60 frames a second.
    deltaMoveup = glm::vec3(0, speed + Random::Range(0.0f, 0.01f), 0);
}

void FireElement::OnUpdate() {
    cntLifeTime -= engine::Time::deltaTime();
    // The rise is counted per frame, not per second: a paused box must not move its flames.
    if (engine::Time::timeScale() > 0) node->SetPosition(node->Position() + deltaMoveup);
    if (cntLifeTime < 0) SimplePool::Despawn(node);
}

// ------------------------------------------------------------------ vapour

void VaporElement::OnCreate() { m_rigibody2d = node->GetComponent<engine::Rigidbody2D>(); }

void VaporElement::OnActivate() {
    BaseDotElement::OnActivate();
    cntTimeCondense = timeCondense + Random::Range(-2.0f, 2.0f);
}

void VaporElement::OnUpdate() {
    cntTimeCondense -= engine::Time::deltaTime();
    // Once the time is up the vapour goes either way; with the dot count already at the limit it
    // leaves no water behind.
    if (cntTimeCondense >= 0) return;
    // The vapour itself is still counted here.
    if (MirelDustMgr::instance && MirelDustMgr::instance->cnt_dot_element < GameConfig::LIMIT_DOT_ELEMENT)
        SpawnElement(DotElementType::Water, node->Position(), kIdentity, true);
    SimplePool::Despawn(node);
}

// ------------------------------------------------------------------ sparks

void SparkElement::OnCreate() {
    m_spriteRender = node->GetComponent<engine::SpriteRenderer>();
    IgnoreBetween(LayermaskMgr::Layer_Spark, LayermaskMgr::Layer_Spark);
    IgnoreBetween(LayermaskMgr::Layer_Spark, LayermaskMgr::Layer_Fire);
}

float SparkElement::LoopAlpha(int loop) {
    // Alpha falls by 1/255 a loop and wraps: loop 0 gives 1, loop 255 gives 0, loop 256 gives 1
    // again. The second modulo is needed because % keeps the sign: 255 - 256 = -1 would otherwise
    // give a negative alpha.
    const int step = ((255 - loop) % 256 + 256) % 256;
    return static_cast<float>(step) / 255.0f;
}

void SparkElement::OnActivate() {
    BaseDotElement::OnActivate();
    cntAnimLoop = 0;
    // A tween left from an earlier life would write its colours over those of the new chain.
    if (m_spriteRender) engine::Tween::KillTarget(m_spriteRender);
    AnimColorLoop();
    StartRoutine(ieDelayDespawn(lifeTime + Random::Range(-0.5f, 0.5f)));
    // The spark flies along its own right axis, so the rotation it has at activation sets its
    // course: 90 degrees about z sends it straight up.
    if (auto* body = node->GetComponent<engine::Rigidbody2D>())
        body->SetVelocity(glm::vec2(node->Right()) * Random::Range(8.0f, 10.0f));
}

void SparkElement::AnimColorLoop() {
    cntAnimLoop += 1;
    const float r = static_cast<float>(Random::Range(0, 256)) / 255.0f;
    const float g = static_cast<float>(Random::Range(0, 256)) / 255.0f;
    const float b = static_cast<float>(Random::Range(0, 256)) / 255.0f;
    if (!m_spriteRender) return;
    engine::SpriteRenderer* renderer = m_spriteRender;
    // The chain goes on only in the life that started it. Otherwise a late completion on a reused
    // spark would run a second chain beside the new one.
    const std::uint64_t startedIn = Life();
    engine::Tween::ColorTo([renderer] { return renderer->color; },
                           [renderer](const engine::Color& c) { renderer->color = c; },
                           engine::Color(r, g, b, LoopAlpha(cntAnimLoop)), kColourStepSeconds)
        .SetEase(engine::Ease::Linear)
        .SetTarget(renderer)
        .SetLink(node)
        .OnComplete([this, startedIn] {
            if (Life() == startedIn && IsActiveAndEnabled()) AnimColorLoop();
        });
}

void SparkElement::OnDeactivate() {
    BaseDotElement::OnDeactivate();
    StopAllRoutines();
    if (m_spriteRender) engine::Tween::KillTarget(m_spriteRender);
}

// ------------------------------------------------------------------ bombs

void BombElement::OnActivate() {
    BaseDotElement::OnActivate();
    StartRoutine(ieCheckInGround());
    auto* body = node->GetComponent<engine::Rigidbody2D>();
    // The upper bound is exclusive for integers, so the spin is 200 to 299 degrees a second; a
    // negative value turns clockwise.
    const int a = Random::Range(200, 300);
    const bool clockwise = Random::Range(0, 100) >= 50;
    if (body) {
        body->SetAngularVelocity(static_cast<float>(clockwise ? -a : a));
        // Clears any speed the pooled body kept from its last life, so the bomb starts its fall
        // from rest.
        body->SetVelocity(glm::vec2(0.0f));
    }
}

engine::Routine BombElement::ieCheckInGround() {
    co_await engine::WaitSeconds{Random::Range(3.0f, 5.0f)};
    // Copied before the bomb returns to the pool, since the blast and its sparks still need the
    // place. No wait may be added after the despawn: OnDeactivate stops this routine, so the rest
    // has to run in one go.
    const glm::vec3 at = node->Position();
    // Gone before the blast looks around, so the bomb is not among what it finds.
    SimplePool::Despawn(node);
    for (engine::Collider2D* hit : engine::Physics2D::OverlapCircleAll(glm::vec2(at), kBlastRadius, LayermaskMgr::maskElement())) {
        if (!hit || !hit->node) continue;
        Node* object = hit->node;
        // A tree is set alight and stays in the scene; anything else the element mask finds in the
        // radius is removed.
        if (object->tag == Tags::ElementTag_tree) {
            if (auto* tree = object->GetComponent<TreeFiring>()) tree->StartFiring();
        } else {
            SimplePool::Despawn(object);
        }
    }
    // Spawned after the blast, so none of them is caught in it; not bounded by the spark limit.
    for (int k = 0; k < kBlastSparks; ++k) SpawnElement(DotElementType::Spark, at, AboutZ(18.0f * static_cast<float>(k)), false);
}

void BombElement::OnDeactivate() {
    BaseDotElement::OnDeactivate();
    // Stops the fuse too, so a bomb removed before its 3 to 5 seconds are over does not explode.
    StopAllRoutines();
}

// ------------------------------------------------------------------ gunpowder

int GunpowderElement::BurstSparkCount(int sparksAlive) {
    if (sparksAlive >= GameConfig::LIMIT_SPARK_ELEMENT) return 0;
    // The more sparks are alive, the smaller the burst, by one for each full ten: 0 to 9 alive
    // give 12, 45 give 12 - 4 = 8.
    return 12 - std::max(sparksAlive, 0) / 10;
}

void GunpowderElement::OnCollisionEnter2D(const Collision2D& collision) {
    BaseDotElement::OnCollisionEnter2D(collision);
    // If the base handler has already taken this grain out of play, it must not burst as well.
    if (!IsActiveAndEnabled()) return;
    const bool fire = collision.tag == Tags::ElementTag_Fire;
    if (!fire && collision.tag != Tags::ElementTag_Thunder) return;
    // Read before anything is spawned, so the burst does not count its own sparks; without a
    // manager it has the full 12.
    const int sparks = MirelDustMgr::instance ? MirelDustMgr::instance->cnt_spark_element : 0;
    const glm::vec3 at = node->Position();
    SimplePool::Despawn(node);
    // The fire is spent; a thunder stays.
    if (fire && collision.node) SimplePool::Despawn(collision.node);
    // The sparks share the full circle evenly: 8 of them leave 45 degrees apart. With n at 0 the
    // loop body never runs, so the division by n is not reached.
    const int n = BurstSparkCount(sparks);
    for (int k = 0; k < n; ++k)
        SpawnElement(DotElementType::Spark, at, AboutZ(360.0f / static_cast<float>(n) * static_cast<float>(k)), false);
}

// ------------------------------------------------------------------ pet food

void BaseFoodElement::OnActivate() {
    BaseDotElement::OnActivate();
    // The list holds plain node pointers, so an entry must not outlast the food's active life;
    // OnDeactivate takes it out again.
    StartRoutine(ieDelayAction(kDelayListed, [this] {
        if (MirelDustMgr::instance) MirelDustMgr::instance->listPetFoods.push_back(node);
    }));
}

void BaseFoodElement::OnDeactivate() {
    BaseDotElement::OnDeactivate();
    // Stopped first, so food removed within its first second is never listed.
    StopAllRoutines();
    if (!MirelDustMgr::instance) return;
    auto& foods = MirelDustMgr::instance->listPetFoods;
    auto it = std::find(foods.begin(), foods.end(), node);
    // Food that went before its delay ran out has no entry, and there is nothing to erase.
    if (it != foods.end()) foods.erase(it);
}

// ------------------------------------------------------------------ thunder

void ThunderElement::OnActivate() {
    BaseDotElement::OnActivate();
    auto* renderer = node->GetComponent<engine::SpriteRenderer>();
    // Without a renderer or any bolt pictures the thunder keeps the sprite it has.
    if (!renderer || !GameMgr::instance || !GameMgr::instance->spriteMgr) return;
    const auto& bolts = GameMgr::instance->spriteMgr->spriteThunders;
    if (bolts.empty()) return;
    // The upper bound is exclusive, so the index stays inside the list; the empty check above
    // keeps the range from being empty.
    renderer->sprite = bolts[static_cast<std::size_t>(Random::Range(0, static_cast<int>(bolts.size())))];
}

void ThunderElement::OnCollisionEnter2D(const Collision2D& collision) {
    if (collision.tag == Tags::ElementTag_Liana)
        if (LianaTileReactions* liana = LianaOf(collision)) liana->SetTileFiring(TouchedTile(collision));
}

// ------------------------------------------------------------------ viruses

void VirusElement::OnCreate() { m_rigibody = node->GetComponent<engine::Rigidbody2D>(); }

void VirusElement::OnActivate() {
    BaseDotElement::OnActivate();
    StartRoutine(ieMoveRandom());
}

// Picks a new random velocity, at most kSpeed long, every 0.1 to 0.2 seconds, which makes the
// virus jitter. The loop has no end of its own: the wait hands control back to the engine, and
// StopAllRoutines in OnDeactivate ends it.
engine::Routine VirusElement::ieMoveRandom() {
    while (true) {
        const glm::vec2 velocity = Random::InsideUnitCircle() * kSpeed;
        if (m_rigibody) m_rigibody->SetVelocity(velocity);
        co_await engine::WaitSeconds{Random::Range(0.1f, 0.2f)};
    }
}

void VirusElement::OnDeactivate() {
    BaseDotElement::OnDeactivate();
    StopAllRoutines();
}

void VirusElement::OnCollisionEnter2D(const Collision2D& collision) {
    // Fire and acid remove the virus, while a liana contact poisons just the touched tile and
    // leaves the virus alive to infect more.
    if (collision.tag == Tags::ElementTag_Fire || collision.tag == Tags::ElementTag_Acid) {
        SimplePool::Despawn(node);
    } else if (collision.tag == Tags::ElementTag_Liana) {
        if (LianaTileReactions* liana = LianaOf(collision)) liana->SetTilePoison(TouchedTile(collision));
    }
}
