// The animal base and the walkers: the contact table of every family, drowning, ageing, the bite
// table, the walk between walls, the food chase, and reused animals that keep nothing of their
// last life.

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "animal_fixture.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/scene/world.h"

using engine::Node;
using engine::Random;
using Kind = DotElementType;

namespace {

constexpr float kFrame = 1.0f / 90.0f;

// Every kind that is an animal, once (both dogs are Dog).
const Kind kAnimalKinds[] = {Kind::Dog,  Kind::Cat,     Kind::Chicken,  Kind::Dinosaur, Kind::Tiger,
                             Kind::Bird, Kind::Ladybug, Kind::GoldFish, Kind::Shark};

// An animal that stands still: its routines stopped and its body at rest, so only its hooks act.
void Hold(BaseAnimal* animal) {
    animal->StopAllRoutines();
    if (auto* body = animal->node->GetComponent<engine::Rigidbody2D>()) body->SetVelocity({0, 0});
}

// The centre of an animal's collider (where a touching dot is put).
glm::vec2 ColliderCentre(BaseAnimal* animal) {
    auto* collider = animal->node->GetComponent<engine::Collider2D>();
    return glm::vec2(animal->node->Position()) + (collider ? collider->Offset() : glm::vec2(0.0f));
}

}  // namespace

// ------------------------------------------------------------------ the contact table

enum class Outcome { Burns, Poisoned, Eats };

struct ContactCase {
    Kind animal;
    Kind other;
    Outcome outcome;
};
void PrintTo(const ContactCase& c, std::ostream* os) { *os << EnumName(c.animal) << " touching " << EnumName(c.other); }

std::vector<ContactCase> AllContactCases() {
    const std::pair<Kind, Outcome> others[] = {{Kind::Fire, Outcome::Burns},     {Kind::Acid, Outcome::Burns},
                                               {Kind::Thunder, Outcome::Burns},  {Kind::Toxic, Outcome::Poisoned},
                                               {Kind::Virus, Outcome::Poisoned}, {Kind::PetFood, Outcome::Eats}};
    std::vector<ContactCase> out;
    for (Kind animal : kAnimalKinds)
        for (const auto& [other, outcome] : others) out.push_back({animal, other, outcome});
    return out;
}

class AnimalContactTest : public AnimalTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(AnimalContactTest, FireAcidThunderBurnToAshToxinAndVirusPoisonPetFoodFeeds) {
    const ContactCase c = GetParam();
    BaseAnimal* animal = PlaceAnimal(c.animal, {0, 0});
    ASSERT_NE(animal, nullptr);
    Hold(animal);
    animal->cntdown_lifetime = 30.0f;
    Node* other = Place(c.other, ColliderCentre(animal));
    ASSERT_NE(other, nullptr);
    Steps(1);
    switch (c.outcome) {
        case Outcome::Burns: {
            EXPECT_FALSE(animal->node->ActiveSelf());
            EXPECT_TRUE(other->ActiveSelf()) << "the fire, acid or thunder stays";
            const auto ash = LiveOf(Kind::Ash);
            ASSERT_EQ(ash.size(), 1u);
            EXPECT_EQ(ash[0]->node->Position(), animal->node->Position()) << "where the animal was when it burnt";
            EXPECT_EQ(ash[0]->node->Parent(), mgr->node);
            EXPECT_EQ(mgr->dictCountElement.at(c.animal), 0);
            break;
        }
        case Outcome::Poisoned:
            EXPECT_TRUE(animal->node->ActiveSelf());
            EXPECT_FALSE(other->ActiveSelf()) << "the toxin or virus is taken in";
            EXPECT_TRUE(animal->isToxicosis);
            EXPECT_GE(animal->cntdown_lifetime, BaseAnimal::kToxicLifeMin);
            EXPECT_LE(animal->cntdown_lifetime, BaseAnimal::kToxicLifeMax);
            ASSERT_NE(animal->go_effect_toxicosis, nullptr);
            EXPECT_TRUE(animal->go_effect_toxicosis->ActiveSelf());
            break;
        case Outcome::Eats:
            EXPECT_TRUE(animal->node->ActiveSelf());
            EXPECT_FALSE(other->ActiveSelf()) << "the food is eaten";
            EXPECT_EQ(animal->cntdown_lifetime, animal->lifeTime) << "a meal gives the whole lifetime back";
            EXPECT_FALSE(animal->isToxicosis);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, AnimalContactTest, ::testing::ValuesIn(AllContactCases()), [](const auto& info) {
    return std::string(EnumName(info.param.animal)) + "_" + std::string(EnumName(info.param.other));
});

TEST_F(AnimalTest, BurningLeavesNoAshOnceTheBoxHoldsSevenHundredFiftyMatterDots) {
    BaseAnimal* dog = PlaceAnimal(Kind::Dog, {0, 0});
    Hold(dog);
    mgr->cnt_dot_element = GameConfig::LIMIT_DOT_ELEMENT;
    Place(Kind::Fire, ColliderCentre(dog));
    Steps(1);
    EXPECT_FALSE(dog->node->ActiveSelf()) << "the animal disappears either way";
    EXPECT_TRUE(LiveOf(Kind::Ash).empty());
}

TEST_F(AnimalTest, PoisonCutsTheLifeOnceAndAMealThenRestoresItButNotTheHealth) {
    BaseAnimal* cat = PlaceAnimal(Kind::Cat, {0, 0});
    Hold(cat);
    Place(Kind::Toxic, ColliderCentre(cat));
    Steps(1);
    ASSERT_TRUE(cat->isToxicosis);
    const float poisoned = cat->cntdown_lifetime;
    // A second dose is taken in but draws no new countdown.
    Node* virus = Place(Kind::Virus, ColliderCentre(cat));
    Steps(1);
    EXPECT_FALSE(virus->ActiveSelf());
    EXPECT_EQ(cat->cntdown_lifetime, poisoned);
    // Food gives the whole lifetime back; the poison and its bubbles stay, and a reset does nothing.
    Place(Kind::PetFood, ColliderCentre(cat));
    Steps(1);
    EXPECT_EQ(cat->cntdown_lifetime, cat->lifeTime);
    EXPECT_TRUE(cat->isToxicosis);
    EXPECT_TRUE(cat->go_effect_toxicosis->ActiveSelf());
    cat->ResetLifetime();
    EXPECT_EQ(cat->cntdown_lifetime, cat->lifeTime);
    // A new life starts healthy.
    SimplePool::Despawn(cat->node);
    BaseAnimal* again = PlaceAnimal(Kind::Cat, {0, 0});
    ASSERT_EQ(again, cat) << "the pool gives the same cat back";
    EXPECT_FALSE(again->isToxicosis);
    EXPECT_FALSE(again->go_effect_toxicosis->ActiveSelf());
}

// ------------------------------------------------------------------ drowning and ageing

struct DrownCase {
    const char* name;
    Kind animal;
    float waterAt;  // the water dot's height over the animal; 0: no water
    bool paused;
    float lost;     // life lost over 45 frames
};
void PrintTo(const DrownCase& c, std::ostream* os) { *os << c.name; }

class DrowningTest : public AnimalTest, public ::testing::WithParamInterface<DrownCase> {};

TEST_P(DrowningTest, WaterTakesPointZeroEightAFrameOnTopOfTimeAndNothingWhilePaused) {
    const DrownCase c = GetParam();
    BaseAnimal* animal = PlaceAnimal(c.animal, {0, 0});
    Hold(animal);
    if (c.waterAt != 0) Place(Kind::Water, {0, c.waterAt});
    engine::Physics2D::SyncTransforms();
    const float before = animal->cntdown_lifetime;
    if (c.paused) engine::Time::SetTimeScale(0);
    PhysicsFrames(45);
    engine::Time::SetTimeScale(1);
    EXPECT_NEAR(before - animal->cntdown_lifetime, c.lost, 1e-3f);
    EXPECT_TRUE(animal->node->ActiveSelf());
}

// 45 frames are half a second; in water each frame also takes 0.08.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrowningTest,
    ::testing::Values(DrownCase{"DogDry", Kind::Dog, 0, false, 0.5f},
                      DrownCase{"DogWaterBelow", Kind::Dog, -BaseAnimal::kProbeBelow, false, 0.5f + 45 * 0.08f},
                      DrownCase{"DogWaterAbove", Kind::Dog, BaseAnimal::kProbeAbove, false, 0.5f + 45 * 0.08f},
                      DrownCase{"DogWaterFarBelow", Kind::Dog, -0.5f, false, 0.5f},
                      DrownCase{"DogWaterPaused", Kind::Dog, -BaseAnimal::kProbeBelow, true, 0.0f},
                      DrownCase{"DogDryPaused", Kind::Dog, 0, true, 0.0f},
                      DrownCase{"TigerWaterAbove", Kind::Tiger, BaseAnimal::kProbeAbove, false, 0.5f + 45 * 0.08f},
                      DrownCase{"BirdWaterBelow", Kind::Bird, -BaseAnimal::kProbeBelow, false, 0.5f + 45 * 0.08f},
                      DrownCase{"LadybugDoesNotDrown", Kind::Ladybug, -BaseAnimal::kProbeBelow, false, 0.5f},
                      DrownCase{"GoldFishDoesNotDrown", Kind::GoldFish, BaseAnimal::kProbeAbove, false, 0.5f},
                      DrownCase{"SharkDoesNotDrown", Kind::Shark, -BaseAnimal::kProbeBelow, false, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimalTest, AnAnimalAgesAndLeavesWithoutAshOnTheFrameItsLifeRunsOut) {
    for (Kind kind : kAnimalKinds) {
        SCOPED_TRACE(EnumName(kind));
        BaseAnimal* animal = PlaceAnimal(kind, {0, 0});
        Hold(animal);
        // The life drawn on activation: the template's lifetime, two seconds either way.
        EXPECT_GE(animal->cntdown_lifetime, animal->lifeTime - BaseAnimal::kLifeSpreadActivation);
        EXPECT_LE(animal->cntdown_lifetime, animal->lifeTime + BaseAnimal::kLifeSpreadActivation);
        animal->cntdown_lifetime = 0.5f;
        // The frame on which the countdown first goes below zero, counted as the hook counts it.
        int frames = 0;
        for (float left = 0.5f; left >= 0; left -= kFrame) ++frames;
        Frames(frames - 1);
        EXPECT_TRUE(animal->node->ActiveSelf());
        Frame();
        EXPECT_FALSE(animal->node->ActiveSelf());
        EXPECT_EQ(mgr->dictCountElement.at(kind), 0);
    }
    EXPECT_TRUE(LiveOf(Kind::Ash).empty());
}

// ------------------------------------------------------------------ the bite

struct BiteCase {
    Kind biter;
    Kind victim;
    bool removed;
};
void PrintTo(const BiteCase& c, std::ostream* os) { *os << EnumName(c.biter) << " biting " << EnumName(c.victim); }

class BiteTest : public AnimalTest {
protected:
    // The biter at the origin facing left, its routines held.
    BitingAnimal* Biter(Kind kind) {
        auto* biter = PlaceAnimal<BitingAnimal>(kind, {0, 0});
        Hold(biter);
        return biter;
    }
    static glm::vec2 Mouth(BitingAnimal* biter) { return glm::vec2(biter->trPointAttack->Position()); }
};

class BiteTableTest : public BiteTest, public ::testing::WithParamInterface<BiteCase> {};

TEST_P(BiteTableTest, TheFirstAnimalAtTheMouthIsRemovedUnlessSparedAndTheBiterIsFed) {
    const BiteCase c = GetParam();
    BitingAnimal* biter = Biter(c.biter);
    biter->cntdown_lifetime = 5.0f;
    BaseAnimal* victim = PlaceAnimal(c.victim, Mouth(biter));
    Hold(victim);
    biter->CheckAttack();
    EXPECT_EQ(victim->node->ActiveSelf(), !c.removed);
    EXPECT_TRUE(biter->node->ActiveSelf()) << "a bite never lands on the biter";
    // Anything at the mouth, spared or not, resets the biter's lifetime.
    EXPECT_GE(biter->cntdown_lifetime, biter->lifeTime - BaseAnimal::kLifeSpreadReset);
    EXPECT_LE(biter->cntdown_lifetime, biter->lifeTime + BaseAnimal::kLifeSpreadReset);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BiteTableTest,
    ::testing::Values(BiteCase{Kind::Dinosaur, Kind::Dog, true}, BiteCase{Kind::Dinosaur, Kind::Cat, true},
                      BiteCase{Kind::Dinosaur, Kind::Chicken, true}, BiteCase{Kind::Dinosaur, Kind::Tiger, true},
                      BiteCase{Kind::Dinosaur, Kind::Dinosaur, false}, BiteCase{Kind::Dinosaur, Kind::Bird, true},
                      BiteCase{Kind::Dinosaur, Kind::Ladybug, true}, BiteCase{Kind::Dinosaur, Kind::GoldFish, true},
                      BiteCase{Kind::Dinosaur, Kind::Shark, true}, BiteCase{Kind::Tiger, Kind::Dog, true},
                      BiteCase{Kind::Tiger, Kind::Chicken, true}, BiteCase{Kind::Tiger, Kind::Bird, true},
                      BiteCase{Kind::Tiger, Kind::Tiger, false}, BiteCase{Kind::Tiger, Kind::Dinosaur, false}),
    [](const auto& info) {
        return std::string(EnumName(info.param.biter)) + "Bites" + std::string(EnumName(info.param.victim));
    });

TEST_F(BiteTest, ABiterFacingRightBitesOnItsRight) {
    BitingAnimal* tiger = Biter(Kind::Tiger);
    const glm::vec2 leftMouth = Mouth(tiger);
    tiger->SetFacingLeft(false);
    const glm::vec2 rightMouth = Mouth(tiger);
    EXPECT_NEAR(rightMouth.x, -leftMouth.x, 1e-5f);
    BaseAnimal* behind = PlaceAnimal(Kind::Dog, leftMouth);
    BaseAnimal* ahead = PlaceAnimal(Kind::Cat, rightMouth);
    Hold(behind);
    Hold(ahead);
    tiger->CheckAttack();
    EXPECT_TRUE(behind->node->ActiveSelf());
    EXPECT_FALSE(ahead->node->ActiveSelf());
}

TEST_F(BiteTest, WithNothingAtTheMouthTheBiteDoesNothing) {
    BitingAnimal* dinosaur = Biter(Kind::Dinosaur);
    dinosaur->cntdown_lifetime = 5.0f;
    // Behind it, out of the mouth's reach.
    BaseAnimal* dog = PlaceAnimal(Kind::Dog, {0.45f, 0});
    Hold(dog);
    dinosaur->CheckAttack();
    EXPECT_TRUE(dog->node->ActiveSelf());
    EXPECT_EQ(dinosaur->cntdown_lifetime, 5.0f);
}

struct FurtherCase {
    Kind biter, first, further;
    bool firstRemoved, furtherSpared;
    int furtherGone;  // under the test's seed
};
void PrintTo(const FurtherCase& c, std::ostream* os) {
    *os << EnumName(c.biter) << " biting " << EnumName(c.first) << " then " << EnumName(c.further);
}

class FurtherBiteTest : public BiteTest, public ::testing::WithParamInterface<FurtherCase> {};

TEST_P(FurtherBiteTest, EachFurtherAnimalAtTheMouthGoesWhenItsDrawIsAtMostNine) {
    const FurtherCase c = GetParam();
    constexpr int kFurther = 40;
    BitingAnimal* biter = Biter(c.biter);
    BaseAnimal* first = PlaceAnimal(c.first, Mouth(biter));
    Hold(first);
    std::vector<BaseAnimal*> further;
    for (int i = 0; i < kFurther; ++i) {
        further.push_back(PlaceAnimal(c.further, Mouth(biter)));
        Hold(further.back());
    }
    // The draws the bite will make: the lifetime's reset, then one per further animal. This seed
    // draws a 9 twice, the highest draw that still bites.
    Random::InitState(80);
    Random::Range(-1.0f, 1.0f);
    std::vector<bool> expectGone;
    for (int i = 0; i < kFurther; ++i) expectGone.push_back(Random::Range(0, 100) <= 9 && !c.furtherSpared);
    Random::InitState(80);
    biter->CheckAttack();
    EXPECT_EQ(first->node->ActiveSelf(), !c.firstRemoved);
    int gone = 0;
    for (int i = 0; i < kFurther; ++i) {
        EXPECT_EQ(further[static_cast<size_t>(i)]->node->ActiveSelf(), !expectGone[static_cast<size_t>(i)]) << i;
        gone += further[static_cast<size_t>(i)]->node->ActiveSelf() ? 0 : 1;
    }
    EXPECT_EQ(gone, c.furtherGone);
}

INSTANTIATE_TEST_SUITE_P(Cases, FurtherBiteTest,
                         ::testing::Values(FurtherCase{Kind::Dinosaur, Kind::Tiger, Kind::Chicken, true, false, 5},
                                           FurtherCase{Kind::Tiger, Kind::Tiger, Kind::Chicken, false, false, 5},
                                           FurtherCase{Kind::Tiger, Kind::Dog, Kind::Dinosaur, true, true, 0}),
                         [](const auto& info) {
                             return std::string(EnumName(info.param.biter)) + "Bites" +
                                    std::string(EnumName(info.param.first)) + "Then" +
                                    std::string(EnumName(info.param.further));
                         });

TEST_F(BiteTest, TheAttackClipBitesAtItsBiteFrameThroughTheRelay) {
    struct Case {
        Kind biter;
        float clipLength;
    };
    for (const Case c : {Case{Kind::Dinosaur, 0.8f}, Case{Kind::Tiger, 0.6f}}) {
        SCOPED_TRACE(EnumName(c.biter));
        BitingAnimal* biter = Biter(c.biter);
        BaseAnimal* dog = PlaceAnimal(Kind::Dog, Mouth(biter));
        Hold(dog);
        auto* walker = static_cast<WalkingAnimal*>(biter);
        walker->PlayAnim(biter->Anim_Attack);
        // Half way through the clip (frames without physics: nothing moves).
        const int biteFrame = static_cast<int>(c.clipLength * 0.5f * 90.0f + 0.5f);
        Frames(biteFrame - 1);
        EXPECT_TRUE(dog->node->ActiveSelf());
        Frames(2);
        EXPECT_FALSE(dog->node->ActiveSelf());
        // The clip ends standing.
        Frames(static_cast<int>(c.clipLength * 90.0f));
        EXPECT_EQ(StateOf(biter), "Idle");
        mgr->ClearAll();
    }
}

// ------------------------------------------------------------------ reuse

TEST_F(BiteTest, AReusedDinosaurDoesNotBiteWithTheAttackOfItsLastLife) {
    BitingAnimal* dinosaur = Biter(Kind::Dinosaur);
    static_cast<WalkingAnimal*>(dinosaur)->PlayAnim("Attack");
    Frames(18);  // a quarter second into the clip: the bite is due at 0.4 s
    SimplePool::Despawn(dinosaur->node);
    BitingAnimal* again = Biter(Kind::Dinosaur);
    ASSERT_EQ(again, dinosaur) << "the pool gives the same dinosaur back";
    EXPECT_EQ(StateOf(again), "Idle");
    BaseAnimal* dog = PlaceAnimal(Kind::Dog, Mouth(again));
    Hold(dog);
    Frames(72);
    EXPECT_TRUE(dog->node->ActiveSelf());
}

// ------------------------------------------------------------------ walking

TEST_F(AnimalTest, ADogBetweenTwoStonesStandsIdleRecheckingEverySecondAndLeavesByTheOpenSide) {
    auto* dog = PlaceAnimal<Base4legAnimal>(Kind::Dog, {0, 0});
    Node* left = Stone({-0.6f, 0});
    Stone({0.6f, 0});
    // Past the first walk's start (2 to 3 s): both ways are blocked.
    RunFor(3.2f);
    EXPECT_EQ(StateOf(dog), "Idle");
    EXPECT_TRUE(dog->IsWalking());
    for (int i = 0; i < 8; ++i) {
        RunFor(1.0f);
        EXPECT_EQ(StateOf(dog), "Idle");
        EXPECT_NEAR(dog->node->Position().x, 0.0f, 1e-4f) << "it stays between the stones";
    }
    // The left stone goes: at its next look (within a second) it hops away to the left.
    SimplePool::Despawn(left);
    auto* body = dog->node->GetComponent<engine::Rigidbody2D>();
    int frames = 0;
    while (StateOf(dog) != "Run" && frames < 100) {
        PhysicsFrame();
        ++frames;
    }
    EXPECT_LE(frames, 91);
    EXPECT_EQ(StateOf(dog), "Run");
    EXPECT_TRUE(dog->FacingLeft());
    EXPECT_LT(body->Velocity().x, 0.0f);
    RunFor(1.0f);
    EXPECT_LT(dog->node->Position().x, -0.2f);
}

TEST_F(AnimalTest, AWalkerWithAStoneOnOneSideAlwaysSetsOffTheOtherWay) {
    for (bool stoneRight : {true, false}) {
        for (Kind kind : {Kind::Dog, Kind::Cat, Kind::Dinosaur, Kind::Tiger}) {
            SCOPED_TRACE(std::string(EnumName(kind)) + (stoneRight ? " stone right" : " stone left"));
            auto* walker = PlaceAnimal<WalkingAnimal>(kind, {0, 0});
            Node* stone = Stone({stoneRight ? 0.7f : -0.7f, 0});
            const std::string moving = kind == Kind::Dinosaur ? "Walk" : "Run";
            int frames = 0;
            while (StateOf(walker) != moving && frames < 400) {
                Frame();
                ++frames;
            }
            ASSERT_EQ(StateOf(walker), moving);
            EXPECT_EQ(walker->FacingLeft(), stoneRight);
            const float vx = walker->node->GetComponent<engine::Rigidbody2D>()->Velocity().x;
            EXPECT_EQ(vx < 0, stoneRight) << vx;
            SimplePool::Despawn(walker->node);
            SimplePool::Despawn(stone);
        }
    }
}

// ------------------------------------------------------------------ food

TEST_F(AnimalTest, ADogChasesPetFoodItCanReachAndEatsIt) {
    auto* dog = PlaceAnimal<Base4legAnimal>(Kind::Dog, {0, 0});
    Node* food = Place(Kind::PetFood, {0.9f, 0});
    // Listed after a second; the dog's next look chooses it and stops wandering.
    int frames = 0;
    while (food->ActiveSelf() && frames < 900) {
        PhysicsFrame();
        ++frames;
        if (food->ActiveSelf() && frames > 130) {
            EXPECT_FALSE(dog->IsWalking()) << "frame " << frames;
        }
    }
    EXPECT_FALSE(food->ActiveSelf());
    EXPECT_EQ(frames, 170) << "the seeded chase reaches the food on this frame";
    EXPECT_NEAR(dog->cntdown_lifetime, dog->lifeTime, 0.05f);
    // With nothing left to chase it wanders again.
    RunFor(0.5f);
    EXPECT_TRUE(dog->IsWalking());
}

TEST_F(AnimalTest, FoodTooHighOrBehindAStoneIsNotChasedAndTheWalkRestartsAtEachLook) {
    for (bool behindStone : {false, true}) {
        SCOPED_TRACE(behindStone ? "behind a stone" : "too high");
        auto* dog = PlaceAnimal<Base4legAnimal>(Kind::Dog, {0, 0});
        Node* food = Place(Kind::PetFood, behindStone ? glm::vec2(0.6f, 0) : glm::vec2(0, 1.2f));
        if (behindStone)
            for (float y = -0.3f; y < 0.35f; y += 0.1f) Stone({0.3f, y});
        auto* body = dog->node->GetComponent<engine::Rigidbody2D>();
        // The dog's hops would carry it off (there is no gravity here): it is put back each frame.
        auto frame = [&] {
            PhysicsFrame();
            dog->node->SetPosition({0, 0, 0});
            body->SetVelocity({0, 0});
        };
        for (int i = 0; i < 108; ++i) frame();
        std::vector<engine::RoutineHandle> walks;
        for (int i = 0; i < 180; ++i) {
            frame();
            if (dog->corouMove && (walks.empty() || walks.back() != dog->corouMove)) walks.push_back(dog->corouMove);
        }
        EXPECT_TRUE(food->ActiveSelf());
        // Two seconds of looks every 0.2 to 0.35 s: a new walk at each (as many as this seed draws).
        EXPECT_EQ(walks.size(), behindStone ? 7u : 8u);
        mgr->ClearAll();
    }
}

// ------------------------------------------------------------------ chickens

TEST_F(AnimalTest, AChickenFliesOrRunsAfterItsFirstThreeSeconds) {
    auto* chicken = PlaceAnimal<ChickenElement>(Kind::Chicken, {0, 0});
    Frames(268);
    EXPECT_EQ(StateOf(chicken), "Idle");
    Frames(3);
    EXPECT_NE(StateOf(chicken), "Idle") << "it sets off three seconds after it is placed";
    std::vector<std::string> states;
    for (int i = 0; i < 90 * 40; ++i) {
        Frame();
        const std::string s = StateOf(chicken);
        if (states.empty() || states.back() != s) states.push_back(s);
    }
    EXPECT_NE(std::find(states.begin(), states.end(), "Fly"), states.end());
    EXPECT_NE(std::find(states.begin(), states.end(), "Run"), states.end());
}
