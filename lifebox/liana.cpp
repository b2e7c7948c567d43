/*
 * Grows a liana tile by tile as water touches it, and lets its pieces burn, be poisoned or be cut
 * away. Tiles and leaves are pooled nodes held in two containers, and the containers' children are
 * the only record of the plant: their number is its size and the last tile is its tip. A water
 * contact leads to Growup, which picks a free neighbouring cell, adds a tile there, sometimes a
 * leaf, and enlarges the leaves. Pieces point back to their liana through parenLiana, and a piece
 * that goes has to leave its container so that the counts stay right.
 */
#include "lifebox/liana.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/gfx/sprite_renderer.h"
#include "engine/physics2d/physics2d.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "lifebox/plants.h"
#include "shell/game_config.h"
#include "shell/game_mgr.h"
#include "shell/prefabs_mgr.h"
#include "shell/simple_pool.h"

using engine::Collision2D;
using engine::Node;
using engine::Random;

namespace {

const glm::quat kIdentity(1, 0, 0, 0);
constexpr const char* kContainBody = "trContainBody";
constexpr const char* kContainLeaf = "trContainLeaf";

// The candidates of a growth, in the order the shares are given in.
constexpr AroundType kGrowCandidates[] = {AroundType::Left, AroundType::TopLeft, AroundType::Top, AroundType::TopRight,
                                          AroundType::Right};
constexpr AroundType kFallbackCandidates[] = {AroundType::DownLeft, AroundType::DownRight};

glm::vec3 OffsetOf(AroundType direction) {
    const glm::ivec2* offset = GameConfig::dictIndexArounds().Find(direction);
    // A direction missing from the table gives a zero offset, which is the tip's own cell.
    return offset ? glm::vec3(static_cast<float>(offset->x), static_cast<float>(offset->y), 0.0f) : glm::vec3(0.0f);
}

engine::Prefab* PiecePrefab(PrefabName name) {
    if (!GameMgr::instance || !GameMgr::instance->prefabMgr) return nullptr;
    return GameMgr::instance->prefabMgr->GetPrefab(name);
}

// A pooled piece under `container` at `local`.
Node* SpawnPiece(PrefabName name, Node* container) {
    engine::Prefab* prefab = PiecePrefab(name);
    if (!prefab || !container) return nullptr;
    Node* piece = SimplePool::Spawn(prefab, container->Position(), kIdentity);
    if (!piece) return nullptr;
    // A pooled piece may still carry the transform of its last use, so callers set its local
    // position, rotation and scale after this.
    piece->SetParent(container, false);
    return piece;
}

}  // namespace

// ------------------------------------------------------------------ tiles and leaves

void TilePlantElement::OnCreate() {
    spriteRenderer = node->GetComponentInChildren<engine::SpriteRenderer>(true);
    // Remembered once, because ShowBurning replaces the renderer's sprite and the next activation
    // has to restore it.
    if (spriteRenderer) spriteDefault = spriteRenderer->sprite;
}

void TilePlantElement::OnActivate() {
    if (spriteRenderer) {
        spriteRenderer->sprite = spriteDefault;
        spriteRenderer->color = colorDefault;
    }
    cntlifeTime = lifeTime + Random::Range(0.0f, kLifeSpread);
    // Kept as the full measure for ShowBurning, since cntlifeTime itself runs down.
    fullLife = cntlifeTime;
    isFiring = false;
    isPoison = false;
}

void TilePlantElement::OnDeactivate() {
    parenLiana = nullptr;
    // Retired on its own (acid, a blast, the pool): it leaves its liana's container, so the
    // liana counts only its live pieces. A piece put away with its whole liana is handed back
    // by the liana itself.
    if (!node->ActiveSelf() && node->Parent() && !node->IsDestroyed()) node->SetParent(nullptr);
}

void TilePlantElement::SetPoison() {
    if (isPoison) return;
    isPoison = true;
    if (spriteRenderer) spriteRenderer->color = colorPoison;
}

void TilePlantElement::Despawn() {
    // Out of the container first, so TileCount and LeafCount are right before the pool gets the
    // node.
    node->SetParent(nullptr);
    SimplePool::Despawn(node);
}

void TilePlantElement::ShowBurning() {
    if (!spriteRenderer) return;
    if (spriteFiring) spriteRenderer->sprite = spriteFiring;
    // The share of life left sets the tint: 5 s left of 20 gives 0.25, a quarter of the way from
    // charred to white. The guard avoids a division by zero and the clamp covers a life just run
    // out.
    const float left = fullLife > 0 ? std::clamp(cntlifeTime / fullLife, 0.0f, 1.0f) : 0.0f;
    spriteRenderer->color = engine::Color::Lerp(colorCharred, engine::Color::White(), left);
}

void TilePlantElement::OnUpdate() {
    // A healthy piece does not age; its lifetime starts to run only with fire or poison. A piece
    // with both still loses each frame's time once.
    if (!isFiring && !isPoison) return;
    cntlifeTime -= engine::Time::deltaTime();
    if (cntlifeTime < 0) {
        // Read before the piece is put away, because OnDeactivate clears parenLiana.
        LianaElement* liana = parenLiana;
        // Detached before the check, so the liana counts only the others, and if it then clears
        // itself this piece is not despawned by it as well.
        node->SetParent(nullptr);
        if (liana) liana->CheckClearRoot();
        SimplePool::Despawn(node);
        return;
    }
    if (!isFiring) return;
    ShowBurning();
    // The bound is included and the draw starts at 0, so the chance per frame is kFlameAtMost + 1
    // in 100.
    if (Random::Range(0, 100) <= kFlameAtMost) {
        const glm::vec2 at = glm::vec2(node->Position()) + Random::InsideUnitCircle() * kFlameJitter;
        BaseDotElement::SpawnElement(DotElementType::Fire, {at, 0.0f}, kIdentity, false);
    }
}

void LeafLiana::OnActivate() {
    TilePlantElement::OnActivate();
    // Adds 0 to 5 steps, so leaves of one liana reach full size after different numbers of
    // growths.
    targetStepGrowup = minStepGrowup + Random::Range(0, 6);
    cntGrowup = 0;
}

void LeafLiana::Growup() {
    // A full-grown leaf ignores further calls, so its scale stops exactly at the target.
    if (cntGrowup >= static_cast<float>(targetStepGrowup)) return;
    cntGrowup += 1;
    // Equal steps from start to target: with 8 steps, the second call sets the scale a quarter of
    // the way. A step target of 0 would divide by zero, hence the fallback.
    const float t = targetStepGrowup > 0 ? cntGrowup / static_cast<float>(targetStepGrowup) : 1.0f;
    node->SetLocalScale(startLocalscale + (targetLocalscale - startLocalscale) * t);
}

void LeafLiana::TurnBlade(float degrees) {
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
    if (Node* blade = node->GetChild(0)) blade->SetLocalRotation(turn);
    // The collider sits on the leaf's root, which does not turn with the blade, so its offset is
    // turned instead: at 90 degrees (bladeReach, 0) becomes (0, bladeReach).
    if (auto* collider = node->GetComponent<engine::CircleCollider2D>())
        collider->SetOffset(glm::vec2(turn * glm::vec3(bladeReach, 0.0f, 0.0f)));
}

// ------------------------------------------------------------------ the liana

void LianaElement::OnCreate() {
    LetCreaturesPassPlants();
    for (auto [field, name] : {std::pair{&trContainBody, kContainBody}, std::pair{&trContainLeaf, kContainLeaf}}) {
        Node* container = node->FindChild(name);
        // A container already in the template is reused. Either way its local transform is reset,
        // so cell positions in it are also positions relative to the liana.
        if (!container) container = Node::Create(name, node);
        container->SetLocalPosition(glm::vec3(0.0f));
        container->SetLocalRotation(kIdentity);
        container->SetLocalScale(glm::vec3(1.0f));
        *field = container;
    }
}

void LianaElement::OnActivate() {
    BaseDotElement::OnActivate();
    cntLengthBody = 0;
    cntWaterAttract = 0;
    // The wait between growths also applies to the first one, counted from activation.
    lastTimeGrowup = engine::Time::time();
    cntLengthSpawnLeaf = minLengthSpawnLeaf + Random::Range(0, kLeafSpread);
    listDirectionCanGrowup.clear();
}

void LianaElement::OnDeactivate() {
    BaseDotElement::OnDeactivate();
    // Despawned as a whole without DespawnThis (a blast at its root): its pieces go back to the
    // pool here. Each is taken out first, so that it is still live when it is put away and its
    // own hooks run; left inside, it would come back with the next liana of this instance.
    for (Node* container : {trContainBody, trContainLeaf}) {
        if (!container) continue;
        // Backwards, because each detached piece shortens the child list; going forwards would
        // skip every second one.
        for (int i = container->ChildCount() - 1; i >= 0; --i) {
            Node* piece = container->GetChild(i);
            piece->SetParent(nullptr);
            SimplePool::Despawn(piece);
        }
    }
}

void LianaElement::RemoveAll(Node* container) {
    if (!container) return;
    for (int i = container->ChildCount() - 1; i >= 0; --i) {
        Node* piece = container->GetChild(i);
        SimplePool::Despawn(piece);
        // A piece's own hook may already have detached or destroyed it during the despawn; only
        // one still sitting here is taken out.
        if (!piece->IsDestroyed() && piece->Parent() == container) piece->SetParent(nullptr);
    }
}

void LianaElement::DespawnThis() {
    RemoveAll(trContainBody);
    RemoveAll(trContainLeaf);
    SimplePool::Despawn(node);
}

int LianaElement::TileCount() const { return trContainBody ? trContainBody->ChildCount() : 0; }
int LianaElement::LeafCount() const { return trContainLeaf ? trContainLeaf->ChildCount() : 0; }

void LianaElement::CheckClearRoot() {
    // Called after a burnt or poisoned piece has detached itself. Of two tiles, losing one leaves
    // a count of 1, and the whole liana goes with its leaves.
    if (IsActiveAndEnabled() && TileCount() <= 1) DespawnThis();
}

void LianaElement::CheckClearFromPos(glm::vec2 pos, float radius) {
    // With one or two tiles the whole plant goes, wherever `pos` is; the radius matters only from
    // three tiles up.
    if (TileCount() < 3) {
        DespawnThis();
        return;
    }
    for (Node* container : {trContainBody, trContainLeaf}) {
        for (int i = container->ChildCount() - 1; i >= 0; --i) {
            Node* piece = container->GetChild(i);
            // Measured to the piece's centre, and a piece exactly at the radius stays.
            if (glm::distance(glm::vec2(piece->Position()), pos) >= radius) continue;
            SimplePool::Despawn(piece);
            if (!piece->IsDestroyed() && piece->Parent() == container) piece->SetParent(nullptr);
        }
    }
}

void LianaElement::SetTileFiring(Node* tile) {
    // The tag is tested first, so callers can pass whatever node they hit; null and things that
    // are not wood are ignored.
    if (!tile || tile->tag != Tags::ElementTag_Wood) return;
    if (auto* piece = tile->GetComponent<TilePlantElement>()) piece->SetFiring();
}

void LianaElement::SetTilePoison(Node* tile) {
    if (!tile || tile->tag != Tags::ElementTag_Wood) return;
    if (auto* piece = tile->GetComponent<TilePlantElement>()) piece->SetPoison();
}

void LianaElement::OnCollisionEnter2D(const Collision2D& collision) {
    if (collision.tag != Tags::ElementTag_Water) return;
    // The water is used up by every contact, even when no growth follows.
    if (collision.node) SimplePool::Despawn(collision.node);
    cntWaterAttract += 1;
    const float now = engine::Time::time();
    // Both conditions must hold: more than deltaWaterGrowup contacts, and more than minTimeGrowup
    // since the last growth. The count is kept when only the time is short, so the first contact
    // after the wait makes it grow.
    if (cntWaterAttract <= deltaWaterGrowup || now - lastTimeGrowup <= minTimeGrowup) return;
    cntWaterAttract = 0;
    lastTimeGrowup = now;
    Growup();
}

// Maps a draw r in 0 to 99 to an index among the n directions left. The shares belong to positions
// in the list, not to directions. With all five, Top gets 30 %, each diagonal 25 % and each side
// 10 %. With Left blocked the list begins at TopLeft, and r = 60 with n = 4 gives index 0, so
// TopLeft.
int LianaElement::ChooseDirection(int n, int r) {
    switch (n) {
        case 2: return r < 50 ? 0 : 1;
        case 3: return r < 30 ? 1 : r < 60 ? 0 : 2;
        case 4: return r < 25 ? 1 : r < 50 ? 2 : r > 74 ? 3 : 0;
        case 5: return r < 30 ? 2 : r < 55 ? 1 : r < 80 ? 3 : r < 90 ? 0 : 4;
        default: return 0;
    }
}

bool LianaElement::Growup() {
    // cntLengthBody counts growths in this life and does not fall when tiles are lost, so a burnt
    // liana does not regain the length it has used.
    if (cntLengthBody >= maxLengthBody || !trContainBody || !trContainLeaf) return false;
    const int tiles = TileCount();
    // New tiles go to the end of the container, so the last child is the tip. With no tiles,
    // growth starts from the liana's origin.
    const glm::vec3 tip = tiles > 0 ? trContainBody->GetChild(tiles - 1)->LocalPosition() : glm::vec3(0.0f);
    const Node* beforeTip = tiles > 1 ? trContainBody->GetChild(tiles - 2) : nullptr;

    listDirectionCanGrowup.assign(std::begin(kGrowCandidates), std::end(kGrowCandidates));
    // Backwards, so erasing an entry does not shift those still to be tested. The order of the
    // rest is kept, which ChooseDirection relies on.
    for (int i = static_cast<int>(listDirectionCanGrowup.size()) - 1; i >= 0; --i) {
        const glm::vec3 cell = tip + sizeTileBody * OffsetOf(listDirectionCanGrowup[static_cast<std::size_t>(i)]);
        const glm::vec3 world = trContainBody->TransformPoint(cell);
        const bool onStone = static_cast<bool>(engine::Physics2D::Raycast(glm::vec2(world), {0, 0}, 0.0f, LayermaskMgr::maskSolid()));
        // After a step to the Left, Right would lead back onto the tile before the tip.
        const bool backOnItself = beforeTip && cell == beforeTip->LocalPosition();
        if (onStone || backOnItself) listDirectionCanGrowup.erase(listDirectionCanGrowup.begin() + i);
    }
    // Downward steps are a last resort, taken only when all five other cells were ruled out; the
    // two are then equally likely.
    if (listDirectionCanGrowup.empty())
        listDirectionCanGrowup.assign(std::begin(kFallbackCandidates), std::end(kFallbackCandidates));

    const int r = Random::Range(0, 100);
    const int pick = ChooseDirection(static_cast<int>(listDirectionCanGrowup.size()), r);
    const glm::vec3 cell = tip + sizeTileBody * OffsetOf(listDirectionCanGrowup[static_cast<std::size_t>(pick)]);

    cntLengthBody += 1;
    if (Node* tile = SpawnPiece(PrefabName::BodyLiana, trContainBody)) {
        tile->SetLocalPosition(cell);
        tile->SetLocalRotation(kIdentity);
        tile->SetLocalScale(glm::vec3(1.0f));
        // Its shape stands where the tile was put at once (not only from the next physics step),
        // so that an eraser or a blast in this frame finds it there.
        if (auto* shape = tile->GetComponent<engine::Collider2D>()) shape->SetOffset(shape->Offset());
        // Lets a tile that burns out tell its liana through CheckClearRoot.
        if (auto* piece = tile->GetComponent<TilePlantElement>()) piece->parenLiana = this;
    }

    cntLengthSpawnLeaf -= 1;
    if (cntLengthSpawnLeaf <= 0) SpawnLeaf(cell);

    // Runs after SpawnLeaf, so a leaf added by this growth takes its first step at once.
    for (int i = 0; i < trContainLeaf->ChildCount(); ++i)
        if (auto* leaf = trContainLeaf->GetChild(i)->GetComponent<LeafLiana>()) leaf->Growup();
    return true;
}

void LianaElement::SpawnLeaf(const glm::vec3& at) {
    // Reset before the spawn, so a failed spawn also waits the full number of tiles before the
    // next try.
    cntLengthSpawnLeaf = minLengthSpawnLeaf + Random::Range(0, kLeafSpread);
    Node* leafNode = SpawnPiece(PrefabName::LeafLiana, trContainLeaf);
    if (!leafNode) return;
    leafNode->SetLocalPosition(at);
    leafNode->SetLocalRotation(kIdentity);
    // A negative x scale mirrors the leaf, so about half of them point to the other side.
    const float side = Random::Range(0, 100) < 50 ? kLeafStartScale : -kLeafStartScale;
    const glm::vec3 scale(side, kLeafStartScale, kLeafStartScale);
    leafNode->SetLocalScale(scale);
    auto* leaf = leafNode->GetComponent<LeafLiana>();
    const float degrees = static_cast<float>(Random::Range(kLeafTurnMin, kLeafTurnMax));
    if (leaf) leaf->TurnBlade(degrees);
    const float length = static_cast<float>(Random::Range(kLeafTargetMin, kLeafTargetMax));
    if (!leaf) return;
    // The target keeps the start scale's direction, and with it the mirroring. Its three parts are
    // equal in size, so each axis ends at length / sqrt(3): a length of 3 gives about 1.73, with x
    // negative on a mirrored leaf.
    leaf->SetParaGrowup(scale, glm::normalize(scale) * length);
    leaf->parenLiana = this;
}
