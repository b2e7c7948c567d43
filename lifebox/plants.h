#pragma once
// The plant life of the life-box: seeds that need firm ground and water to sprout, and the
// flowers, grass and trees they grow into, which take water to grow and burn.
//
//   seed->OnCollisionEnter2D(c);   // "stone" or "boundary": it has found ground; "water": a drop
//   tree->StartFiring();           // what a bomb's blast does to a tree
//
// - A seed sprouts on the drop that brings its count to totalWaterNeedGrow once it has touched
//   stone or the box's edge, in either order; it burns to ash and dissolves in acid or toxin.
// - Flowers grow, then bloom, with each drop; grass grows with each drop; a tree grows through
//   three stages. Grass and trees stop taking water while burning, poisoned or eroding.
// - Acid erodes and toxin poisons grass and trees: they vanish 3 to 5 s later. Fire (and for
//   grass and trees thunder) sets a plant burning: it throws flames from its flame points every
//   0.06 s for about timeFire seconds and then leaves.
// - Every timer here is a routine of the plant, so a despawn ends it; the delayed removal also
//   checks the life it was started for (BaseDotElement::ieDelayDespawn).

#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/routine.h"
#include "lifebox/base_dot_element.h"

namespace engine {
class Node;
class BoxCollider2D;
}  // namespace engine

// Walkers, flyers and people pass through plants (they would push against a still trunk they
// cannot see); everything else touches them. Called by the plants' creation hooks, as the matter
// dots set their own pairs, since the layer matrix belongs to the scene's physics.
void LetCreaturesPassPlants();

// The burning shared by flowers, grass and trees.
struct PlantBurning {
    static constexpr float kTickSeconds = 0.06f;
    static constexpr float kTimeSpread = 1.0f;    // timeFire ± this
    static constexpr float kFlameJitter = 0.1f;   // a flame lands this close to its point
    static constexpr int kAshChanceEqual = 0;     // a roll in [0, 99] equal to this leaves ash
    // A flame is thrown from a point when a roll in [0, 99] is below this.
    static constexpr int kFlowerFlameBelow = 80;
    static constexpr int kGrassFlameBelow = 66;   // "at most 65"
    static constexpr int kTreeFlameBelow = 60;

    // The routine: seconds of burning left in `cntDelayfiring` (timeFire ± 1), a tick of flames
    // (and now and then ash) from the children of the node that `flamePoints` gives, then the
    // plant returns to the pool when the time is spent. `plant` owns the routine.
    static engine::Routine Run(BaseDotElement* plant, float* cntDelayfiring, float timeFire, engine::Node* (*flamePoints)(BaseDotElement*),
                               int flameBelow, bool parentToManager);
    // One tick: flames and ash from each child of `points`, in child order.
    static void Tick(const engine::Node* points, int flameBelow, bool parentToManager);
};

class BaseSeedElement : public BaseDotElement {
public:
    int totalWaterNeedGrow = 6;  // template
    int cntWater = 0;            // drops taken
    bool isTriggerPlatform = false;  // has touched stone or the box's edge

    void OnCreate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnActivate() override;
    void OnDeactivate() override;

    // The plant that a seed of `seed` grows into (Tree, Grass, Flower, Liana), or the kind itself
    // for kinds that are not seeds.
    static DotElementType PlantOf(DotElementType seed);

private:
    void Sprout();
};

// The base of grass and trees: eroded by acid, poisoned by toxin, removed a while after either.
class BasePlantElement : public BaseDotElement {
public:
    static constexpr float kDespawnMin = 3.0f;
    static constexpr float kDespawnMax = 5.0f;

    bool isToxicosis = false;
    bool isErode = false;
    bool isFiring = false;
    engine::Node* effect_toxicosis = nullptr;  // the descendant "effectToxicosis"
    engine::Node* effect_erode = nullptr;      // the descendant "effectErode"
    engine::RoutineHandle corouDespawn = 0;    // the pending removal

    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;

    // Whether water is refused now: while burning, poisoned or eroding.
    bool RefusesWater() const { return isFiring || isToxicosis || isErode; }

protected:
    // Stops a pending removal and schedules a new one in [3, 5] s.
    void ScheduleDespawn();
};

class FlowerElement : public BaseDotElement {
public:
    // ---- template
    int waterToGrowup = 8;
    int waterToBloom = 6;
    float timeFire = 2.0f;
    glm::vec3 defaultScale{0.5f, 0.5f, 1.0f};

    int cntWaterAttracted = 0;
    int cntWaterAttractBloom = 0;
    bool isFiring = false;
    engine::RoutineHandle corouDelayDestroy = 0;  // the burning
    float cntDelayfiring = 0;                     // seconds of burning left
    engine::Node* trContainFirePoint = nullptr;   // child "trContainFirePoint"
    engine::Node* trSpriteFlower = nullptr;       // descendant "flower": the blossom

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    void StartBurning();
};

class GrassElement : public BasePlantElement {
public:
    // ---- template
    int waterToGrowup = 8;
    float timeFire = 2.5f;
    glm::vec3 defaultScale{0.5f, 0.5f, 1.0f};

    int cntWaterAttracted = 0;
    engine::RoutineHandle corouDelayDestroy = 0;
    float cntDelayfiring = 0;
    engine::Node* trContainFirePoint = nullptr;

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    void StartBurning();
};

class TreeElement : public BasePlantElement, public TreeFiring {
public:
    static constexpr int kLastState = 2;

    // ---- template
    std::vector<int> waterToGrowup{12, 20};  // drops to leave stage 0, and stage 1
    float timeFire = 5.0f;
    // The collider's box (size, then centre) at each stage, so the tree takes water and fire where
    // it is drawn. Missing entries keep the box as it is.
    std::vector<glm::vec4> colliderStages;

    int currentState = 0;
    engine::Node* trContain = nullptr;  // child "contain": the stage objects
    int cntWaterAttract = 0;
    engine::RoutineHandle corouDelayDestroy = 0;
    float cntDelayfiring = 0;

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    // Sets the tree burning, or burning afresh when it already is.
    void StartFiring() override;

    // The stage object of `state`, or nullptr.
    engine::Node* Stage(int state) const;
    // The flame points of the current stage: the first child of its stage object.
    engine::Node* FlamePoints() const;

private:
    void ShowStage(int state);
    engine::BoxCollider2D* box = nullptr;
};
