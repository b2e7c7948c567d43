// The planet actors' lives: one reset subscription while active and none while pooled, a planet
// switch that clears every weapon, bullet and effect (and leaves the next planet whole), pooled
// actors untouched by what their predecessors left running, and the small rocket's flight.

#include <string>
#include <vector>

#include "planet/weapons/base_bullet.h"
#include "planet/weapons/base_effect_controller.h"
#include "shell/game_events.h"
#include "tests/planet/weapons/weapon_fixture.h"

namespace {

const char* const kTemplates[] = {
    "Weapons/Bigrocket",       "Weapons/Smallrocket",     "Weapons/ElectricBomb",    "Weapons/Asteroid1",
    "Weapons/Asteroid2",       "Weapons/Asteroid3",       "Weapons/SmallMeteorite1", "Weapons/SmallMeteorite2",
    "Weapons/SmallMeteorite3", "Weapons/PollenCube",      "Bullets/BulletUxie",      "Effects/SmallExplosion",
    "Effects/BigRocketExplosion", "Effects/RocketExplosion", "Effects/AsteroidExplosion",
    "Effects/SmallMeteoriteExplosion", "Effects/BulletExplosion", "Effects/ElectricExplosion",
};

const PlanetActorLife* LifeOf(engine::Node* n) {
    if (auto* w = n->GetComponent<BaseWeaponController>()) return w;
    if (auto* b = n->GetComponent<BaseBullet>()) return b;
    if (auto* e = n->GetComponent<BaseEffectController>()) return e;
    return nullptr;
}

}  // namespace

class Lifecycle : public WeaponTest {
protected:
    int Subscribers() const { return root->gameEvents->onResetPlanet.Count(); }
};

TEST_F(Lifecycle, EveryActorIsSubscribedExactlyOnceWhileActiveAndNotWhilePooled) {
    const int base = Subscribers();
    const glm::vec3 far(0, 0, -120);  // out in space, nothing to strike
    for (const char* path : kTemplates) {
        SCOPED_TRACE(path);
        engine::Prefab* prefab = engine::Resources::Load(path);
        ASSERT_NE(prefab, nullptr);
        engine::Node* n = SimplePool::Spawn(prefab, far, glm::quat(1, 0, 0, 0));
        const PlanetActorLife* life = LifeOf(n);
        ASSERT_NE(life, nullptr);
        EXPECT_TRUE(life->IsSubscribedToReset());
        EXPECT_EQ(Subscribers(), base + 1);
        const auto firstLife = life->Life();
        SimplePool::Despawn(n);
        EXPECT_FALSE(life->IsSubscribedToReset());
        EXPECT_EQ(Subscribers(), base);
        SimplePool::Despawn(n);  // a second despawn of an inactive one does nothing
        EXPECT_EQ(Subscribers(), base);
        engine::Node* again = SimplePool::Spawn(prefab, far, glm::quat(1, 0, 0, 0));
        ASSERT_EQ(again, n) << "reused from the pool";
        EXPECT_EQ(life->Life(), firstLife + 1);
        EXPECT_EQ(Subscribers(), base + 1);
        root->gameEvents->onResetPlanet.Raise();
        EXPECT_FALSE(n->ActiveSelf()) << "the reset despawns it";
        EXPECT_EQ(Subscribers(), base);
    }
}

TEST_F(Lifecycle, ASwitchMidFlightDespawnsEveryActorAndTheNextPlanetStaysWhole) {
    const int base = Subscribers();
    const glm::vec3 h = Aim();
    const glm::vec3 s = Spawn();
    std::vector<engine::Node*> actors;
    // A bomb that has struck and whose fuse burns, with its small explosion showing.
    ElectricBomb* bomb = LaunchBomb(s, h);
    actors.push_back(bomb->node);
    for (int i = 0; i < 400 && !bomb->IsFuseBurning(); ++i) GameFrame();
    ASSERT_TRUE(bomb->IsFuseBurning());
    actors.push_back(SimplePool::GetLastActiveobj(Prefab(PrefabName::BaseEffectExplosion)));
    // Weapons in flight, a bullet, and a growing electric blast.
    actors.push_back(LaunchBigRocket(h)->node);
    actors.push_back(LaunchMeteorite(PrefabName::Asteroid2, s, h)->node);
    actors.push_back(LaunchMeteorite(PrefabName::SmallMeteorite1, s, h)->node);
    actors.push_back(LaunchSmallRocket(s, h, {0, 1, 0})->node);
    actors.push_back(SimplePool::Spawn(Prefab(PrefabName::BulletUxie), s + glm::vec3(0, 30, 0), glm::quat(1, 0, 0, 0)));
    actors.push_back(SimplePool::Spawn(engine::Resources::Load("Effects/ElectricExplosion"), s, glm::quat(1, 0, 0, 0)));
    Run(0.3f);
    for (engine::Node* n : actors) {
        ASSERT_NE(n, nullptr);
        ASSERT_TRUE(n->ActiveSelf()) << n->name << " at " << n->Position().x << "," << n->Position().y << "," << n->Position().z;
    }

    mgr->SwitchPlanet(1);
    for (engine::Node* n : actors) EXPECT_FALSE(n->ActiveSelf()) << n->name;
    EXPECT_EQ(Subscribers(), base);
    Run(0.5f);  // Mars's detail step
    const auto mars = SolidCells();
    Run(ElectricBomb::kFuseSeconds + 1.0f);
    EXPECT_EQ(SolidCells(), mars) << "no crater on the new planet: the old fuse never fires";
    EXPECT_EQ(SimplePool::GetLastActiveobj(bomb->explosionEffect), nullptr);
}

TEST_F(Lifecycle, APooledBombIsNotSetOffByItsPredecessorsFuse) {
    const glm::vec3 h = Aim();
    ElectricBomb* bomb = LaunchBomb(Spawn(), h);
    for (int i = 0; i < 400 && !bomb->IsFuseBurning(); ++i) GameFrame();
    ASSERT_TRUE(bomb->IsFuseBurning());
    Run(1.0f);
    mgr->SwitchPlanet(0);
    ASSERT_FALSE(bomb->node->ActiveSelf());
    // The same bomb again, flying away from the planet: it never touches anything.
    engine::Node* again = SimplePool::Spawn(Prefab(PrefabName::ElectricBomb), {0, 0, -100}, glm::quat(1, 0, 0, 0));
    ASSERT_EQ(again, bomb->node);
    bomb->FlyToTarget({0, 0, -300});
    EXPECT_FALSE(bomb->IsFuseBurning());
    Run(ElectricBomb::kFuseSeconds);
    EXPECT_TRUE(bomb->node->ActiveSelf());
    EXPECT_EQ(SimplePool::GetLastActiveobj(bomb->explosionEffect), nullptr);
}

TEST_F(Lifecycle, APooledRocketIsNotMovedByItsPredecessorsFlight) {
    RocketController* rocket = LaunchSmallRocket(Spawn(), Aim(), {1, 0, 0});
    Run(0.5f);
    mgr->SwitchPlanet(0);
    ASSERT_FALSE(rocket->node->ActiveSelf());
    EXPECT_EQ(engine::Tween::CountActive(rocket->node), 0) << "its tweens went with it";
    const glm::vec3 parked(20, 60, -60);
    engine::Node* again = SimplePool::Spawn(Prefab(PrefabName::SmallRocket), parked, glm::quat(1, 0, 0, 0));
    ASSERT_EQ(again, rocket->node);
    Run(6.0f);  // longer than the old flight and its flying on would have lasted
    EXPECT_TRUE(again->ActiveSelf());
    EXPECT_LT(glm::distance(again->Position(), parked), 1e-3f);
    EXPECT_FALSE(rocket->IsFlyingOn());
}

TEST_F(Lifecycle, ASmallRocketThatReachesItsTargetFliesOnToFiftyUnitsAndGoes) {
    mgr->SwitchPlanet(6);  // nothing to strike
    const glm::vec3 start(0, -16, -120), target(10, 0, -20);
    RocketController* rocket = LaunchSmallRocket(start, target, {1, 0, 0});
    bool reached = false;
    glm::vec3 heading{0};
    for (int i = 0; i < 90 * 10 && rocket->node->ActiveSelf(); ++i) {
        GameFrame();
        if (!reached && rocket->IsFlyingOn()) {
            reached = true;
            // The path ended at the target, facing along its last stretch.
            EXPECT_LT(glm::distance(rocket->node->Position(), target), 0.75f);
            heading = rocket->node->Forward();
        }
    }
    ASSERT_TRUE(reached);
    EXPECT_FALSE(rocket->node->ActiveSelf()) << "despawned at the end";
    EXPECT_LT(glm::distance(rocket->node->Position(), 50.0f * heading), 1e-3f);
    EXPECT_NEAR(glm::length(rocket->node->Position()), 50.0f, 1e-3f);
}

TEST(RocketWaypoint, LiesAThirdOfTheWayAlongAndOffToTheCurve) {
    struct Case {
        glm::vec3 from, target, curve;
        float k;
        glm::vec3 expected;
    };
    const Case cases[] = {
        // 0.35 along a 100 long line, then 100 / 10 along the curve.
        {{0, 0, -100}, {0, 0, 0}, {2, 0, 0}, 10, {10, 0, -65}},
        {{0, 0, -100}, {0, 0, 0}, {0, -0.5f, 0}, 8, {0, -12.5f, -65}},
        // No curve: on the line.
        {{10, 20, 30}, {30, 20, 30}, {0, 0, 0}, 9, {17, 20, 30}},
        // Start and target together: the start.
        {{1, 2, 3}, {1, 2, 3}, {1, 0, 0}, 11, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        const glm::vec3 p = RocketController::Waypoint(c.from, c.target, c.curve, c.k);
        EXPECT_LT(glm::distance(p, c.expected), 1e-4f) << p.x << "," << p.y << "," << p.z;
    }
}

TEST_F(Lifecycle, MeteoritesSpinByWholeDegreesOfMinusOneOrNothing) {
    int still = 0, minusOnes = 0;
    const int n = 400;
    for (int i = 0; i < n; ++i) {
        AsteroidController* rock = LaunchMeteorite(PrefabName::Asteroid1, {0, 0, -120}, {0, 0, -200});
        for (float d : {rock->deltaRotate.x, rock->deltaRotate.y, rock->deltaRotate.z}) {
            ASSERT_TRUE(d == 0 || d == -1) << d;
            minusOnes += d == -1 ? 1 : 0;
        }
        still += rock->deltaRotate == glm::vec3(0) ? 1 : 0;
        SimplePool::Despawn(rock->node);
    }
    // One in eight is still, half the draws are -1 (seeded: exact counts).
    EXPECT_NEAR(still, n / 8, 18);
    EXPECT_NEAR(minusOnes, 3 * n / 2, 60);
}
