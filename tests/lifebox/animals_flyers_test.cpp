// Flyers and swimmers: birds hunting ladybirds, ladybirds' listing, fish out of water, gold fish
// listed after 1.5 s (and a reused fish not listed by its last life's timer), sharks hunting gold
// fish.

#include <algorithm>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "animal_fixture.h"

using engine::Node;
using Kind = DotElementType;

namespace {

void Hold(BaseAnimal* animal) {
    animal->StopAllRoutines();
    if (auto* body = animal->node->GetComponent<engine::Rigidbody2D>()) body->SetVelocity({0, 0});
}

bool Listed(const std::vector<Node*>& list, Node* n) { return std::find(list.begin(), list.end(), n) != list.end(); }

glm::vec2 VelocityOf(BaseAnimal* animal) { return animal->node->GetComponent<engine::Rigidbody2D>()->Velocity(); }

}  // namespace

// ------------------------------------------------------------------ birds and ladybirds

TEST_F(AnimalTest, LadybirdsAreListedExactlyWhileTheyLive) {
    BaseAnimal* a = PlaceAnimal(Kind::Ladybug, {0, 0});
    BaseAnimal* b = PlaceAnimal(Kind::Ladybug, {1, 0});
    EXPECT_EQ(mgr->listBugs, (std::vector<Node*>{a->node, b->node}));
    SimplePool::Despawn(a->node);
    EXPECT_EQ(mgr->listBugs, (std::vector<Node*>{b->node}));
    b->cntdown_lifetime = 0.05f;
    Frames(6);
    EXPECT_FALSE(b->node->ActiveSelf()) << "its lifetime ran out";
    EXPECT_TRUE(mgr->listBugs.empty());
}

TEST_F(AnimalTest, ABirdWithoutLadybirdsFluttersAndChasesOneFromItsNextStep) {
    auto* bird = PlaceAnimal<BirdElement>(Kind::Bird, {0, 0});
    // No ladybird: it flies in free directions at 1.2 to 1.8.
    RunFor(2.0f);
    const float wander = glm::length(VelocityOf(bird));
    EXPECT_GT(wander, 0.0f);
    EXPECT_LE(wander, 1.8f + 1e-4f);
    BaseAnimal* bug = PlaceAnimal(Kind::Ladybug, glm::vec2(bird->node->Position()) + glm::vec2(2.0f, 1.0f));
    Hold(bug);
    // Its next step (within a second) takes the ladybird as its target, and from the step after
    // it heads for it at 1.5 to 2.
    for (int step = 0; step < 2; ++step) {
        const glm::vec2 before = VelocityOf(bird);
        int frames = 0;
        while (VelocityOf(bird) == before && frames < 100) {
            Frame();
            ++frames;
        }
        ASSERT_LT(frames, 100);
    }
    const glm::vec2 v = VelocityOf(bird);
    const glm::vec2 toBug = glm::normalize(glm::vec2(bug->node->Position() - bird->node->Position()));
    EXPECT_NEAR(glm::dot(glm::normalize(v), toBug), 1.0f, 1e-4f);
    EXPECT_GE(glm::length(v), 1.5f - 1e-4f);
    EXPECT_LE(glm::length(v), 2.0f + 1e-4f);
    EXPECT_EQ(bird->FacingLeft(), false) << "the ladybird is to its right";
}

TEST_F(AnimalTest, ABirdCatchesALadybirdEatsItAndIsFed) {
    auto* bird = PlaceAnimal<BirdElement>(Kind::Bird, {0, 0});
    BaseAnimal* bug = PlaceAnimal(Kind::Ladybug, {1.2f, 0.6f});
    bird->cntdown_lifetime = 20.0f;
    int frames = 0;
    while (bug->node->ActiveSelf() && frames < 90 * 20) {
        PhysicsFrame();
        ++frames;
    }
    ASSERT_FALSE(bug->node->ActiveSelf());
    EXPECT_EQ(frames, 45) << "the seeded hunt ends on this frame";
    EXPECT_TRUE(mgr->listBugs.empty());
    EXPECT_TRUE(bird->node->ActiveSelf());
    EXPECT_GE(bird->cntdown_lifetime, bird->lifeTime - 1.0f - 0.02f) << "a ladybird is a meal";
    EXPECT_LE(bird->cntdown_lifetime, bird->lifeTime + 1.0f);
}

TEST_F(AnimalTest, ABirdWhoseLadybirdIsGoneTurnsToAnother) {
    auto* bird = PlaceAnimal<BirdElement>(Kind::Bird, {0, 0});
    BaseAnimal* first = PlaceAnimal(Kind::Ladybug, {3.0f, 0});
    Hold(first);
    RunFor(0.8f);
    ASSERT_TRUE(first->node->ActiveSelf());
    SimplePool::Despawn(first->node);
    BaseAnimal* other = PlaceAnimal(Kind::Ladybug, glm::vec2(bird->node->Position()) + glm::vec2(-2.0f, 0.5f));
    Hold(other);
    // Within two steps (the first takes the new target and may still wander) it heads for it.
    auto heading = [&] {
        const glm::vec2 toBug = glm::normalize(glm::vec2(other->node->Position() - bird->node->Position()));
        return glm::dot(glm::normalize(VelocityOf(bird)), toBug);
    };
    int frames = 0;
    while (heading() < 0.999f && frames < 180) {
        PhysicsFrame();
        ++frames;
    }
    EXPECT_LT(frames, 180);
    EXPECT_TRUE(other->node->ActiveSelf());
}

// ------------------------------------------------------------------ fish

TEST_F(AnimalTest, AFishOutOfWaterLivesItsLandTimeUnlessWaterTouchesItAgain) {
    for (Kind kind : {Kind::GoldFish, Kind::Shark}) {
        SCOPED_TRACE(EnumName(kind));
        auto* fish = PlaceAnimal<FishElement>(kind, {0, 0});
        Hold(fish);
        EXPECT_EQ(fish->cntTimeInLand, fish->lifeTimeInLand);
        // Water touches it at 1 s: the count starts again.
        Frames(90);
        EXPECT_LT(fish->cntTimeInLand, fish->lifeTimeInLand);
        Place(Kind::Water, glm::vec2(fish->node->Position()));
        Steps(1);
        EXPECT_EQ(fish->cntTimeInLand, fish->lifeTimeInLand);
        // Then, dry, it lasts exactly its land time from there.
        int frames = 0;
        for (float left = fish->lifeTimeInLand; left >= 0; left -= 1.0f / 90.0f) ++frames;
        Frames(frames - 1);
        EXPECT_TRUE(fish->node->ActiveSelf());
        Frame();
        EXPECT_FALSE(fish->node->ActiveSelf());
        EXPECT_TRUE(LiveOf(Kind::Ash).empty());
    }
}

TEST_F(AnimalTest, AGoldFishIsListedAfterOneAndAHalfSecondsAndASharkNever) {
    BaseAnimal* fish = PlaceAnimal(Kind::GoldFish, {0, 0});
    BaseAnimal* shark = PlaceAnimal(Kind::Shark, {1, 0});
    Frames(134);
    EXPECT_TRUE(mgr->listGoldfishs.empty());
    Frames(2);
    EXPECT_EQ(mgr->listGoldfishs, (std::vector<Node*>{fish->node}));
    Frames(180);
    EXPECT_FALSE(Listed(mgr->listGoldfishs, shark->node));
    SimplePool::Despawn(fish->node);
    EXPECT_TRUE(mgr->listGoldfishs.empty());
}

TEST_F(AnimalTest, AGoldFishReusedBeforeItWasListedIsNotListedByItsLastLifesTimer) {
    BaseAnimal* fish = PlaceAnimal(Kind::GoldFish, {0, 0});
    Frames(90);  // one second: its listing is due at 1.5 s
    SimplePool::Despawn(fish->node);
    BaseAnimal* again = PlaceAnimal(Kind::GoldFish, {0, 0});
    ASSERT_EQ(again, fish) << "the pool gives the same fish back";
    // Past the first life's 1.5 s: nothing listed.
    Frames(60);
    EXPECT_TRUE(mgr->listGoldfishs.empty());
    // 1.5 s into the new life: listed once.
    Frames(76);
    EXPECT_EQ(mgr->listGoldfishs, (std::vector<Node*>{again->node}));
}

TEST_F(AnimalTest, ASharkHuntsAGoldFishThenPetFoodAndNothingWithoutEither) {
    auto* shark = PlaceAnimal<SharkElement>(Kind::Shark, {0, 0});
    Hold(shark);
    EXPECT_EQ(shark->FindTargetFood(), nullptr);
    Node* food = Place(Kind::PetFood, {-1, 0});
    Frames(95);
    EXPECT_EQ(shark->FindTargetFood(), food);
    // Not held: its listing is one of its timers. With nothing under it, it does not swim.
    BaseAnimal* fish = PlaceAnimal(Kind::GoldFish, {1.5f, 0});
    Frames(140);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(shark->FindTargetFood(), fish->node) << "a gold fish comes first";
    // A gold fish hunts pet food only.
    auto* goldfish = static_cast<FishElement*>(fish);
    EXPECT_EQ(goldfish->FindTargetFood(), food);
}

TEST_F(AnimalTest, ASharkReachesAGoldFishAndAttacksOnLayerOneLeavingTheFishAlive) {
    auto* shark = PlaceAnimal<SharkElement>(Kind::Shark, {0, 0});
    BaseAnimal* fish = PlaceAnimal(Kind::GoldFish, {1.6f, 0.3f});
    fish->cntdown_lifetime = 100.0f;
    EXPECT_EQ(StateOf(shark, SharkElement::kAttackLayer), "None");
    int frames = 0;
    while (StateOf(shark, SharkElement::kAttackLayer) != "Attack" && frames < 90 * 10) {
        PhysicsFrame();
        // Both keep their wet count (there is no water here).
        shark->cntTimeInLand = shark->lifeTimeInLand;
        static_cast<FishElement*>(fish)->cntTimeInLand = 10.0f;
        ++frames;
    }
    ASSERT_EQ(StateOf(shark, SharkElement::kAttackLayer), "Attack");
    EXPECT_EQ(frames, 310) << "the seeded hunt reaches the fish on this frame";
    EXPECT_TRUE(fish->node->ActiveSelf()) << "the shark's touch does not remove the gold fish";
    EXPECT_EQ(StateOf(shark, 0), "Idle") << "layer 0 keeps swimming";
    // The bite plays once and the jaws close again.
    Hold(shark);
    Frames(60);
    EXPECT_EQ(StateOf(shark, SharkElement::kAttackLayer), "None");
}

TEST_F(AnimalTest, AFishFeelsWhatIsUnderItsBellyStrokingInWaterFloppingOnStoneWaitingInTheAir) {
    struct Case {
        const char* name;
        Kind under;
        float minUp, maxUp;
    };
    for (const Case c : {Case{"water", Kind::Water, -0.95f, 0.95f}, Case{"stone", Kind::Stone, 0.9f, 1.0f}}) {
        SCOPED_TRACE(c.name);
        auto* fish = PlaceAnimal<FishElement>(Kind::GoldFish, {0, 0});
        Hold(fish);
        Place(c.under, glm::vec2(fish->trPointRaycast->Position()) + glm::vec2(0, -0.02f));
        engine::Physics2D::SyncTransforms();
        fish->StartRoutine(fish->ieSwimming());
        // The stroke's first frame: 0.97 of its speed.
        const glm::vec2 v = VelocityOf(fish);
        ASSERT_GT(glm::length(v), 0.0f);
        const float up = glm::normalize(v).y;
        EXPECT_GE(up, c.minUp);
        EXPECT_LE(up, c.maxUp);
        if (c.under == Kind::Water) {
            // A stroke sideways: the unit vector of (±1, y) with |y| <= 2 times 1 to 3, at 0.97.
            EXPECT_GE(glm::length(v), 0.97f * 1.0f - 1e-4f);
            EXPECT_LE(glm::length(v), 0.97f * 3.0f + 1e-4f);
        } else {
            EXPECT_GE(glm::length(v), 0.97f * 0.9f - 1e-4f);
            EXPECT_LE(glm::length(v), 0.97f * 1.5f + 1e-4f);
        }
        // Frame by frame the stroke fades by 0.03 of its speed, to 0.40 on its 20th frame.
        const glm::vec2 stroke = v / 0.97f;
        for (int i = 1; i < FishElement::kStrokeFrames; ++i) {
            Frame();
            const glm::vec2 now = VelocityOf(fish);
            EXPECT_NEAR(glm::length(now), glm::length(stroke) * (0.97f - 0.03f * static_cast<float>(i)), 1e-3f) << i;
        }
        mgr->ClearAll();
    }
    // Nothing under it: no stroke at all.
    auto* fish = PlaceAnimal<FishElement>(Kind::GoldFish, {0, 0});
    Hold(fish);
    fish->StartRoutine(fish->ieSwimming());
    EXPECT_EQ(VelocityOf(fish), glm::vec2(0.0f));
}

TEST_F(AnimalTest, AFishChasesFasterTheFartherItsFoodIsAboveOrBelow) {
    EXPECT_EQ(FishElement::ChaseFactor(0.0f), 1.8f);
    EXPECT_EQ(FishElement::ChaseFactor(0.79f), 1.8f);
    for (float h : {0.8f, 2.0f, 4.0f}) {
        const float l = FishElement::ChaseFactor(h);
        EXPECT_GE(l, 1.8f * h + 0.5f);
        EXPECT_LE(l, 2.2f * h + 0.5f);
    }
}
