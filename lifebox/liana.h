#pragma once
// Lianas: vines built at run time from pooled tiles and leaves that creep, a tile per qualifying
// watering, into free cells above and beside their tip.
//
//   liana->OnCollisionEnter2D(water);           // enough drops, after minTimeGrowup: a new tile
//   liana->CheckClearFromPos(pointer, 0.2f);    // the eraser: the tiles and leaves near it
//   liana->SetTileFiring(tile);                 // fire or thunder touched this tile
//
// - The liana is a still body; its tiles ("wood") and leaves are colliders of that body, children
//   of its containers "trContainBody" and "trContainLeaf", so a contact with any of them reaches
//   the liana with the touched piece as the contact's collider.
// - A growth picks among Left, TopLeft, Top, TopRight and Right of the tip those not on stone (nor
//   on the box's walls, which solid probes see) and not back on the tile before the tip, by fixed
//   shares (ChooseDirection); with none free it goes DownLeft or DownRight, untested. Every few
//   tiles a leaf sprouts; each growth lets every leaf grow a step.
// - A burning or poisoned piece dies after its own lifetime; the liana dies with its last but one
//   tile. A burning piece throws a flame now and then, which sets its neighbours burning.
// - A piece that leaves its liana for any reason (acid, a bomb, the eraser, its own death) is
//   detached from it, so the containers hold exactly the live pieces and their counts stay true.
//   A liana that is despawned as a whole gives all its pieces back to the pool first.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/gfx/color.h"
#include "engine/scene/component.h"
#include "lifebox/base_dot_element.h"
#include "shell/enums.h"

namespace engine {
class Node;
class SpriteRenderer;
struct Sprite;
}  // namespace engine

class LianaElement;

// One liana tile (also the base of its leaves): a pooled behaviour, not a counted dot element.
class TilePlantElement : public engine::Behaviour {
public:
    // A burning piece throws a flame in a frame when a roll in [0, 99] is at most this.
    static constexpr int kFlameAtMost = 2;
    static constexpr float kFlameJitter = 0.1f;
    static constexpr float kLifeSpread = 0.5f;  // lifeTime + [0, this]

    // ---- template
    float lifeTime = 0.8f;  // seconds a burning or poisoned piece lasts
    engine::Color colorPoison{0.72f, 0.42f, 0.92f, 1.0f};
    engine::Color colorDefault = engine::Color::White();
    // A burning piece shows this picture, glowing at first and charred as its life runs out.
    std::shared_ptr<engine::Sprite> spriteFiring;
    engine::Color colorCharred{0.3f, 0.24f, 0.2f, 1.0f};

    float cntlifeTime = 0;
    bool isFiring = false;
    bool isPoison = false;
    LianaElement* parenLiana = nullptr;

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;

    // Once: poisoned, tinted colorPoison.
    void SetPoison();
    void SetFiring() { isFiring = true; }
    // Detaches the piece from its liana and returns it to the pool.
    void Despawn();

    // The first sprite renderer of the piece (its own or a descendant's).
    engine::SpriteRenderer* Renderer() const { return spriteRenderer; }

private:
    void ShowBurning();
    engine::SpriteRenderer* spriteRenderer = nullptr;
    std::shared_ptr<engine::Sprite> spriteDefault;  // the picture it was made with
    float fullLife = 0;                              // cntlifeTime at activation
};

class LeafLiana : public TilePlantElement {
public:
    int minStepGrowup = 4;  // template
    // Template: from the leaf's pivot (its stem end) to the middle of its blade, in its own units;
    // its collider sits there once the blade is turned.
    float bladeReach = 0;
    int targetStepGrowup = 0;
    float cntGrowup = 0;
    glm::vec3 startLocalscale{1.0f};
    glm::vec3 targetLocalscale{1.0f};

    void OnActivate() override;
    void SetParaGrowup(const glm::vec3& start, const glm::vec3& target) {
        startLocalscale = start;
        targetLocalscale = target;
    }
    // One step of growth towards targetLocalscale, until targetStepGrowup steps are done.
    void Growup();
    // Turns the blade (the first child) by `degrees` about z, its collider with it.
    void TurnBlade(float degrees);
};

class LianaElement : public BaseDotElement, public LianaTileReactions {
public:
    // A new leaf waits minLengthSpawnLeaf + [0, this] tiles.
    static constexpr int kLeafSpread = 8;
    // A leaf's scale in the containers: ±kLeafStartScale on x (its side), kLeafStartScale on y, z.
    static constexpr float kLeafStartScale = 15.0f;
    static constexpr int kLeafTargetMin = 70, kLeafTargetMax = 80;  // target length, max exclusive
    static constexpr int kLeafTurnMin = -65, kLeafTurnMax = 0;      // degrees about z, max exclusive

    // ---- template
    int deltaWaterGrowup = 2;   // a growth needs more than this many drops
    float minTimeGrowup = 0.25f;
    int maxLengthBody = 40;
    int minLengthSpawnLeaf = 3;

    int cntWaterAttract = 0;
    float lastTimeGrowup = 0;
    int cntLengthBody = 0;
    int cntLengthSpawnLeaf = 0;
    engine::Node* trContainBody = nullptr;
    engine::Node* trContainLeaf = nullptr;
    float sizeTileBody = 1.0f;
    float sizeTileLeaf = 1.0f;  // not used
    std::vector<AroundType> listDirectionCanGrowup;

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    // Removes the whole liana: every tile, every leaf, then the liana.
    void DespawnThis() override;

    void SetTileFiring(engine::Node* tile) override;
    void SetTilePoison(engine::Node* tile) override;
    void SetTileErode(engine::Node* tile) { SetTilePoison(tile); }

    // The eraser at world point `pos` with radius `radius`: a liana of fewer than 3 tiles goes
    // whole; a longer one loses the tiles, then the leaves, closer than `radius` (in x and y).
    void CheckClearFromPos(glm::vec2 pos, float radius);
    // Removes the whole liana when it has at most one tile left.
    void CheckClearRoot();

    // One growth (steps 3 to 8 of a qualifying watering); false when the liana is full.
    bool Growup();
    int TileCount() const;
    int LeafCount() const;
    // The pick among `n` candidates for the roll `r` in [0, 99]: an index into the list.
    static int ChooseDirection(int n, int r);

private:
    void RemoveAll(engine::Node* container);
    void SpawnLeaf(const glm::vec3& at);
};
