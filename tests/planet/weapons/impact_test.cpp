// The impact weapons' strikes: the crater each carves through DestroyAtPos (refreshed at once),
// the "Shield" rule, the bomb's single contact and its fuse, the electric blast's growth, and
// flights flown through the physics at the planet.

#include <cmath>
#include <string>
#include <vector>

#include <functional>

#include "engine/gfx3d/particle_system.h"
#include "engine/physics3d/physics3d.h"
#include "planet/weapons/asteroid_explosion_controller.h"
#include "planet/weapons/base_bullet.h"
#include "planet/weapons/electric_explosion_effect.h"
#include "tests/planet/weapons/weapon_fixture.h"

namespace {

// A weapon with a shield that counts the damage it is dealt.
class ShieldedSpy : public BaseWeaponController {
public:
    // One entry per hit in order of arrival, so comparing with a one-element list checks both the
    // amount and that the shield was hit exactly once.
    std::vector<float> damage;
    void TakeDamage(float d) override { damage.push_back(d); }
};

// Builds by hand the collision that the physics would report, with a single contact point. The tag
// is copied from the touched node, and that is what separates a shield from anything else in these
// tests.
engine::Collision Contact(engine::Node* touched, glm::vec3 at) {
    engine::Collision c;
    c.node = touched;
    c.colliderNode = touched;
    c.tag = touched->tag;
    c.contactCount = 1;
    c.points[0].point = at;
    return c;
}

// Groups the weapons by how they strike: it decides whether the crater is centred on the weapon or
// on the contact, and whether the weapon outlives the strike.
enum class Kind { Meteorite, BigRocket, SmallRocket, Bomb };

struct ImpactCase {
    const char* name;
    PrefabName prefab;
    Kind kind;
    float shieldDamage;
};

// The six rocks share one kind and one shield damage but are separate prefabs, so a wrong setting
// on a single template is still caught under its own name.
const ImpactCase kImpacts[] = {
    {"Asteroid1", PrefabName::Asteroid1, Kind::Meteorite, 100},
    {"Asteroid2", PrefabName::Asteroid2, Kind::Meteorite, 100},
    {"Asteroid3", PrefabName::Asteroid3, Kind::Meteorite, 100},
    {"SmallMeteorite1", PrefabName::SmallMeteorite1, Kind::Meteorite, 100},
    {"SmallMeteorite2", PrefabName::SmallMeteorite2, Kind::Meteorite, 100},
    {"SmallMeteorite3", PrefabName::SmallMeteorite3, Kind::Meteorite, 100},
    {"BigRocket", PrefabName::BigRocket, Kind::BigRocket, 95},
    {"SmallRocket", PrefabName::SmallRocket, Kind::SmallRocket, 25},
    {"ElectricBomb", PrefabName::ElectricBomb, Kind::Bomb, 70},
};

}  // namespace

// Adds to the weapon fixture the means to strike without flying: a weapon is spawned in place,
// handed a collision built by hand, and the solid cells before and after are compared. The radius
// and blast are read from the weapon itself, so the expectations follow the templates' settings.
class Impact : public WeaponTest {
protected:
    engine::Node* Planet() const { return mgr->voxelPlanet->node; }

    // The weapon's hole radius and the blast template it shows, as its template sets them.
    static float HoleOf(engine::Node* n) {
        if (auto* a = n->GetComponent<AsteroidController>()) return a->radiusHole;
        if (auto* b = n->GetComponent<BigRocketController>()) return b->radiusHole;
        if (auto* r = n->GetComponent<RocketController>()) return r->radiusHole;
        return ElectricBomb::kScarRadius;
    }
    // For the bomb this is the blast shown at first contact. The electric one that follows the
    // fuse is a different prefab, held in explosionEffect.
    const engine::Prefab* BlastOf(engine::Node* n) const {
        if (auto* a = n->GetComponent<AsteroidController>()) return a->explosionPrefab;
        if (auto* b = n->GetComponent<BigRocketController>()) return b->prefabExplosion;
        if (auto* r = n->GetComponent<RocketController>()) return r->explosionPrefab;
        return Prefab(PrefabName::BaseEffectExplosion);
    }
    // Delivers a contact to the weapon on `n` as the physics would.
    static void Strike(engine::Node* n, const engine::Collision& c) {
        for (auto* hooks : n->GetComponents<engine::ContactHooks>()) hooks->OnCollisionEnter(c);
    }
};

TEST_F(Impact, EachStrikeCarvesItsHoleAtTheImpactAndRefreshesAtOnce) {
    // The planet is centred on the origin, so the normalized surface point is also the outward
    // direction there.
    const glm::vec3 surface = Aim();
    const glm::vec3 out = glm::normalize(surface);
    for (const ImpactCase& c : kImpacts) {
        SCOPED_TRACE(c.name);
        // Starts each case from a rebuilt planet; otherwise the previous crater at the same point
        // would leave little to carve.
        mgr->SwitchPlanet(0);
        mgr->RunDetailStep(0);
        // Meteorites and the big rocket carve where they are; rockets and the bomb at the contact.
        const bool atContact = c.kind == Kind::SmallRocket || c.kind == Kind::Bomb;
        // Rockets and the bomb are placed 1.5 units above the contact. If they carved around
        // themselves, the crater would be shifted outward and the comparison of cells would fail.
        const glm::vec3 where = atContact ? surface + 1.5f * out : surface;
        engine::Node* n = SimplePool::Spawn(Prefab(c.prefab), where, glm::quat(1, 0, 0, 0));
        ASSERT_NE(n, nullptr);
        const auto before = SolidCells(surface, 16);
        Strike(n, Contact(Planet(), surface));
        const auto removed = Minus(before, SolidCells(surface, 16));
        // Read after the strike, when most of these weapons are already inactive. The pool keeps
        // the node, so its components can still be asked.
        const float r = HoleOf(n);
        EXPECT_GE(r, 2.5f);
        // Compares whole sets: a cell too many fails as surely as one too few. The size check
        // below keeps two empty sets from passing as equal.
        EXPECT_EQ(removed, CarvedBy(before, surface, r));
        EXPECT_GT(removed.size(), 20u);
        EXPECT_EQ(terrain->ChangedChunkCount(), 0) << "refreshed at once";
        // The ray that found the surface now passes into the crater.
        const auto ray = engine::Physics::Raycast(Spawn(), -glm::normalize(Spawn()), 400, LayermaskMgr::maskCorePlanet());
        ASSERT_TRUE(ray);
        EXPECT_LT(glm::length(ray.point), glm::length(surface) - 1.0f);
        engine::Node* blast = SimplePool::GetLastActiveobj(BlastOf(n));
        ASSERT_NE(blast, nullptr);
        // The blast appears at the weapon's own position, which for rockets and the bomb is 1.5
        // units away from the centre of the crater.
        EXPECT_LT(glm::distance(blast->Position(), where), 1e-4f);
        EXPECT_EQ(n->ActiveSelf(), c.kind == Kind::Bomb) << "only the bomb stays for its fuse";
        mgr->SwitchPlanet(0);
    }
}

TEST_F(Impact, AShieldTakesTheDamageAndNoCraterIsMade) {
    const glm::vec3 surface = Aim();
    engine::Node* ship = engine::Node::Create("Ship");
    // The damage counter sits on the parent while the tag sits on the child, so a hit on the
    // shield has to find its way up to the ship's controller.
    auto* spy = ship->AddComponent<ShieldedSpy>();
    engine::Node* shield = engine::Node::Create("Shield", ship);
    shield->tag = Tags::Shield;
    for (const ImpactCase& c : kImpacts) {
        SCOPED_TRACE(c.name);
        spy->damage.clear();
        engine::Node* n = SimplePool::Spawn(Prefab(c.prefab), surface, glm::quat(1, 0, 0, 0));
        // No planet switch is needed between these cases, as none of them may remove a cell.
        const auto before = SolidCells(surface, 16);
        Strike(n, Contact(shield, surface));
        EXPECT_EQ(SolidCells(surface, 16), before);
        EXPECT_EQ(spy->damage, std::vector<float>{c.shieldDamage});
        EXPECT_NE(SimplePool::GetLastActiveobj(BlastOf(n)), nullptr) << "the blast shows all the same";
        SimplePool::Despawn(n);
    }
    // A hit on the ship itself (no tag) is no shield hit: the crater is made.
    engine::Node* n = SimplePool::Spawn(Prefab(PrefabName::BigRocket), surface, glm::quat(1, 0, 0, 0));
    const auto before = SolidCells(surface, 16);
    spy->damage.clear();
    Strike(n, Contact(ship, surface));
    EXPECT_TRUE(spy->damage.empty());
    EXPECT_FALSE(Minus(before, SolidCells(surface, 16)).empty());

    // Bullets: 20 on a shield and no hole; anything else gets their hole.
    for (PrefabName bulletName : {PrefabName::BulletUxie, PrefabName::PollenCube}) {
        SCOPED_TRACE(std::string(EnumName(bulletName)));
        engine::Node* b = SimplePool::Spawn(Prefab(bulletName), surface, glm::quat(1, 0, 0, 0));
        auto* bullet = b->GetComponent<BaseBullet>();
        ASSERT_NE(bullet, nullptr);
        spy->damage.clear();
        const auto kept = SolidCells(surface, 16);
        // Bullets strike through a trigger and receive the collider itself, so the shield is given
        // one for this call. It is removed again below, so the next bullet type starts with a bare
        // shield.
        bullet->OnTriggerEnter(shield->AddComponent<engine::SphereCollider>());
        EXPECT_EQ(SolidCells(surface, 16), kept);
        EXPECT_EQ(spy->damage, std::vector<float>{20});
        EXPECT_FALSE(b->ActiveSelf());
        shield->RemoveComponent(shield->GetComponent<engine::SphereCollider>());
        // The first bullet is spent, so another is taken from the pool and its component is looked
        // up again, since the pool need not return the same node.
        b = SimplePool::Spawn(Prefab(bulletName), surface, glm::quat(1, 0, 0, 0));
        bullet = b->GetComponent<BaseBullet>();
        // Taken afresh because the rocket above has already cut a crater here; the expected set
        // counts just the cells that are still solid at this moment.
        const auto intact = SolidCells(surface, 16);
        bullet->OnTriggerEnter(mgr->voxelPlanet->node->GetComponentInChildren<engine::Collider>());
        EXPECT_EQ(Minus(intact, SolidCells(surface, 16)), CarvedBy(intact, surface, bullet->radiusHole));
    }
}

TEST_F(Impact, TheBombsSecondContactChangesNothingAndItsFuseBlastsAtTheFirst) {
    const glm::vec3 first = Aim();
    const glm::vec3 out = glm::normalize(first);
    // A second point well away on the surface.
    const glm::vec3 side = glm::normalize(glm::cross(out, glm::vec3(0, 1, 0)));
    // Leaning 0.8 sideways turns the direction by about 39 degrees. At 34 units from the centre
    // that puts the points about 22 apart, enough for the 20 required below.
    const auto sideHit = engine::Physics::Raycast(glm::normalize(out + 0.8f * side) * 80.0f, -glm::normalize(out + 0.8f * side),
                                                  200, LayermaskMgr::maskCorePlanet());
    ASSERT_TRUE(sideHit);
    const glm::vec3 second = sideHit.point;
    ASSERT_GT(glm::distance(first, second), 20.0f);

    ElectricBomb* bomb = LaunchBomb(first + 2.0f * out, first);
    Strike(bomb->node, Contact(Planet(), first));
    ASSERT_TRUE(bomb->IsFuseBurning());
    EXPECT_FALSE(bomb->isFirstTrigger);
    const auto afterFirst = SolidCells();
    Strike(bomb->node, Contact(Planet(), second));
    EXPECT_EQ(SolidCells(), afterFirst);
    // The stored point must still be the first, as the fuse's blast is centred on it.
    EXPECT_EQ(bomb->ContactPoint(), first);

    const engine::Prefab* electric = bomb->explosionEffect;
    // The two runs bracket the end of the fuse: 0.05 s before it nothing may have happened, and
    // 0.05 s after it the bomb must be gone and its blast spawned.
    Run(ElectricBomb::kFuseSeconds - 0.05f);
    EXPECT_TRUE(bomb->node->ActiveSelf());
    EXPECT_EQ(SimplePool::GetLastActiveobj(electric), nullptr);
    EXPECT_EQ(SolidCells(), afterFirst) << "nothing until the fuse ends";
    Run(0.1f);
    EXPECT_FALSE(bomb->node->ActiveSelf());
    ASSERT_NE(SimplePool::GetLastActiveobj(electric), nullptr);
    const auto now = SolidCells();
    // Checks one direction only: what was solid within the blast radius must be gone, while
    // further cells may be missing as well.
    for (const Cell& c : CarvedBy(afterFirst, first, ElectricBomb::kBlastRadius)) EXPECT_FALSE(now.count(c));
    // CarvedBy lists the solid cells that a radius of 3 would take, so equal sizes mean that
    // nothing has gone from around the second point.
    EXPECT_TRUE(CarvedBy(now, second, 3).size() == CarvedBy(afterFirst, second, 3).size()) << "no scar at the second";
}

TEST_F(Impact, TheElectricBlastGrowsOutSineAndCarvesAtEveryStep) {
    const glm::vec3 surface = Aim();
    engine::Prefab* prefab = engine::Resources::Load("Effects/ElectricExplosion");
    ASSERT_NE(prefab, nullptr);
    engine::Node* n = SimplePool::Spawn(prefab, surface, glm::quat(1, 0, 0, 0));
    auto* blast = n->GetComponent<ElectricExplosionEffect>();
    ASSERT_NE(blast, nullptr);
    const float R = blast->radiusExplosion, T = blast->timeExplosion;
    ASSERT_GT(R, 0);
    ASSERT_GT(T, 0);
    auto* sparks = n->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(sparks, nullptr);
    EXPECT_TRUE(sparks->IsPlaying());
    // The particles take their size and lifetime from the blast's own values, so the picture and
    // the crater grow to the same extent.
    EXPECT_EQ(sparks->startSize.max, R);
    EXPECT_EQ(sparks->startLifetime.max, T);
    // The small subtraction keeps float noise from adding a frame: with T = 0.5, a product of
    // 45.00001 still gives 45 and not 46.
    const int frames = static_cast<int>(std::ceil(T * 90.0f - 1e-3f));
    // Stops one frame short of the end, because the blast must still be active after each of these
    // steps.
    for (int k = 1; k < frames; ++k) {
        const auto before = SolidCells(surface, 14);
        GameFrame();
        const float t = std::min(1.0f, static_cast<float>(k) / 90.0f / T);
        // Fast at first, then levelling off: a third of the way through, sin(30 degrees) already
        // gives half of R.
        const float expected = R * std::sin(t * 3.14159265f / 2);
        ASSERT_NEAR(blast->CurrentRadius(), expected, 1e-3f) << "frame " << k;
        // The radius of this step is carved: nothing inside it is left.
        EXPECT_EQ(Minus(before, SolidCells(surface, 14)), CarvedBy(before, surface, blast->CurrentRadius())) << "frame " << k;
        ASSERT_TRUE(n->ActiveSelf()) << "frame " << k;
    }
    // One frame finishes the growth and the other is slack. The radius is read after the node has
    // gone inactive and must have ended at the full R.
    Run(2.0f / 90.0f);
    EXPECT_FALSE(n->ActiveSelf()) << "gone when grown";
    EXPECT_NEAR(blast->CurrentRadius(), R, 1e-4f);
}

TEST_F(Impact, AMeteoriteBlastLastsOneSecond) {
    engine::Node* n = SimplePool::Spawn(engine::Resources::Load("Effects/AsteroidExplosion"), Aim(), glm::quat(1, 0, 0, 0));
    ASSERT_NE(n->GetComponent<AsteroidExplosionController>(), nullptr);
    // Brackets the lifetime: still there at 0.98 s, gone at 1.02 s.
    Run(0.98f);
    EXPECT_TRUE(n->ActiveSelf());
    Run(0.04f);
    EXPECT_FALSE(n->ActiveSelf());
}

// Flown through the physics: each weapon, launched as the launcher does, reaches the planet,
// carves around where it struck and is gone (the bomb after its fuse).
TEST_F(Impact, LaunchedWeaponsFlyIntoThePlanetAndCarve) {
    const glm::vec3 h = Aim();
    const glm::vec3 s = Spawn();
    struct Flight {
        const char* name;
        // Held as a function so that the launch happens inside the loop, after the planet has been
        // rebuilt, and not while the table is being filled.
        std::function<engine::Node*()> launch;
        // A limit in game time and not an expected duration. The bomb gets the most because its
        // fuse burns on after it lands.
        float seconds;
    };
    const std::vector<Flight> flights = {
        {"BigRocket", [&] { return LaunchBigRocket(h)->node; }, 4},
        {"Asteroid1", [&] { return LaunchMeteorite(PrefabName::Asteroid1, s, h)->node; }, 4},
        {"SmallMeteorite3", [&] { return LaunchMeteorite(PrefabName::SmallMeteorite3, s, h)->node; }, 4},
        {"SmallRocket", [&] { return LaunchSmallRocket(s, h, {1, 0, 0})->node; }, 5},
        {"ElectricBomb", [&] { return LaunchBomb(s, h)->node; }, 8},
    };
    for (const Flight& f : flights) {
        SCOPED_TRACE(f.name);
        mgr->SwitchPlanet(0);
        // Covers the whole planet and not just the region around the aim, so a strike in the wrong
        // place is seen by the distance check below.
        const auto before = SolidCells();
        engine::Node* n = f.launch();
        float t = 0;
        // Ends when the weapon goes inactive or the limit runs out, for example after about 360
        // frames for 4 s, so a weapon that misses fails the check below instead of hanging the
        // test.
        while (n->ActiveSelf() && t < f.seconds) {
            GameFrame();
            t += 1.0f / 90.0f;
        }
        EXPECT_FALSE(n->ActiveSelf()) << "struck within " << f.seconds << " s";
        const auto removed = Minus(before, SolidCells());
        EXPECT_GT(removed.size(), 15u);
        // Every removed cell lies near the aimed point (the rockets curve a little on the way).
        for (const Cell& c : removed) {
            // Cells are named by their lowest corner, so half a unit is added for the centre: cell
            // (3, -2, -34) is measured from (3.5, -1.5, -33.5).
            const glm::vec3 p(std::get<0>(c) + 0.5f, std::get<1>(c) + 0.5f, std::get<2>(c) + 0.5f);
            // The 14 units have to cover the crater's own radius as well as the drift in flight.
            ASSERT_LT(glm::distance(p, h), 14.0f);
        }
    }
}
