/*
 * Turns touches into life and death for seeds, grass, flowers and trees: the tag of whatever hits
 * them decides whether they drink, catch fire, corrode or take ground. A seed counts water drops
 * and then gives way to the plant of its kind, which counts drops of its own to grow. Acid and
 * toxic matter put grass and trees on a delayed despawn, while fire starts one shared coroutine
 * that sheds flames and ash until the plant is gone. Plants leave through SimplePool, so
 * OnActivate has to bring counters, flags, routine handles, colour and size back to their starting
 * values.
 */
#include "lifebox/plants.h"

#include <algorithm>

#include "engine/gfx/sprite_renderer.h"
#include "engine/physics2d/physics2d.h"
#include "engine/scene/layers.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "lifebox/mirel_dust_mgr.h"
#include "shell/game_config.h"
#include "shell/game_mgr.h"
#include "shell/simple_pool.h"
#include "shell/sprite_mgr.h"
#include "shell/transform_ultil.h"

using engine::Collision2D;
using engine::Node;
using engine::Random;
using Kind = DotElementType;

namespace {

const glm::quat kIdentity(1, 0, 0, 0);
// These names must match the children built by the plant templates. The helpers that take such a
// child (Show, ShowSpriteFrom, Tick) accept null, so a wrong name makes its part vanish without an
// error.
constexpr const char* kChildSprite = "sprite";
constexpr const char* kChildFirePoints = "trContainFirePoint";
constexpr const char* kChildBlossom = "flower";
constexpr const char* kChildStages = "contain";
constexpr const char* kEffectToxicosis = "effectToxicosis";
constexpr const char* kEffectErode = "effectErode";

// A burning plant darkens towards this as its time runs out.
constexpr engine::Color kCharred{0.3f, 0.22f, 0.18f, 1.0f};

bool MatterHasRoom() {
    // Without a manager this is false too, so no ash appears then. In this code only ash asks for
    // room; flames and sprouting plants are spawned without the check.
    return MirelDustMgr::instance && MirelDustMgr::instance->cnt_dot_element < GameConfig::LIMIT_DOT_ELEMENT;
}

// Every sprite of the plant (hidden stages and effects too) takes `colour`.
void Tint(Node* plant, const engine::Color& colour) {
    for (engine::SpriteRenderer* r : plant->GetComponentsInChildren<engine::SpriteRenderer>(true)) r->color = colour;
}

// Gives the target a random picture from the list that `pick` returns. `pick` is a function so
// that the list is reached only after the managers are known to exist. If anything is missing or
// the list is empty, the old picture stays.
void ShowSpriteFrom(Node* target, const SpriteMgr::Sprites* (*pick)(const SpriteMgr&)) {
    if (!target || !GameMgr::instance || !GameMgr::instance->spriteMgr) return;
    auto* renderer = target->GetComponent<engine::SpriteRenderer>();
    const SpriteMgr::Sprites* sprites = pick(*GameMgr::instance->spriteMgr);
    if (!renderer || !sprites || sprites->empty()) return;
    renderer->sprite = (*sprites)[static_cast<std::size_t>(Random::Range(0, static_cast<int>(sprites->size())))];
}

const SpriteMgr::Sprites* Stems(const SpriteMgr& s) { return &s.spriteBodyFlowers; }
const SpriteMgr::Sprites* Blossoms(const SpriteMgr& s) { return &s.spriteFlowers; }
const SpriteMgr::Sprites* Tufts(const SpriteMgr& s) { return &s.spriteGrassElements; }

// Goes in a straight line from the starting scale to full size: from 0.5, 4 drops of 8 give 0.5 +
// 0.5 * 0.5 = 0.75. Drops beyond `needed` change nothing, and a `needed` of zero or less means
// full size at once.
glm::vec3 GrownScale(const glm::vec3& from, int count, int needed) {
    const float t = needed > 0 ? std::min(1.0f, static_cast<float>(count) / static_cast<float>(needed)) : 1.0f;
    return from + (glm::vec3(1.0f) - from) * t;
}

// These casts are unchecked, so each function may only be handed to Run together with a plant of
// its own class.
Node* FirePointsOfFlower(BaseDotElement* plant) { return static_cast<FlowerElement*>(plant)->trContainFirePoint; }
Node* FirePointsOfGrass(BaseDotElement* plant) { return static_cast<GrassElement*>(plant)->trContainFirePoint; }
Node* FirePointsOfTree(BaseDotElement* plant) { return static_cast<TreeElement*>(plant)->FlamePoints(); }

void Show(Node* n, bool on) {
    if (n) n->SetActive(on);
}

}  // namespace

void LetCreaturesPassPlants() {
    LayermaskMgr::DefineGameLayers();
    const int plants = engine::Layers::NameToLayer(LayermaskMgr::Layer_Tree);
    for (const char* name : {LayermaskMgr::Layer_Human, LayermaskMgr::Layer_Animal, LayermaskMgr::Layer_Flying}) {
        const int creatures = engine::Layers::NameToLayer(name);
        // An index below zero is no usable layer, so that pair is skipped before it reaches the
        // collision matrix.
        if (plants < 0 || creatures < 0) continue;
        // Changing the matrix refilters every shape, so only when it is not so already.
        if (!engine::Physics2D::GetIgnoreLayerCollision(plants, creatures)) engine::Physics2D::IgnoreLayerCollision(plants, creatures);
    }
}

// ------------------------------------------------------------------ burning

void PlantBurning::Tick(const Node* points, int flameBelow, bool parentToManager) {
    if (!points) return;
    for (int i = 0; i < points->ChildCount(); ++i) {
        const glm::vec3 at = points->GetChild(i)->Position();
        // The roll is one of 0 to 99, so `flameBelow` is the chance in percent for each point on
        // each tick. With four points and a value of 25, one flame per tick is the average.
        if (Random::Range(0, 100) < flameBelow) {
            const glm::vec2 jitter = Random::InsideUnitCircle() * kFlameJitter;
            BaseDotElement::SpawnElement(Kind::Fire, {glm::vec2(at) + jitter, 0.0f}, kIdentity, parentToManager);
        }
        // Rolled before the room is looked at, so a full box does not change what burns next.
        if (Random::Range(0, 100) == kAshChanceEqual && MatterHasRoom())
            BaseDotElement::SpawnElement(Kind::Ash, {glm::vec2(at), 0.0f}, kIdentity, parentToManager);
    }
}

// `cntDelayfiring` points into the plant itself and is read again after each wait, so the plant
// must outlive the routine, and only one such routine may run on a plant at a time.
engine::Routine PlantBurning::Run(BaseDotElement* plant, float* cntDelayfiring, float timeFire, Node* (*flamePoints)(BaseDotElement*),
                                  int flameBelow, bool parentToManager) {
    *cntDelayfiring = timeFire + Random::Range(-kTimeSpread, kTimeSpread);
    // Kept to at least one tick because the tint below divides by it, and a short `timeFire` less
    // the random spread could come to zero or less.
    const float total = std::max(*cntDelayfiring, kTickSeconds);
    while (true) {
        // The points are asked for on each tick, not once, so a tree burns at the points of the
        // stage it is in.
        Tick(flamePoints(plant), flameBelow, parentToManager);
        // The share of time used up sets the darkness: with a total of 5 and 2 seconds left, 1 -
        // 2/5 puts the colour 0.6 of the way to charred.
        Tint(plant->node, engine::Color::Lerp(engine::Color::White(), kCharred, 1.0f - *cntDelayfiring / total));
        co_await engine::WaitSeconds{kTickSeconds};
        *cntDelayfiring -= kTickSeconds;
        // The test is strict, so a countdown that lands exactly on zero burns for one more tick.
        if (*cntDelayfiring < 0) {
            SimplePool::Despawn(plant->node);
            // Ends here so that no further tick works on a node already handed back to the pool.
            co_return;
        }
    }
}

// ------------------------------------------------------------------ seeds

DotElementType BaseSeedElement::PlantOf(DotElementType seed) {
    switch (seed) {
        case Kind::SeedTree: return Kind::Tree;
        case Kind::SeedGrass: return Kind::Grass;
        case Kind::FlowerSeed: return Kind::Flower;
        case Kind::LianaSeed: return Kind::Liana;
        // A kind that is no seed comes back unchanged, which Sprout reads as having no plant to
        // spawn.
        default: return seed;
    }
}

void BaseSeedElement::OnCreate() { LetCreaturesPassPlants(); }

void BaseSeedElement::OnActivate() {
    BaseDotElement::OnActivate();
    cntWater = 0;
    isTriggerPlatform = false;
}

void BaseSeedElement::OnDeactivate() {
    BaseDotElement::OnDeactivate();
    cntWater = 0;
    isTriggerPlatform = false;
}

void BaseSeedElement::Sprout() {
    // Position and kind are copied before the despawn, since the node belongs to the pool
    // afterwards. The plant grows from this very point, so the seed's origin decides where it
    // stands.
    const glm::vec3 at = node->Position();
    const Kind plant = PlantOf(elementType);
    // Gone first, so the plant takes the seed's place in the count.
    SimplePool::Despawn(node);
    if (plant != elementType) SpawnElement(plant, at, kIdentity, false);
}

void BaseSeedElement::OnCollisionEnter2D(const Collision2D& collision) {
    const std::string& tag = collision.tag;
    if (tag == Tags::ElementTag_Water) {
        if (collision.node) SimplePool::Despawn(collision.node);
        cntWater += 1;
        // Water taken in mid-air counts; the seed sprouts on the first drop once it has found ground.
        if (cntWater >= totalWaterNeedGrow && isTriggerPlatform) Sprout();
    } else if (tag == Tags::ElementTag_Fire) {
        // The position is read first for the same reason as in Sprout. The seed is lost in any
        // case; ash takes its place only if there is room.
        const glm::vec3 at = node->Position();
        SimplePool::Despawn(node);
        if (MatterHasRoom()) SpawnElement(Kind::Ash, at, kIdentity, true);
    } else if (tag == Tags::ElementTag_Stone || tag == Tags::Tag_Boundary) {
        // Landing alone does not sprout a seed that has already drunk enough: one that needs 8 and
        // took 10 in the air waits for the 11th drop. The flag is not cleared when contact ends,
        // so a seed that bounces still counts as grounded.
        isTriggerPlatform = true;
    } else if (tag == Tags::ElementTag_Acid || tag == Tags::ElementTag_Toxic) {
        // Unlike the plants, a seed dies at once, and the drop that killed it is not used up here.
        SimplePool::Despawn(node);
    }
}

// ------------------------------------------------------------------ grass and trees

void BasePlantElement::OnCreate() {
    LetCreaturesPassPlants();
    effect_toxicosis = TransformUltil::FindTransformRecursive(node, kEffectToxicosis);
    effect_erode = TransformUltil::FindTransformRecursive(node, kEffectErode);
}

void BasePlantElement::OnActivate() {
    BaseDotElement::OnActivate();
    Show(effect_toxicosis, false);
    Show(effect_erode, false);
    isToxicosis = false;
    isErode = false;
    isFiring = false;
    // Zero stands for "no routine" in these handles.
    corouDespawn = 0;
    // Takes off the charring that a fire in the node's previous life may have left.
    Tint(node, engine::Color::White());
}

void BasePlantElement::OnDeactivate() {
    BaseDotElement::OnDeactivate();
    if (corouDespawn) StopRoutine(corouDespawn);
    corouDespawn = 0;
}

void BasePlantElement::ScheduleDespawn() {
    // A second affliction replaces the first one's countdown with a newly drawn delay, so the two
    // never run side by side. The flags let each affliction schedule only once per activation.
    if (corouDespawn) StopRoutine(corouDespawn);
    corouDespawn = StartRoutine(ieDelayDespawn(Random::Range(kDespawnMin, kDespawnMax)));
}

void BasePlantElement::OnCollisionEnter2D(const Collision2D& collision) {
    if (collision.tag == Tags::ElementTag_Acid) {
        // The drop is used up even when the plant already carries the mark; only the first one
        // starts the countdown.
        if (collision.node) SimplePool::Despawn(collision.node);
        if (!isErode) {
            Show(effect_erode, true);
            isErode = true;
            ScheduleDespawn();
        }
    } else if (collision.tag == Tags::ElementTag_Toxic) {
        if (collision.node) SimplePool::Despawn(collision.node);
        if (!isToxicosis) {
            Show(effect_toxicosis, true);
            isToxicosis = true;
            ScheduleDespawn();
        }
    }
}

// ------------------------------------------------------------------ flowers

void FlowerElement::OnCreate() {
    LetCreaturesPassPlants();
    trContainFirePoint = node->FindChild(kChildFirePoints);
    trSpriteFlower = TransformUltil::FindTransformRecursive(node, kChildBlossom);
}

void FlowerElement::OnActivate() {
    BaseDotElement::OnActivate();
    cntWaterAttracted = 0;
    cntWaterAttractBloom = 0;
    isFiring = false;
    corouDelayDestroy = 0;
    Tint(node, engine::Color::White());
    ShowSpriteFrom(node->FindChild(kChildSprite), Stems);
    ShowSpriteFrom(trSpriteFlower, Blossoms);
    node->SetLocalScale(defaultScale);
    // The blossom sits under the scaled root, so the two scales multiply. With a default of 0.5 it
    // starts at 0.25 of its full size, reaches 0.5 when the stem is grown and 1 in full bloom.
    if (trSpriteFlower) trSpriteFlower->SetLocalScale(defaultScale);
}

void FlowerElement::OnDeactivate() {
    BaseDotElement::OnDeactivate();
    // Ends a running fire as well; otherwise its countdown could despawn the node after it had
    // been reused.
    StopAllRoutines();
    corouDelayDestroy = 0;
    isFiring = false;
}

void FlowerElement::StartBurning() {
    // While this is set, water and further fire are turned away, so a fire cannot be restarted or
    // put out.
    isFiring = true;
    if (corouDelayDestroy) StopRoutine(corouDelayDestroy);
    corouDelayDestroy = StartRoutine(PlantBurning::Run(this, &cntDelayfiring, timeFire, FirePointsOfFlower,
                                                       PlantBurning::kFlowerFlameBelow, true));
}

void FlowerElement::OnCollisionEnter2D(const Collision2D& collision) {
    // Flowers answer only to water and fire here; acid, toxic matter and thunder leave them as
    // they are. Water that meets a burning flower is not used up.
    if (collision.tag == Tags::ElementTag_Water && !isFiring) {
        if (collision.node) SimplePool::Despawn(collision.node);
        // Grown first, then in bloom; a flower in full bloom still drinks.
        if (cntWaterAttracted < waterToGrowup) {
            cntWaterAttracted += 1;
            node->SetLocalScale(GrownScale(defaultScale, cntWaterAttracted, waterToGrowup));
        } else if (cntWaterAttractBloom < waterToBloom) {
            cntWaterAttractBloom += 1;
            if (trSpriteFlower) trSpriteFlower->SetLocalScale(GrownScale(defaultScale, cntWaterAttractBloom, waterToBloom));
        }
    }
    if (collision.tag == Tags::ElementTag_Fire && !isFiring) StartBurning();
}

// ------------------------------------------------------------------ grass

void GrassElement::OnCreate() {
    BasePlantElement::OnCreate();
    trContainFirePoint = node->FindChild(kChildFirePoints);
}

void GrassElement::OnActivate() {
    BasePlantElement::OnActivate();
    cntWaterAttracted = 0;
    corouDelayDestroy = 0;
    Node* sprite = node->FindChild(kChildSprite);
    // The element's kind picks the list, so this class can also wear a blossom. The picture is
    // drawn anew on each activation.
    if (elementType == Kind::Grass) ShowSpriteFrom(sprite, Tufts);
    if (elementType == Kind::Flower) ShowSpriteFrom(sprite, Blossoms);
    node->SetLocalScale(defaultScale);
}

void GrassElement::OnDeactivate() {
    BasePlantElement::OnDeactivate();
    StopAllRoutines();
    corouDelayDestroy = 0;
    isFiring = false;
}

void GrassElement::StartBurning() {
    isFiring = true;
    if (corouDelayDestroy) StopRoutine(corouDelayDestroy);
    corouDelayDestroy = StartRoutine(PlantBurning::Run(this, &cntDelayfiring, timeFire, FirePointsOfGrass,
                                                       PlantBurning::kGrassFlameBelow, false));
}

void GrassElement::OnCollisionEnter2D(const Collision2D& collision) {
    BasePlantElement::OnCollisionEnter2D(collision);
    // Refused water stays in the world, whereas a full-grown tuft still uses up the drops it
    // accepts.
    if (collision.tag == Tags::ElementTag_Water && !RefusesWater()) {
        if (collision.node) SimplePool::Despawn(collision.node);
        if (cntWaterAttracted < waterToGrowup) {
            cntWaterAttracted += 1;
            node->SetLocalScale(GrownScale(defaultScale, cntWaterAttracted, waterToGrowup));
        }
    }
    // Grass and trees also catch fire from thunder, which flowers do not.
    const bool burns = collision.tag == Tags::ElementTag_Fire || collision.tag == Tags::ElementTag_Thunder;
    if (burns && !isFiring) StartBurning();
}

// ------------------------------------------------------------------ trees

void TreeElement::OnCreate() {
    BasePlantElement::OnCreate();
    trContain = node->FindChild(kChildStages);
    box = node->GetComponent<engine::BoxCollider2D>();
}

// `state` must be the index of an existing child; null is returned only when the container is
// missing.
Node* TreeElement::Stage(int state) const { return trContain ? trContain->GetChild(state) : nullptr; }

Node* TreeElement::FlamePoints() const {
    Node* stage = Stage(currentState);
    // Relies on the template adding the flame points to each stage before its sprite.
    return stage ? stage->GetChild(0) : nullptr;
}

void TreeElement::ShowStage(int state) {
    if (trContain)
        for (int i = 0; i < trContain->ChildCount(); ++i) trContain->GetChild(i)->SetActive(i == state);
    // Each entry holds width, height, then the offset's x and y. An offset of half the height
    // keeps the box on the foot: 0.4 high means a centre at 0.2. A stage without an entry keeps
    // the previous box.
    if (box && state >= 0 && state < static_cast<int>(colliderStages.size())) {
        const glm::vec4& b = colliderStages[static_cast<std::size_t>(state)];
        box->SetSize({b.x, b.y});
        box->SetOffset({b.z, b.w});
    }
}

void TreeElement::OnActivate() {
    BasePlantElement::OnActivate();
    currentState = 0;
    cntWaterAttract = 0;
    isFiring = false;
    corouDelayDestroy = 0;
    ShowStage(0);
}

void TreeElement::OnDeactivate() {
    BasePlantElement::OnDeactivate();
    currentState = 0;
    cntWaterAttract = 0;
    isFiring = false;
    if (corouDelayDestroy) StopRoutine(corouDelayDestroy);
    corouDelayDestroy = 0;
}

void TreeElement::StartFiring() {
    // Tested before the flag goes up, so an inactive tree is not left marked as burning with no
    // routine to end it.
    if (!IsActiveAndEnabled()) return;
    isFiring = true;
    if (corouDelayDestroy) StopRoutine(corouDelayDestroy);
    corouDelayDestroy =
        StartRoutine(PlantBurning::Run(this, &cntDelayfiring, timeFire, FirePointsOfTree, PlantBurning::kTreeFlameBelow, false));
}

void TreeElement::OnCollisionEnter2D(const Collision2D& collision) {
    BasePlantElement::OnCollisionEnter2D(collision);
    if (collision.tag == Tags::ElementTag_Water && !RefusesWater()) {
        if (collision.node) SimplePool::Despawn(collision.node);
        // A full-grown tree still drinks.
        if (currentState <= kLastState - 1) {
            cntWaterAttract += 1;
            const std::size_t stage = static_cast<std::size_t>(currentState);
            // The counter starts again at each stage, so needs do not add up: with {12, 20} the
            // 12th drop brings stage 1 and 20 more bring stage 2, 32 in all. A stage with no entry
            // in the list never advances.
            if (stage < waterToGrowup.size() && cntWaterAttract >= waterToGrowup[stage]) {
                currentState += 1;
                cntWaterAttract = 0;
                ShowStage(currentState);
            }
        }
    }
    const bool burns = collision.tag == Tags::ElementTag_Fire || collision.tag == Tags::ElementTag_Thunder;
    if (burns && !isFiring) StartFiring();
}
