// The planet launcher: a press on the planet launches the chosen weapon under its cooldown; a
// press off the planet, on it with nothing to launch or while cooling down turns the rig while
// held; a press over the interface or with two fingers does neither; the rig's yaw and pitch per
// pixel and the pitch's limits; the small rockets' count.

#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/gfx/camera.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/scene/log.h"
#include "engine/scene/random.h"
#include "planet/weapons/asteroid_controller.h"
#include "planet/weapons/big_rocket_controller.h"
#include "planet/weapons/electric_bomb.h"
#include "planet/weapons/rocket_controller.h"
#include "shell/game_config.h"
#include "tests/planet/launcher_fixture.h"

using engine::Input;
using engine::Node;

// Weapons by name in test output.
void PrintTo(WeaponType w, std::ostream* os) { *os << EnumName(w); }

namespace {

float Wrapped(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    return d < 0 ? d + 360.0f : d;
}

// The rig's angles as read back: yaw in [0, 360), pitch in [-180, 180).
float Yaw(Node* yaw) { return Wrapped(yaw->LocalEulerAngles().y); }
float Pitch(Node* pitch) {
    const float x = Wrapped(pitch->LocalEulerAngles().x);
    return x >= 180.0f ? x - 360.0f : x;
}

// The live instances of a weapon class (pooled roots).
template <class C>
std::vector<C*> Live() {
    std::vector<C*> out;
    for (const auto& r : engine::World::Get().Roots())
        if (r->ActiveInHierarchy())
            if (C* c = r->template GetComponent<C>()) out.push_back(c);
    return out;
}

class LauncherCooldownTest : public LauncherTest, public ::testing::WithParamInterface<WeaponType> {};

}  // namespace

// Every weapon: a press on the planet stamps its launch and fills its overlay; presses while it
// cools down stamp nothing, do not restart the overlay and turn the rig instead; the first press
// after the cooldown launches again.
TEST_P(LauncherCooldownTest, ASecondPressWithinTheCooldownLaunchesNothingAndTurnsTheRig) {
    const WeaponType w = GetParam();
    const float cooldown = GameConfig::TimeDelaySpawnWeapon().Get(w, -1.0f);
    ASSERT_GT(cooldown, 0.0f);
    mgr->weaponSelected = static_cast<int>(w);
    ASSERT_EQ(LastLaunch(w), -100.0f);

    Press(kOnPlanet);
    const float first = engine::Time::time();
    EXPECT_EQ(LastLaunch(w), first);
    EXPECT_FALSE(mgr->isRotatePlanet) << "a launching press does not turn the rig";
    // Filled at the launch; the tween has already taken this frame's step.
    EXPECT_NEAR(Overlay(w), 1.0f - (1.0f / 90.0f) / cooldown, 1e-4f);
    Release();

    // Halfway through: nothing launched, the overlay not restarted, the press turns the rig.
    Wait(cooldown / 2);
    const float overlayBefore = Overlay(w);
    const float yawBefore = Yaw(mgr->trContainCam);
    Press(kOnPlanet);
    EXPECT_EQ(LastLaunch(w), first);
    EXPECT_TRUE(mgr->isRotatePlanet);
    EXPECT_LT(Overlay(w), overlayBefore);
    MoveTo(kOnPlanet + glm::vec2(100, 0));
    EXPECT_NEAR(Yaw(mgr->trContainCam), Wrapped(yawBefore + 5.0f), 1e-3f);
    Release();
    EXPECT_FALSE(mgr->isRotatePlanet);

    // Pressing every other frame: the first launch comes within two frames after the cooldown.
    float second = first;
    for (int i = 0; i < 400 && LastLaunch(w) == first; ++i) {
        Press(kOnPlanet);
        second = engine::Time::time();
        Release();
    }
    EXPECT_EQ(LastLaunch(w), second);
    EXPECT_GT(second - first, cooldown);
    EXPECT_LE(second - first, cooldown + 2.0f / 90.0f + 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(EveryWeapon, LauncherCooldownTest,
                         ::testing::Values(WeaponType::BigRocket, WeaponType::Meteorite, WeaponType::SmallRocket,
                                           WeaponType::WarShip1, WeaponType::Bomb, WeaponType::MeteoriteShower,
                                           WeaponType::SpaceWorm, WeaponType::BlackHole, WeaponType::Octopus,
                                           WeaponType::ButterFly, WeaponType::Pixie, WeaponType::DigMachine,
                                           WeaponType::Robot, WeaponType::ShipSaw, WeaponType::LaserShip1,
                                           WeaponType::Mothership, WeaponType::Ship6, WeaponType::ThunderShip),
                         [](const auto& info) { return std::string(EnumName(info.param)); });

TEST_F(LauncherTest, ASwitchMakesEveryWeaponReadyAgainWhileTheOverlaysRunOn) {
    mgr->weaponSelected = static_cast<int>(WeaponType::Meteorite);
    Tap(kOnPlanet);
    const float launched = LastLaunch(WeaponType::Meteorite);
    ASSERT_GT(launched, 0.0f);
    Frames(10);
    const float overlay = Overlay(WeaponType::Meteorite);
    ASSERT_GT(overlay, 0.5f);

    mgr->SwitchPlanet(1);
    for (float t : mgr->last_mark_spawns) EXPECT_EQ(t, -100.0f);
    Frame();
    EXPECT_LT(Overlay(WeaponType::Meteorite), overlay);
    EXPECT_GT(Overlay(WeaponType::Meteorite), 0.0f) << "the countdown tween goes on";
    // The weapon stays chosen on the manager (only the toolbar's planet buttons reset it), and a
    // press right away launches.
    Tap(kOnPlanet);
    EXPECT_GT(LastLaunch(WeaponType::Meteorite), launched);
}

TEST_F(LauncherTest, APressThatMissesThePlanetLaunchesNothingAndTurnsTheRigWhileHeld) {
    mgr->weaponSelected = static_cast<int>(WeaponType::BigRocket);
    Press(kOffPlanet);
    EXPECT_TRUE(mgr->isRotatePlanet);
    EXPECT_EQ(LastLaunch(WeaponType::BigRocket), -100.0f);
    EXPECT_EQ(Overlay(WeaponType::BigRocket), 0.0f);
    MoveTo(kOffPlanet + glm::vec2(200, -100));
    // 20 pixels a degree: yaw from 330 by +10, pitch by +5 (the pointer went down).
    EXPECT_NEAR(Yaw(mgr->trContainCam), 340.0f, 1e-3f);
    EXPECT_NEAR(Pitch(PitchNode()), 5.0f, 1e-3f);
    Release();
    // Let go, the pointer moves on without turning anything.
    MoveTo(kOffPlanet);
    EXPECT_NEAR(Yaw(mgr->trContainCam), 340.0f, 1e-3f);

    // With no weapon chosen a press on the planet turns the rig too.
    mgr->weaponSelected = 0;
    Drag(kOnPlanet, {-100, 0});
    EXPECT_NEAR(Yaw(mgr->trContainCam), 335.0f, 1e-3f);
    for (float t : mgr->last_mark_spawns) EXPECT_EQ(t, -100.0f);
}

TEST_F(LauncherTest, APressOverTheInterfaceNeitherLaunchesNorTurnsTheRig) {
    mgr->weaponSelected = static_cast<int>(WeaponType::Meteorite);
    const float yaw = Yaw(mgr->trContainCam);
    // On the planet through the loading veil of a reset.
    bar->go_loading->SetActive(true);
    Frame();
    Press(kOnPlanet);
    EXPECT_FALSE(mgr->isRotatePlanet);
    EXPECT_EQ(LastLaunch(WeaponType::Meteorite), -100.0f);
    for (int i = 1; i <= 5; ++i) MoveTo(kOnPlanet + glm::vec2(40.0f * i, 0));
    Release();
    EXPECT_NEAR(Yaw(mgr->trContainCam), yaw, 1e-3f);
    Wait(0.6f);
    ASSERT_FALSE(bar->go_loading->ActiveSelf());

    // On the weapon strip, dragged along it: off the planet, and still no turn.
    const glm::vec2 strip = glm::vec2(engine::RectTransform::Of(WeaponButton(WeaponType::Bomb))->WorldCenter());
    Press(strip);
    EXPECT_FALSE(mgr->isRotatePlanet);
    for (int i = 1; i <= 5; ++i) MoveTo(strip + glm::vec2(-30.0f * i, 0));
    Release();
    EXPECT_NEAR(Yaw(mgr->trContainCam), yaw, 1e-3f);
    EXPECT_EQ(mgr->weaponSelected, static_cast<int>(WeaponType::Meteorite)) << "a drag is not a click";
    // Once the veil is gone the same press on the planet launches.
    Tap(kOnPlanet);
    EXPECT_GT(LastLaunch(WeaponType::Meteorite), 0.0f);
}

TEST_F(LauncherTest, TwoFingersNeverLaunchNorTurnTheRig) {
    mgr->weaponSelected = static_cast<int>(WeaponType::Meteorite);
    const float yaw = Yaw(mgr->trContainCam);
    for (glm::vec2 at : {kOnPlanet, kOffPlanet}) {
        Input::FingerDown(1, at);
        Input::FingerDown(2, at + glm::vec2(120, 40));
        Press(at);
        EXPECT_FALSE(mgr->isRotatePlanet);
        for (int i = 1; i <= 5; ++i) MoveTo(at + glm::vec2(40.0f * i, -20.0f * i));
        Release();
        Input::FingerUp(1);
        Input::FingerUp(2);
    }
    EXPECT_EQ(LastLaunch(WeaponType::Meteorite), -100.0f);
    EXPECT_NEAR(Yaw(mgr->trContainCam), yaw, 1e-3f);
    EXPECT_NEAR(Pitch(PitchNode()), 0.0f, 1e-3f);
    // One finger again: the press launches.
    Tap(kOnPlanet);
    EXPECT_GT(LastLaunch(WeaponType::Meteorite), 0.0f);
}

// Drags from the empty space left of the planet, one after another: the yaw follows every pixel
// without bounds, the pitch stops at -90 and 90 and each drag starts from the pitch it left.
TEST_F(LauncherTest, TheRigTurnsTwentyPixelsADegreeAndThePitchStopsAtNinety) {
    struct DragCase {
        const char* what;
        glm::vec2 by;
        float yaw, pitch;  // after the drag
    };
    const DragCase drags[] = {
        {"right", {200, 0}, 340, 0},
        {"down: the pitch goes up", {0, -600}, 340, 30},
        {"further down, held at 90", {0, -1200}, 340, 90},
        {"up from the limit", {0, 400}, 340, 70},
        {"far up, held at -90", {0, 4000}, 340, -90},
        {"back from -90", {0, -200}, 340, -80},
        {"left through zero", {-7400, 0}, 330, -80},
        {"round and round", {14400, 0}, 330, -80},
    };
    EXPECT_NEAR(Yaw(mgr->trContainCam), 330.0f, 1e-3f);
    for (const DragCase& d : drags) {
        SCOPED_TRACE(d.what);
        Drag(kOffPlanet, d.by);
        EXPECT_NEAR(Yaw(mgr->trContainCam), d.yaw, 2e-3f);
        EXPECT_NEAR(Pitch(PitchNode()), d.pitch, 2e-3f);
        // The rig turns on its two axes only.
        EXPECT_NEAR(Wrapped(mgr->trContainCam->LocalEulerAngles().x), 0.0f, 1e-3f);
    }
    // A switch puts the rig back.
    mgr->SwitchPlanet(0);
    EXPECT_NEAR(Yaw(mgr->trContainCam), 330.0f, 1e-3f);
    EXPECT_NEAR(Pitch(PitchNode()), 0.0f, 1e-3f);
}

// Each impact weapon leaves from about the spawn node toward the point the press hit: the counts
// and the spreads of the launch table.
TEST_F(LauncherTest, EachImpactWeaponLeavesTheSpawnNodeTowardThePointHit) {
    const glm::vec3 cam = mgr->maincam->node->Position();
    const glm::vec3 through = mgr->maincam->ScreenToWorldPoint({kOnPlanet.x, kOnPlanet.y, 150});
    const auto hit = engine::Physics::Raycast(cam, glm::normalize(through - cam), 350, LayermaskMgr::maskCorePlanet());
    ASSERT_TRUE(hit);
    const glm::vec3 H = hit.point;
    const glm::vec3 S = mgr->trPointSpawnWeapon->Position();
    auto toward = [&H](glm::vec3 from, glm::vec3 v) { return glm::dot(glm::normalize(H - from), glm::normalize(v)); };
    // One frame of flight lies within a unit of where a weapon left.
    constexpr float kFrameOfFlight = 1.0f;

    mgr->weaponSelected = static_cast<int>(WeaponType::BigRocket);
    Press(kOnPlanet);
    auto rockets = Live<BigRocketController>();
    ASSERT_EQ(rockets.size(), 1u);
    EXPECT_LT(glm::distance(rockets[0]->node->Position(), S), kFrameOfFlight);
    EXPECT_GT(toward(S, rockets[0]->node->Forward()), 0.9999f);
    Release();

    mgr->weaponSelected = static_cast<int>(WeaponType::Meteorite);
    Press(kOnPlanet);
    auto rocks = Live<AsteroidController>();
    ASSERT_EQ(rocks.size(), 1u);
    const glm::vec3 at = rocks[0]->node->Position();
    EXPECT_LT(glm::distance(at, S), 1.0f + kFrameOfFlight) << "S + c, c in the unit disc";
    EXPECT_GT(toward(at, rocks[0]->m_rigibody->Velocity()), 0.999f);
    Release();

    mgr->weaponSelected = static_cast<int>(WeaponType::SmallRocket);
    Press(kOnPlanet);
    const auto small = Live<RocketController>();
    EXPECT_GE(small.size(), 4u);
    EXPECT_LE(small.size(), 6u);
    for (RocketController* r : small) EXPECT_LT(glm::distance(r->node->Position(), S), 1.2f + kFrameOfFlight);
    Release();

    mgr->weaponSelected = static_cast<int>(WeaponType::Bomb);
    Press(kOnPlanet);
    const auto bombs = Live<ElectricBomb>();
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_LT(glm::distance(bombs[0]->node->Position(), S), 1.0f + kFrameOfFlight) << "S + u, u in the unit ball";
    EXPECT_GT(toward(bombs[0]->node->Position(), bombs[0]->m_rigibody->Velocity()), 0.99f);
    Release();

    mgr->weaponSelected = static_cast<int>(WeaponType::MeteoriteShower);
    Press(kOnPlanet);
    const std::size_t shower = Live<AsteroidController>().size() - 1;
    EXPECT_GE(shower, 4u);
    EXPECT_LE(shower, 7u);
    for (AsteroidController* a : Live<AsteroidController>()) {
        if (a == rocks[0]) continue;
        EXPECT_LT(glm::distance(a->node->Position(), S), 11.0f + kFrameOfFlight);
    }
    Release();

    // A switch takes every one of them away.
    mgr->SwitchPlanet(2);
    Frame();
    EXPECT_TRUE(Live<BigRocketController>().empty());
    EXPECT_TRUE(Live<AsteroidController>().empty());
    EXPECT_TRUE(Live<RocketController>().empty());
    EXPECT_TRUE(Live<ElectricBomb>().empty());
}

TEST_F(LauncherTest, AWeaponNotInTheGameYetIsLoggedOnceAndStillCoolsDown) {
    engine::LogCapture log;
    mgr->weaponSelected = static_cast<int>(WeaponType::Pixie);
    ASSERT_FALSE(WeaponLauncher::IsBuilt(WeaponType::Pixie));
    for (int i = 0; i < 3; ++i) {
        Tap(kOnPlanet);
        Wait(4.2f);
    }
    int lines = 0;
    for (const auto& line : log.lines)
        if (line.text.find("Pixie is not available yet") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_GT(LastLaunch(WeaponType::Pixie), 8.0f) << "the third press launched (nothing) too";
    EXPECT_FALSE(WeaponLauncher::Launch(WeaponType::None, {}));
    EXPECT_FALSE(WeaponLauncher::Launch(static_cast<WeaponType>(19), {}));
    EXPECT_FALSE(WeaponLauncher::Launch(static_cast<WeaponType>(-1), {}));
}

// A chosen value outside the weapons changes nothing: no launch, and the press neither starts nor
// stops a turn.
TEST_F(LauncherTest, AChosenValueOutsideTheWeaponsIsIgnored) {
    for (int w : {19, 40, -3}) {
        mgr->weaponSelected = w;
        Press(kOnPlanet);
        EXPECT_FALSE(mgr->isRotatePlanet) << w;
        Release();
    }
    for (float t : mgr->last_mark_spawns) EXPECT_EQ(t, -100.0f);
}

TEST(SmallRocketVolley, FourFiveOrSixRocketsWithChancesOfAThirdFourNinthsAndTwoNinths) {
    engine::Random::InitState(77);
    std::map<int, int> counts;
    constexpr int kVolleys = 9000;
    for (int i = 0; i < kVolleys; ++i) {
        int calls = 0;
        const int n = WeaponLauncher::FireVolley([&calls] { ++calls; });
        EXPECT_EQ(n, calls);
        ++counts[n];
    }
    ASSERT_EQ(counts.size(), 3u);
    // Under this seed, exactly; and near 3000, 4000 and 2000.
    EXPECT_EQ(counts[4], 3076);
    EXPECT_EQ(counts[5], 3889);
    EXPECT_EQ(counts[6], 2035);
    EXPECT_NEAR(counts[4], kVolleys / 3, 150);
    EXPECT_NEAR(counts[5], kVolleys * 4 / 9, 150);
    EXPECT_NEAR(counts[6], kVolleys * 2 / 9, 150);
}
