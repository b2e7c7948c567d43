#include "planet/weapons/weapon_templates.h"

#include <string>
#include <vector>

#include "engine/data/resources.h"
#include "engine/gfx3d/gfx3d.h"
#include "engine/physics3d/physics3d.h"
#include "engine/scene/layers.h"
#include "engine/scene/node.h"
#include "planet/weapons/asteroid_controller.h"
#include "planet/weapons/asteroid_explosion_controller.h"
#include "planet/weapons/big_rocket_controller.h"
#include "planet/weapons/bullet_uxie.h"
#include "planet/weapons/electric_bomb.h"
#include "planet/weapons/electric_explosion_effect.h"
#include "planet/weapons/pollen_cube_controller.h"
#include "planet/weapons/rocket_controller.h"
#include "planet/weapons/weapon_art.h"
#include "shell/game_config.h"

using engine::BlendMode;
using engine::Color;
using engine::Node;
using engine::ParticleSystem;
using engine::Resources;
using engine::TrailRenderer;

namespace {

// ---- what each template is set to (the planet's radius is 35; weapons appear about 125 out)

// How much smoke a blast leaves: small blasts a light, short puff, so that their craters show.
struct Smoke {
    int count;
    float alpha;
    engine::FloatRange lifetime;
    float growth;  // times the start size at the end of a life
};
constexpr Smoke kHeavySmoke{8, 0.5f, {0.55f, 0.85f}, 1.8f};
constexpr Smoke kLightSmoke{4, 0.28f, {0.3f, 0.45f}, 1.4f};

struct BlastLook {
    float size;        // the flash's size; the rest scale with it
    Color hot, warm;   // flash and glow colours
    Color debris;
    int debrisCount;
    Smoke smoke;
};

constexpr float kBigRocketSpeed = 45, kBigRocketHole = 7;
constexpr float kSmallRocketSpeed = 38, kSmallRocketHole = 3.5f;
// Seconds of smoke behind a rocket: at its speed about 14 and 13 units, so a rocket leaving from
// just before the camera trails no wedge across the screen.
constexpr float kBigRocketSmoke = 0.3f, kSmallRocketSmoke = 0.35f;
struct RockSettings {
    const char* path;
    int variant;
    float radius, speed, hole;
    bool big;
};
constexpr RockSettings kRocks[] = {
    {"Weapons/Asteroid1", 1, 2.6f, 40, 6, true},         {"Weapons/Asteroid2", 2, 3.0f, 36, 7, true},
    {"Weapons/Asteroid3", 3, 2.3f, 44, 5.5f, true},      {"Weapons/SmallMeteorite1", 4, 1.1f, 42, 3.6f, false},
    {"Weapons/SmallMeteorite2", 5, 1.3f, 40, 4, false},    {"Weapons/SmallMeteorite3", 6, 0.9f, 46, 3.2f, false},
};
constexpr float kElectricRadius = 10, kElectricTime = 1.2f;
constexpr float kBombScale = 1.5f;
constexpr float kBulletSpeed = 40, kBulletHole = 2.5f;

constexpr const char* kBigRocketBlast = "Effects/BigRocketExplosion";
constexpr const char* kSmallRocketBlast = "Effects/RocketExplosion";
constexpr const char* kMeteoriteBlast = "Effects/AsteroidExplosion";
constexpr const char* kSmallMeteoriteBlast = "Effects/SmallMeteoriteExplosion";
constexpr const char* kElectricBlast = "Effects/ElectricExplosion";
constexpr const char* kBulletBlast = "Effects/BulletExplosion";

int WeaponLayer() { return engine::Layers::NameToLayer(LayermaskMgr::Layer_Weapon); }
int BulletLayer() { return engine::Layers::NameToLayer(LayermaskMgr::Layer_Bullet); }

// A pooled trail starts afresh where it is spawned, not from where it last flew.
class ClearTrailsOnSpawn : public engine::Behaviour {
public:
    void OnActivate() override {
        for (auto* trail : node->GetComponentsInChildren<engine::TrailRenderer>()) trail->Clear();
    }
};

engine::Rigidbody* FreeFlyingBody(Node* n, float mass) {
    auto* body = n->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetMass(mass);
    body->SetAngularDrag(0);
    return body;
}

Node* Model(Node* parent, std::shared_ptr<engine::Mesh> mesh) {
    Node* model = Node::Create("model", parent);
    auto* look = model->AddComponent<engine::MeshRenderer>();
    look->mesh = std::move(mesh);
    look->materials = WeaponArt::Materials();
    return model;
}

ParticleSystem* Particles(Node* parent, const char* name) {
    Node* n = Node::Create(name, parent);
    auto* ps = n->AddComponent<ParticleSystem>();
    ps->simulationSpace = engine::SimulationSpace::World;
    return ps;
}

// How one kind of particle looks and moves.
struct Puff {
    engine::FloatRange lifetime, speed;
    float shapeRadius;
    engine::FloatRange size;
    float sizeTo;  // times the start size at the end of a life
    Color from, to;
    bool additive;
};

ParticleSystem* Set(ParticleSystem* ps, const Puff& p) {
    ps->startLifetime = p.lifetime;
    ps->startSpeed = p.speed;
    ps->shapeRadius = p.shapeRadius;
    ps->startSize = p.size;
    ps->sizeOverLifetimeTo = p.sizeTo;
    ps->startColor = p.from;
    ps->colorOverLifetimeTo = p.to;
    ps->blend = p.additive ? BlendMode::Additive : BlendMode::Alpha;
    return ps;
}

// One burst at `time` into a cycle that does not repeat.
ParticleSystem* Burst(ParticleSystem* ps, int count, float time = 0) {
    ps->loop = false;
    ps->duration = 0.2f;
    ps->rateOverTime = 0;
    ps->bursts = {{time, count}};
    return ps;
}

// A trail's look: its life, its width and colour from the node (0) to the tail (1), drawn with soft
// edges so that it reads as smoke or fire, not as a beam.
struct TrailLook {
    float time;
    std::vector<engine::TrailWidthKey> widths;
    std::vector<engine::TrailColorKey> colors;
    bool additive;
};

TrailRenderer* Trail(Node* parent, float z, const TrailLook& look) {
    Node* t = Node::Create("trail", parent);
    t->SetLocalPosition({0, 0, z});
    auto* trail = t->AddComponent<TrailRenderer>();
    trail->time = look.time;
    trail->widthCurve = look.widths;
    trail->colorGradient = look.colors;
    trail->startWidth = look.widths.front().width;
    trail->endWidth = look.widths.back().width;
    trail->startColor = look.colors.front().color;
    trail->endColor = look.colors.back().color;
    trail->minVertexDistance = 0.3f;
    trail->texture = engine::SoftEdgeTexture();
    trail->blend = look.additive ? BlendMode::Additive : BlendMode::Alpha;
    return trail;
}

// Exhaust: a cone of hot puffs thrown backwards, a short flame tongue out of the nozzle, and a
// thin tail of smoke that swells a little past the flame, then tapers and fades to nothing.
void Exhaust(Node* parent, float z, float width, float smokeTime, Color flame) {
    ParticleSystem* fire = Set(Particles(parent, "flame"), {{0.15f, 0.3f}, {6, 10}, width * 0.4f,
                                                             {width * 1.2f, width * 1.8f}, 0.3f, flame,
                                                             Color(1, 0.4f, 0.1f, 0), true});
    fire->node->SetLocalPosition({0, 0, z});
    fire->node->SetLocalEulerAngles({0, 180, 0});
    fire->shape = engine::ParticleShape::Cone;
    fire->coneAngle = 12;
    fire->rateOverTime = 60;
    Trail(parent, z, {0.1f, {{0, width * 0.9f}, {0.35f, width * 0.7f}, {1, 0}},
                      {{0, Color(1, 0.95f, 0.75f, 0.95f)}, {0.4f, Color(1, 0.6f, 0.2f, 0.6f)},
                       {1, Color(0.9f, 0.25f, 0.05f, 0)}},
                      true});
    Trail(parent, z, {smokeTime, {{0, width * 0.5f}, {0.2f, width * 1.6f}, {1, 0}},
                      {{0, Color(1, 0.85f, 0.6f, 0.7f)}, {0.15f, Color(0.86f, 0.84f, 0.8f, 0.6f)},
                       {0.6f, Color(0.66f, 0.66f, 0.7f, 0.3f)}, {1, Color(0.58f, 0.58f, 0.62f, 0)}},
                      false});
}

// ---- blasts: an orange glow under a white flash, flying debris and sparks, a puff of smoke; all gone
// in the meteorite blast's 1 s

void BuildBlast(Node* root, const BlastLook& look) {
    root->AddComponent<AsteroidExplosionController>();
    const float z = look.size;
    // The glow blends over the ground rather than adding to it: over the ocean it stays orange.
    // The flash comes after it among the children, so that it draws over the glow.
    Burst(Set(Particles(root, "glow"), {{0.45f, 0.7f}, {z * 0.3f, z * 0.7f}, z * 0.15f, {z * 0.6f, z * 0.9f}, 0.5f,
                                        look.warm, Color(0.9f, 0.25f, 0.05f, 0), false}),
          8);
    Burst(Set(Particles(root, "flash"), {0.3f, 0, 0.1f, z, 1.6f, look.hot, Color(1, 1, 1, 0), true}), 2);
    Burst(Set(Particles(root, "debris"), {{0.45f, 0.95f}, {z * 1.2f, z * 2.6f}, z * 0.1f, {z * 0.06f, z * 0.12f}, 1,
                                          look.debris, Color(0.4f, 0.35f, 0.3f, 0.2f), false}),
          look.debrisCount);
    Burst(Set(Particles(root, "sparks"), {{0.25f, 0.5f}, {z * 2.0f, z * 3.5f}, z * 0.05f, {z * 0.05f, z * 0.09f}, 1,
                                          Color(1, 0.9f, 0.5f, 1), Color(1, 0.5f, 0.1f, 0), true}),
          look.debrisCount / 2);
    const Smoke& smoke = look.smoke;
    Burst(Set(Particles(root, "smoke"), {smoke.lifetime, {z * 0.15f, z * 0.4f}, z * 0.25f, {z * 0.3f, z * 0.5f},
                                         smoke.growth, Color(0.55f, 0.52f, 0.5f, smoke.alpha),
                                         Color(0.4f, 0.4f, 0.42f, 0), false}),
          smoke.count, 0.12f);
}

const BlastLook kBigRocketLook{14, Color(1, 0.97f, 0.85f, 1), Color(1, 0.55f, 0.15f, 1), Color::FromRgb(0x8a6a4a), 60,
                               kHeavySmoke};
const BlastLook kSmallRocketLook{7, Color(1, 0.95f, 0.8f, 1), Color(1, 0.6f, 0.2f, 1), Color::FromRgb(0x8a6a4a), 28,
                                 kLightSmoke};
const BlastLook kMeteoriteLook{12, Color(1, 0.9f, 0.7f, 1), Color(1, 0.45f, 0.1f, 1), Color::FromRgb(0x6e5a48), 50,
                               kHeavySmoke};
const BlastLook kSmallMeteoriteLook{6, Color(1, 0.9f, 0.7f, 1), Color(1, 0.5f, 0.15f, 1), Color::FromRgb(0x6e5a48), 22,
                                    kLightSmoke};
const BlastLook kBaseLook{5, Color(1, 1, 0.9f, 1), Color(1, 0.7f, 0.3f, 1), Color::FromRgb(0x9a8a78), 18, kLightSmoke};
const BlastLook kBulletLook{4, Color(1, 0.9f, 1, 1), Color(1, 0.5f, 0.9f, 1), Color::FromRgb(0xc08ad0), 14, kLightSmoke};

// ---- the electric blast: a growing blue-white sphere (its own particles and its first child's,
// sized by the effect), with sparks and arcs flying out

void BuildElectricBlast(Node* root) {
    auto* effect = root->AddComponent<ElectricExplosionEffect>();
    effect->radiusExplosion = kElectricRadius;
    effect->timeExplosion = kElectricTime;
    // The effect sets the lifetime and size of these two and plays them.
    auto sphere = [](ParticleSystem* ps, int count, float sizeFrom, float sizeTo, Color from, Color to) {
        Set(Burst(ps, count), {1, 0, 0.1f, 1, sizeTo, from, to, true});
        ps->playOnAwake = false;
        ps->sizeOverLifetimeFrom = sizeFrom;
    };
    auto* core = root->AddComponent<ParticleSystem>();
    core->simulationSpace = engine::SimulationSpace::World;
    sphere(core, 2, 0.15f, 1.9f, Color(0.7f, 0.9f, 1, 0.85f), Color(0.25f, 0.55f, 1, 0));
    sphere(Particles(root, "halo"), 3, 0.3f, 2.6f, Color(0.25f, 0.55f, 1, 0.75f), Color(0.1f, 0.25f, 1, 0));

    ParticleSystem* sparks = Set(Particles(root, "sparks"), {{0.3f, 0.6f}, {8, 22}, 2, {0.4f, 0.9f}, 1,
                                                             Color(0.8f, 0.95f, 1, 1), Color(0.2f, 0.5f, 1, 0), true});
    sparks->loop = false;
    sparks->duration = kElectricTime * 0.8f;
    sparks->rateOverTime = 140;
    sparks->bursts = {{0, 60}};
}

// ---- weapons

void BuildRocket(Node* root, bool big) {
    root->layer = WeaponLayer();
    FreeFlyingBody(root, big ? 2.0f : 0.5f);
    if (big) {
        auto* shape = root->AddComponent<engine::CapsuleCollider>();
        shape->SetDirection(engine::CapsuleAxis::Z);
        shape->SetRadius(0.6f);
        shape->SetHeight(4.6f);
        auto* rocket = root->AddComponent<BigRocketController>();
        rocket->speed = kBigRocketSpeed;
        rocket->radiusHole = kBigRocketHole;
        rocket->prefabExplosion = Resources::Load(kBigRocketBlast);
        Model(root, WeaponArt::BigRocket());
        Exhaust(root, -2.35f, 0.55f, kBigRocketSmoke, Color(1, 0.8f, 0.4f, 1));
    } else {
        // Long along its heading, so that no step of its flight jumps past the surface.
        auto* shape = root->AddComponent<engine::BoxCollider>();
        shape->SetSize({0.6f, 0.6f, 2.2f});
        auto* rocket = root->AddComponent<RocketController>();
        rocket->speed = kSmallRocketSpeed;
        rocket->radiusHole = kSmallRocketHole;
        rocket->explosionPrefab = Resources::Load(kSmallRocketBlast);
        Model(root, WeaponArt::SmallRocket());
        Exhaust(root, -1.1f, 0.28f, kSmallRocketSmoke, Color(1, 0.7f, 0.3f, 1));
    }
    root->AddComponent<ClearTrailsOnSpawn>();
}

void BuildRock(Node* root, const RockSettings& s) {
    root->layer = WeaponLayer();
    FreeFlyingBody(root, s.big ? 3.0f : 1.0f);
    root->AddComponent<engine::SphereCollider>()->SetRadius(s.radius * 0.9f);
    auto* rock = root->AddComponent<AsteroidController>();
    rock->speed = s.speed;
    rock->radiusHole = s.hole;
    rock->explosionPrefab = Resources::Load(s.big ? kMeteoriteBlast : kSmallMeteoriteBlast);
    Model(root, WeaponArt::Rock(s.variant, s.radius, s.big));
    // A fiery tail, orange-yellow at the rock, reddening as it thins and fades, and a little glow
    // of embers shed behind; both blend over what lies behind them rather than adding to it, so
    // that over the ocean they stay orange instead of turning lilac.
    Trail(root, 0, {s.big ? 0.4f : 0.3f, {{0, s.radius * 1.5f}, {0.25f, s.radius * 1.1f}, {1, 0}},
                    {{0, Color(1, 0.85f, 0.4f, 0.9f)}, {0.35f, Color(1, 0.5f, 0.12f, 0.6f)},
                     {1, Color(0.85f, 0.12f, 0.03f, 0)}},
                    false})
        ->minVertexDistance = 0.4f;
    ParticleSystem* embers = Set(Particles(root, "embers"), {{0.2f, 0.45f}, {0.5f, 2}, s.radius * 0.8f,
                                                             {s.radius * 0.3f, s.radius * 0.6f}, 1,
                                                             Color(1, 0.65f, 0.25f, 0.9f), Color(0.8f, 0.15f, 0.02f, 0), false});
    embers->rateOverTime = s.big ? 40 : 18;
    root->AddComponent<ClearTrailsOnSpawn>();
}

void BuildElectricBomb(Node* root) {
    root->layer = WeaponLayer();
    FreeFlyingBody(root, 1.0f);
    root->AddComponent<engine::SphereCollider>()->SetRadius(1.1f * kBombScale);
    auto* bomb = root->AddComponent<ElectricBomb>();
    bomb->explosionEffect = Resources::Load(kElectricBlast);
    Model(root, WeaponArt::ElectricBomb())->SetLocalScale(glm::vec3(kBombScale));
    // A crackle of blue sparks round it while it flies and while the fuse burns.
    ParticleSystem* crackle = Set(Particles(root, "crackle"), {{0.1f, 0.25f}, {1, 3}, 1.3f * kBombScale, {0.3f, 0.6f},
                                                               1, Color(0.6f, 0.9f, 1, 1), Color(0.2f, 0.4f, 1, 0), true});
    crackle->simulationSpace = engine::SimulationSpace::Local;
    crackle->rateOverTime = 30;
    Trail(root, 0, {0.4f, {{0, 1.2f * kBombScale}, {1, 0}}, {{0, Color(0.5f, 0.85f, 1, 0.8f)}, {1, Color(0.2f, 0.4f, 1, 0)}},
                    true});
    root->AddComponent<ClearTrailsOnSpawn>();
}

template <class BulletClass>
void BuildBullet(Node* root, std::shared_ptr<engine::Mesh> mesh, Color glow) {
    root->layer = BulletLayer();
    FreeFlyingBody(root, 0.2f);
    auto* shape = root->AddComponent<engine::SphereCollider>();
    shape->SetRadius(0.5f);
    shape->SetTrigger(true);
    auto* bullet = root->AddComponent<BulletClass>();
    bullet->speed = kBulletSpeed;
    bullet->radiusHole = kBulletHole;
    bullet->explosionEffect = Resources::Load(kBulletBlast);
    Model(root, std::move(mesh));
    Trail(root, 0, {0.3f, {{0, 0.6f}, {1, 0}}, {{0, glow}, {1, glow.WithAlpha(0)}}, true});
    root->AddComponent<ClearTrailsOnSpawn>();
}

}  // namespace

void RegisterPlanetWeaponTemplates() {
    LayermaskMgr::DefineGameLayers();
    // Weapons of one volley or shower, and bullets of one burst, pass through each other.
    engine::Physics::IgnoreLayerCollision(WeaponLayer(), WeaponLayer());
    engine::Physics::IgnoreLayerCollision(BulletLayer(), BulletLayer());

    Resources::RegisterTemplate("Weapons/Bigrocket", [](Node* root) { BuildRocket(root, true); });
    Resources::RegisterTemplate("Weapons/Smallrocket", [](Node* root) { BuildRocket(root, false); });
    for (const RockSettings& s : kRocks)
        Resources::RegisterTemplate(s.path, [s](Node* root) { BuildRock(root, s); });
    Resources::RegisterTemplate("Weapons/ElectricBomb", BuildElectricBomb);
    Resources::RegisterTemplate("Weapons/PollenCube", [](Node* root) {
        BuildBullet<PollenCubeController>(root, WeaponArt::PollenCube(0.7f), Color(1, 0.9f, 0.4f, 0.8f));
    });
    Resources::RegisterTemplate("Bullets/BulletUxie", [](Node* root) {
        BuildBullet<BulletUxie>(root, WeaponArt::Orb(Color::FromRgb(0xff8ee8), 0.4f), Color(1, 0.55f, 0.95f, 0.8f));
    });

    Resources::RegisterTemplate("Effects/SmallExplosion", [](Node* root) { BuildBlast(root, kBaseLook); });
    Resources::RegisterTemplate(kBigRocketBlast, [](Node* root) { BuildBlast(root, kBigRocketLook); });
    Resources::RegisterTemplate(kSmallRocketBlast, [](Node* root) { BuildBlast(root, kSmallRocketLook); });
    Resources::RegisterTemplate(kMeteoriteBlast, [](Node* root) { BuildBlast(root, kMeteoriteLook); });
    Resources::RegisterTemplate(kSmallMeteoriteBlast, [](Node* root) { BuildBlast(root, kSmallMeteoriteLook); });
    Resources::RegisterTemplate(kBulletBlast, [](Node* root) { BuildBlast(root, kBulletLook); });
    Resources::RegisterTemplate(kElectricBlast, BuildElectricBlast);
}
