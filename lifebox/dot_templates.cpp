#include "lifebox/dot_templates.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/data/resources.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/physics2d/physics2d.h"
#include "engine/scene/layers.h"
#include "engine/scene/node.h"
#include "lifebox/base_dot_element.h"
#include "lifebox/dot_art.h"
#include "lifebox/matter_dots.h"
#include "shell/art/drawings.h"
#include "shell/game_config.h"
#include "shell/prefabs_mgr.h"

using engine::Node;
using engine::RigidbodyType2D;
using Kind = DotElementType;

namespace {

// Drawing order inside the box.
constexpr int kOrderStone = 20;
constexpr int kOrderMatter = 21;
constexpr int kOrderThings = 22;  // bombs, pet food, thunder, viruses
constexpr int kOrderVapor = 23;
constexpr int kOrderFire = 24;
constexpr int kOrderSpark = 25;

// How a dot moves: the body's settings.
struct Feel {
    RigidbodyType2D type = RigidbodyType2D::Dynamic;
    float gravityScale = 1;
    float drag = 0;
    float mass = 1;
    bool freezeRotation = true;
};

// Its shape: a circle of `radius`, or a box of `box` when that is set.
struct Shape {
    float radius = 0.045f;
    glm::vec2 box{0.0f};
    glm::vec2 offset{0.0f};
    float friction = 0;
    float bounciness = 0;
};

// Liquids run: no friction, so drops roll off each other and spread into a low pool.
constexpr Shape kDrop{0.045f, {}, {}, 0.0f, 0.0f};
// Powders pile: grains that cannot roll and grip each other stand in a heap.
constexpr Shape kGrain{0.042f, {}, {}, 1.0f, 0.0f};

void Identify(Node* root, const char* tag, const char* layer) {
    LayermaskMgr::DefineGameLayers();
    root->tag = tag;
    root->layer = engine::Layers::NameToLayer(layer);
}

engine::SpriteRenderer* Look(Node* root, std::shared_ptr<engine::Sprite> sprite, int order) {
    auto* renderer = root->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = std::move(sprite);
    renderer->sortingOrder = order;
    return renderer;
}

void Physics(Node* root, const Feel& feel, const Shape& shape) {
    auto* body = root->AddComponent<engine::Rigidbody2D>();
    body->SetBodyType(feel.type);
    body->SetGravityScale(feel.gravityScale);
    body->SetDrag(feel.drag);
    body->SetMass(feel.mass);
    body->SetFreezeRotation(feel.freezeRotation);
    engine::Collider2D* collider = nullptr;
    if (shape.box.x > 0 && shape.box.y > 0) {
        auto* box = root->AddComponent<engine::BoxCollider2D>();
        box->SetSize(shape.box);
        collider = box;
    } else {
        auto* circle = root->AddComponent<engine::CircleCollider2D>();
        circle->SetRadius(shape.radius);
        collider = circle;
    }
    collider->SetOffset(shape.offset);
    collider->SetFriction(shape.friction);
    collider->SetBounciness(shape.bounciness);
}

template <class Element = BaseDotElement>
Element* Behave(Node* root, Kind kind) {
    auto* element = root->AddComponent<Element>();
    element->elementType = kind;
    return element;
}

// Each new instance of a kind takes the next of its shades in turn.
template <int Count>
int NextVariant() {
    static int next = 0;
    return next++ % Count;
}

// Water, acid and toxin: the same drop in their own colours.
void BuildDrop(Node* root, Kind kind, const char* tag, std::shared_ptr<engine::Sprite> (*sprite)(int)) {
    Identify(root, tag, LayermaskMgr::Layer_Liquid);
    Look(root, sprite(NextVariant<dot_art::kDropVariants>()), kOrderMatter);
    Physics(root, {}, kDrop);
    Behave(root, kind);
}

void BuildWater(Node* root) { BuildDrop(root, Kind::Water, Tags::ElementTag_Water, dot_art::Water); }
void BuildAcid(Node* root) { BuildDrop(root, Kind::Acid, Tags::ElementTag_Acid, dot_art::Acid); }
void BuildToxic(Node* root) { BuildDrop(root, Kind::Toxic, Tags::ElementTag_Toxic, dot_art::Toxic); }

void BuildGunpowder(Node* root) {
    // Tags has no gunpowder tag: nothing compares it.
    Identify(root, "Untagged", LayermaskMgr::Layer_Powder);
    Look(root, dot_art::Gunpowder(NextVariant<dot_art::kGrainVariants>()), kOrderMatter);
    Physics(root, {}, kGrain);
    Behave<GunpowderElement>(root, Kind::GunPowder);
}

void BuildAsh(Node* root) {
    Identify(root, Tags::ElementTag_ash, LayermaskMgr::Layer_Powder);
    Look(root, dot_art::Ash(NextVariant<dot_art::kGrainVariants>()), kOrderMatter);
    Feel light;
    light.mass = 0.5f;
    Physics(root, light, kGrain);
    Behave(root, Kind::Ash);
}

void BuildStone(Node* root) {
    // A placed platform: it never moves, one painting cell square.
    Identify(root, Tags::ElementTag_Stone, LayermaskMgr::Layer_Solid);
    Look(root, dot_art::Stone(), kOrderStone);
    Feel still;
    still.type = RigidbodyType2D::Static;
    Shape cell;
    cell.box = {0.1f, 0.1f};
    cell.friction = 0.6f;
    Physics(root, still, cell);
    Behave(root, Kind::Stone);
}

void BuildVapor(Node* root) {
    Identify(root, Tags::ElementTag_vapor, LayermaskMgr::Layer_Gas);
    auto* renderer = Look(root, dot_art::Vapor(), kOrderVapor);
    renderer->color = engine::Color(1, 1, 1, 0.85f);
    // Rises (gravity turned round) and drifts slowly under the top of the box.
    Feel rising;
    rising.gravityScale = -0.2f;
    rising.drag = 2.0f;
    rising.mass = 0.3f;
    Shape puff;
    puff.radius = 0.05f;
    Physics(root, rising, puff);
    auto* vapor = Behave<VaporElement>(root, Kind::Vapor);
    vapor->timeCondense = 6.0f;
}

void BuildFire(Node* root) {
    Identify(root, Tags::ElementTag_Fire, LayermaskMgr::Layer_Fire);
    Look(root, dot_art::Fire(0), kOrderFire);
    auto* flicker = root->AddComponent<SpriteFlipbook>();
    for (int i = 0; i < dot_art::kFireFrames; ++i) flicker->frames.push_back(dot_art::Fire(i));
    flicker->framesPerSecond = 12.0f;
    // Its own step lifts it each frame; no gravity, and a heavy drag so pushes die out at once.
    Feel floating;
    floating.gravityScale = 0;
    floating.drag = 6.0f;
    floating.mass = 0.2f;
    Shape flame;
    flame.radius = 0.04f;
    Physics(root, floating, flame);
    auto* fire = Behave<FireElement>(root, Kind::Fire);
    fire->lifeTime = 1.2f;
    fire->deltaLifetime = 0.4f;
    fire->speed = 0.012f;
}

void BuildSpark(Node* root) {
    Identify(root, Tags::ElementTag_spark, LayermaskMgr::Layer_Spark);
    Look(root, dot_art::Spark(), kOrderSpark);
    // Light and quick to slow down: a burst spreads about two units and the sparks drop away.
    Feel flying;
    flying.gravityScale = 0.8f;
    flying.drag = 5.0f;
    flying.mass = 0.05f;
    Shape dot;
    dot.radius = 0.03f;
    dot.bounciness = 0.4f;
    Physics(root, flying, dot);
    auto* spark = Behave<SparkElement>(root, Kind::Spark);
    spark->lifeTime = 0.9f;
}

void BuildBomb(Node* root) {
    Identify(root, "Untagged", LayermaskMgr::Layer_Element);
    Look(root, dot_art::Bomb(), kOrderThings);
    Feel heavy;
    heavy.mass = 2.0f;
    heavy.freezeRotation = false;  // it spins as it lands
    Shape ball;
    ball.radius = 0.073f;
    ball.offset = {0.0f, -0.033f};  // the round body below the fuse
    ball.friction = 0.6f;
    ball.bounciness = 0.1f;
    Physics(root, heavy, ball);
    Behave<BombElement>(root, Kind::Bomb);
}

void BuildPetFood(Node* root) {
    Identify(root, Tags::ElementTag_petFood, LayermaskMgr::Layer_Element);
    Look(root, dot_art::PetFood(), kOrderThings);
    Feel light;
    light.mass = 0.3f;
    Shape pellet;
    pellet.radius = 0.035f;
    pellet.friction = 0.9f;
    Physics(root, light, pellet);
    Behave<BaseFoodElement>(root, Kind::PetFood);
}

void BuildThunder(Node* root) {
    Identify(root, Tags::ElementTag_Thunder, LayermaskMgr::Layer_Element);
    // The bolt shown is drawn from SpriteMgr's bolts when it is placed.
    Look(root, art::Thunder(0), kOrderThings);
    Feel upright;
    upright.mass = 0.5f;
    Shape bolt;
    bolt.box = {0.08f, 0.14f};
    bolt.friction = 0.5f;
    Physics(root, upright, bolt);
    Behave<ThunderElement>(root, Kind::Thunder);
}

void BuildVirus(Node* root) {
    Identify(root, Tags::ElementTag_Virus, LayermaskMgr::Layer_Element);
    Look(root, dot_art::Virus(), kOrderThings);
    // Floats: only its own random pushes move it.
    Feel drifting;
    drifting.gravityScale = 0;
    drifting.mass = 0.3f;
    Shape core;
    core.radius = 0.045f;
    core.bounciness = 0.6f;
    Physics(root, drifting, core);
    Behave<VirusElement>(root, Kind::Virus);
}

struct Entry {
    Kind kind;
    void (*build)(Node*);
};

constexpr Entry kTemplates[] = {
    {Kind::Water, BuildWater},   {Kind::Fire, BuildFire},         {Kind::Stone, BuildStone},
    {Kind::Vapor, BuildVapor},   {Kind::Ash, BuildAsh},           {Kind::Bomb, BuildBomb},
    {Kind::GunPowder, BuildGunpowder}, {Kind::Spark, BuildSpark}, {Kind::PetFood, BuildPetFood},
    {Kind::Acid, BuildAcid},     {Kind::Toxic, BuildToxic},       {Kind::Thunder, BuildThunder},
    {Kind::Virus, BuildVirus},
};

}  // namespace

void RegisterMatterDotTemplates() {
    // The catalogue holds the paths; a plain copy of it is enough to read them.
    static const PrefabsMgr catalogue(nullptr);
    for (const Entry& entry : kTemplates) {
        auto it = catalogue.dictElementPrefab.find(entry.kind);
        if (it == catalogue.dictElementPrefab.end()) continue;
        const std::string& path = it->second.resoucePath;
        if (engine::Resources::HasTemplate(path)) continue;
        engine::Resources::RegisterTemplate(path, entry.build);
    }
}

const std::vector<DotElementType>& MatterDotKinds() {
    static const std::vector<DotElementType> kinds = [] {
        std::vector<DotElementType> out;
        for (const Entry& entry : kTemplates) out.push_back(entry.kind);
        return out;
    }();
    return kinds;
}
