#include "lifebox/plant_templates.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/data/resources.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/physics2d/physics2d.h"
#include "engine/scene/layers.h"
#include "engine/scene/node.h"
#include "lifebox/dot_art.h"
#include "lifebox/liana.h"
#include "lifebox/plant_art.h"
#include "lifebox/plants.h"
#include "shell/game_config.h"
#include "shell/prefabs_mgr.h"

using engine::Node;
using Kind = DotElementType;

namespace {

// Drawing order: behind the matter dots (20 and up), the seeds among them.
constexpr int kOrderTree = 14;
constexpr int kOrderLiana = 15;
constexpr int kOrderLeaf = 16;
constexpr int kOrderGrass = 17;
constexpr int kOrderBlossom = 18;
constexpr int kOrderEffect = 19;
constexpr int kOrderSeed = 21;

constexpr float kSeedRadius = 0.05f;
constexpr float kPx = 1.0f / plant_art::kPixelsPerUnit;  // one on-screen pixel, in world units

void Identify(Node* n, const char* tag) {
    LayermaskMgr::DefineGameLayers();
    n->tag = tag;
    n->layer = engine::Layers::NameToLayer(LayermaskMgr::Layer_Tree);
}

engine::SpriteRenderer* Look(Node* n, std::shared_ptr<engine::Sprite> sprite, int order) {
    auto* renderer = n->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = std::move(sprite);
    renderer->sortingOrder = order;
    return renderer;
}

Node* Child(Node* parent, const char* name, glm::vec2 at) {
    Node* n = Node::Create(name, parent);
    n->SetLocalPosition({at, 0.0f});
    return n;
}

// A still body: plants stand where they sprouted.
void StillBody(Node* root) { root->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Static); }

engine::BoxCollider2D* Box(Node* n, glm::vec2 size, glm::vec2 centre) {
    auto* box = n->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetOffset(centre);
    box->SetFriction(0.6f);
    return box;
}

// Flame points under a container named `name`: each child is one point.
void FlamePoints(Node* parent, const char* name, std::initializer_list<glm::vec2> points) {
    Node* container = Child(parent, name, {0, 0});
    int i = 0;
    for (glm::vec2 p : points) Child(container, ("point" + std::to_string(i++)).c_str(), p);
}

// The poisoned and eroding marks, hidden until they apply.
void Effects(Node* root, glm::vec2 at) {
    struct Mark {
        const char* name;
        std::shared_ptr<engine::Sprite> (*frame)(int);
    };
    for (const Mark& m : {Mark{"effectToxicosis", plant_art::Toxicosis}, Mark{"effectErode", plant_art::Erode}}) {
        Node* effect = Child(root, m.name, at);
        Look(effect, m.frame(0), kOrderEffect);
        auto* flicker = effect->AddComponent<SpriteFlipbook>();
        for (int i = 0; i < plant_art::kEffectFrames; ++i) flicker->frames.push_back(m.frame(i));
        flicker->framesPerSecond = 8.0f;
        effect->SetActive(false);
    }
}

// ------------------------------------------------------------------ seeds

void BuildSeed(Node* root, Kind kind, std::shared_ptr<engine::Sprite> sprite, bool standing, int waterNeeded) {
    Identify(root, "Untagged");
    Look(root, std::move(sprite), kOrderSeed);
    auto* body = root->AddComponent<engine::Rigidbody2D>();
    body->SetMass(0.3f);
    body->SetFreezeRotation(true);
    body->SetDrag(0.5f);
    auto* circle = root->AddComponent<engine::CircleCollider2D>();
    circle->SetRadius(kSeedRadius);
    // A standing seed's origin is its bottom, where its plant will stand.
    if (standing) circle->SetOffset({0, kSeedRadius});
    circle->SetFriction(0.9f);
    auto* seed = root->AddComponent<BaseSeedElement>();
    seed->elementType = kind;
    seed->totalWaterNeedGrow = waterNeeded;
}

void BuildSeedTree(Node* root) { BuildSeed(root, Kind::SeedTree, plant_art::SeedTree(), true, 8); }
void BuildSeedGrass(Node* root) { BuildSeed(root, Kind::SeedGrass, plant_art::SeedGrass(), true, 5); }
void BuildFlowerSeed(Node* root) { BuildSeed(root, Kind::FlowerSeed, plant_art::FlowerSeed(), true, 6); }
// The liana's first tiles grow beside its middle, clear of the ground it lies on.
void BuildLianaSeed(Node* root) { BuildSeed(root, Kind::LianaSeed, plant_art::LianaSeed(), false, 6); }

// ------------------------------------------------------------------ trees

void BuildTree(Node* root) {
    Identify(root, Tags::ElementTag_tree);
    StillBody(root);
    Box(root, {0.06f, 0.14f}, {0, 0.07f});
    Node* contain = Child(root, "contain", {0, 0});
    // Flame points in the crown of each stage, in pixels of its picture from the foot.
    const std::vector<std::vector<glm::vec2>> crowns = {
        {{0, 11}},
        {{-5, 19}, {5, 19}, {0, 25}, {0, 14}},
        {{-10, 31}, {10, 31}, {-6, 42}, {6, 42}, {0, 36}, {0, 20}},
    };
    for (int stage = 0; stage < plant_art::kTreeStages; ++stage) {
        Node* stageNode = Child(contain, ("stage" + std::to_string(stage)).c_str(), {0, 0});
        // The first child holds the flame points.
        Node* points = Child(stageNode, "firePoints", {0, 0});
        int i = 0;
        for (glm::vec2 p : crowns[static_cast<std::size_t>(stage)]) Child(points, ("point" + std::to_string(i++)).c_str(), p * kPx);
        Look(Child(stageNode, "sprite", {0, 0}), plant_art::Tree(stage), kOrderTree);
        stageNode->SetActive(stage == 0);
    }
    Effects(root, {0, 0.09f});
    auto* tree = root->AddComponent<TreeElement>();
    tree->elementType = Kind::Tree;
    tree->waterToGrowup = {12, 20};
    tree->timeFire = 5.0f;
    for (int stage = 0; stage < plant_art::kTreeStages; ++stage) {
        // The collider covers the picture less a margin at the sides, from the foot up.
        const float w = plant_art::TreeWidth(stage) * 0.8f, h = plant_art::TreeHeight(stage) * 0.95f;
        tree->colliderStages.push_back({w, h, 0.0f, h * 0.5f});
    }
}

// ------------------------------------------------------------------ grass and flowers

void BuildGrass(Node* root) {
    Identify(root, "Untagged");
    StillBody(root);
    Box(root, {0.12f, 0.12f}, {0, 0.06f});
    // The tuft is drawn from SpriteMgr's grass when it sprouts; its picture is 0.16 high.
    Look(Child(root, "sprite", {0, 0.07f}), nullptr, kOrderGrass);
    FlamePoints(root, "trContainFirePoint", {{-0.04f, 0.05f}, {0.0f, 0.09f}, {0.04f, 0.05f}});
    Effects(root, {0, 0.07f});
    auto* grass = root->AddComponent<GrassElement>();
    grass->elementType = Kind::Grass;
    grass->waterToGrowup = 8;
    grass->timeFire = 2.5f;
    grass->defaultScale = {0.5f, 0.5f, 1.0f};
}

void BuildFlower(Node* root) {
    Identify(root, "Untagged");
    StillBody(root);
    Box(root, {0.07f, 0.17f}, {0, 0.085f});
    // The stem (0.16 high) and the blossom at its top, both drawn from SpriteMgr when it sprouts.
    Look(Child(root, "sprite", {0, 0.07f}), nullptr, kOrderGrass);
    Look(Child(root, "flower", {0, 0.15f}), nullptr, kOrderBlossom);
    FlamePoints(root, "trContainFirePoint", {{0.0f, 0.07f}, {0.0f, 0.15f}});
    auto* flower = root->AddComponent<FlowerElement>();
    flower->elementType = Kind::Flower;
    flower->waterToGrowup = 8;
    flower->waterToBloom = 6;
    flower->timeFire = 2.0f;
    flower->defaultScale = {0.5f, 0.5f, 1.0f};
}

// ------------------------------------------------------------------ lianas

void BuildLiana(Node* root) {
    Identify(root, Tags::ElementTag_Liana);
    // One local unit is one tile.
    root->SetLocalScale({plant_art::kLianaScale, plant_art::kLianaScale, 1.0f});
    StillBody(root);
    Look(root, plant_art::LianaRoot(), kOrderLiana);
    Box(root, {1.0f, 1.0f}, {0, 0});
    Child(root, "trContainBody", {0, 0});
    Child(root, "trContainLeaf", {0, 0});
    auto* liana = root->AddComponent<LianaElement>();
    liana->elementType = Kind::Liana;
    liana->deltaWaterGrowup = 2;
    liana->minTimeGrowup = 0.25f;
    liana->maxLengthBody = 40;
    liana->minLengthSpawnLeaf = 3;
}

// The liana's pieces are drawn in greys and take these colours.
constexpr engine::Color kStemGreen{0.42f, 0.72f, 0.3f, 1.0f};
constexpr engine::Color kLeafGreen{0.5f, 0.88f, 0.36f, 1.0f};
constexpr engine::Color kPoisonViolet{0.72f, 0.42f, 0.92f, 1.0f};

template <int Count>
int NextVariant() {
    static int next = 0;
    return next++ % Count;
}

void BuildLianaTile(Node* root) {
    Identify(root, Tags::ElementTag_Wood);
    Look(root, plant_art::LianaTile(NextVariant<plant_art::kTileVariants>()), kOrderLiana);
    // No body of its own: under a liana it is part of the liana's.
    Box(root, {1.0f, 1.0f}, {0, 0});
    auto* tile = root->AddComponent<TilePlantElement>();
    tile->lifeTime = 0.8f;
    tile->colorDefault = kStemGreen;
    tile->colorPoison = kPoisonViolet;
    tile->spriteFiring = plant_art::LianaTileBurning();
}

void BuildLianaLeaf(Node* root) {
    Identify(root, Tags::ElementTag_Wood);
    auto* circle = root->AddComponent<engine::CircleCollider2D>();
    circle->SetRadius(plant_art::LianaLeafLength() * 0.3f);
    Look(Child(root, "blade", {0, 0}), plant_art::LianaLeaf(), kOrderLeaf);
    auto* leaf = root->AddComponent<LeafLiana>();
    leaf->lifeTime = 0.8f;
    leaf->colorDefault = kLeafGreen;
    leaf->colorPoison = kPoisonViolet;
    leaf->spriteFiring = plant_art::LianaLeafBurning();
    leaf->minStepGrowup = 4;
    leaf->bladeReach = plant_art::LianaLeafLength() * 0.5f;
    leaf->TurnBlade(0.0f);
}

struct Entry {
    Kind kind;
    void (*build)(Node*);
};

constexpr Entry kDotTemplates[] = {
    {Kind::SeedTree, BuildSeedTree}, {Kind::SeedGrass, BuildSeedGrass}, {Kind::FlowerSeed, BuildFlowerSeed},
    {Kind::LianaSeed, BuildLianaSeed}, {Kind::Tree, BuildTree},        {Kind::Grass, BuildGrass},
    {Kind::Flower, BuildFlower},       {Kind::Liana, BuildLiana},
};

void RegisterAt(const std::string& path, void (*build)(Node*)) {
    if (!engine::Resources::HasTemplate(path)) engine::Resources::RegisterTemplate(path, build);
}

}  // namespace

void RegisterPlantTemplates() {
    // The catalogue holds the paths; a plain copy of it is enough to read them.
    static const PrefabsMgr catalogue(nullptr);
    for (const Entry& entry : kDotTemplates) {
        auto it = catalogue.dictElementPrefab.find(entry.kind);
        if (it != catalogue.dictElementPrefab.end()) RegisterAt(it->second.resoucePath, entry.build);
    }
    const std::pair<PrefabName, void (*)(Node*)> pieces[] = {{PrefabName::BodyLiana, BuildLianaTile},
                                                             {PrefabName::LeafLiana, BuildLianaLeaf}};
    for (const auto& [name, build] : pieces) {
        auto it = catalogue.dictPrefabs.find(name);
        if (it != catalogue.dictPrefabs.end()) RegisterAt(it->second.resoucePath, build);
    }
}

const std::vector<DotElementType>& PlantKinds() {
    static const std::vector<DotElementType> kinds = [] {
        std::vector<DotElementType> out;
        for (const Entry& entry : kDotTemplates) out.push_back(entry.kind);
        return out;
    }();
    return kinds;
}
