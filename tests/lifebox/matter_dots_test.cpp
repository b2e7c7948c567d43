// The matter dots with behaviour of their own: gunpowder bursts, vapour from water and fire and
// back, the bomb's blast, pet food's listing, the sparks' colour loop, the viruses' drift, the
// fire's rise and the thunder's bolt.

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "dot_fixture.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/scene/layers.h"
#include "engine/scene/time.h"
#include "shell/game_mgr.h"
#include "shell/simple_pool.h"
#include "shell/sprite_mgr.h"

using engine::Node;
using engine::Random;
using Kind = DotElementType;

namespace {

// One frame of game time at the 90 frames a second these tests run at; dividing a duration by it
// gives frames, so half a second is 45 of them.
constexpr float kFrame = 1.0f / 90.0f;

// The headings of the live sparks, sorted.
std::vector<float> SparkHeadings(const std::vector<BaseDotElement*>& sparks) {
    std::vector<float> out;
    for (BaseDotElement* s : sparks) out.push_back(Heading(s->node));
    // The order in which live sparks are found says nothing about their angle, so they are sorted
    // to let entry k be held against the k-th multiple of the spacing.
    std::sort(out.begin(), out.end());
    return out;
}

// Expects n sparks spaced 360 / n degrees apart with the first at heading 0: 12 sparks stand at 0,
// 30, 60 up to 330. A heading given as just under 360 instead of 0 would sort last and shift every
// comparison. With n = 0 only the emptiness is checked and the division is never reached.
void ExpectEvenlySpread(const std::vector<BaseDotElement*>& sparks, int n) {
    const std::vector<float> headings = SparkHeadings(sparks);
    // Guards the indexing below. A failed ASSERT leaves only this helper, so the calling test
    // carries on after it.
    ASSERT_EQ(headings.size(), static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) EXPECT_NEAR(headings[static_cast<std::size_t>(k)], 360.0f / n * k, 1e-3f) << "spark " << k;
}

}  // namespace

// ------------------------------------------------------------------ gunpowder

struct BurstCase {
    // Written straight into the manager's counter; no such sparks exist as objects.
    int sparksAlive;
    // Twelve less sparksAlive / 10 in whole numbers, so 9 alive gives 12, 10 gives 11 and 95 gives
    // 3; from 100 on the burst makes none.
    int sparksMade;
};
// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter in its
// messages, so it has to stay in the namespace of BurstCase.
void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.sparksAlive << " alive, " << c.sparksMade << " made"; }

class GunpowderBurstTest : public DotTest, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(GunpowderBurstTest, FireMakesTwelveSparksLessOneForEveryTenAlive) {
    const BurstCase c = GetParam();
    Node* powder = Place(Kind::GunPowder, {0, 0});
    Node* fire = Place(Kind::Fire, {0.06f, 0});
    // Set after both dots are placed and before the step in which they touch, since the burst
    // reads the counter at that moment.
    mgr->cnt_spark_element = c.sparksAlive;  // sparks elsewhere in the box
    Steps(1);
    EXPECT_FALSE(powder->ActiveSelf()) << "the gunpowder disappears in any case";
    EXPECT_FALSE(fire->ActiveSelf());
    EXPECT_EQ(mgr->cnt_spark_element, c.sparksAlive + c.sparksMade);
    // The powder has left the matter count, and neither fire nor sparks belong to it.
    EXPECT_EQ(mgr->cnt_dot_element, 0);
    const auto sparks = LiveOf(Kind::Spark);
    ExpectEvenlySpread(sparks, c.sparksMade);
    for (BaseDotElement* s : sparks) {
        EXPECT_EQ(s->node->Position(), powder->Position());
        EXPECT_EQ(s->node->Parent(), nullptr) << "sparks are not put under the manager";
    }
}

// The values sit on the edges of the rule: 9 and 10 around the first spark lost, 95 and 99 within
// one group of ten, and 100, where the subtraction alone would still give 2 but nothing is made.
// The generated names must be unique, so no two cases may share sparksAlive.
INSTANTIATE_TEST_SUITE_P(Counts, GunpowderBurstTest,
                         ::testing::Values(BurstCase{0, 12}, BurstCase{9, 12}, BurstCase{10, 11}, BurstCase{95, 3},
                                           BurstCase{99, 3}, BurstCase{100, 0}, BurstCase{130, 0}),
                         [](const auto& info) { return "Alive" + std::to_string(info.param.sparksAlive); });

TEST_F(DotTest, GunpowderTouchedByThunderBurstsAndTheThunderRemains) {
    Node* powder = Place(Kind::GunPowder, {0, 0});
    Node* thunder = Place(Kind::Thunder, {0.06f, 0});
    Steps(1);
    EXPECT_FALSE(powder->ActiveSelf());
    EXPECT_TRUE(thunder->ActiveSelf());
    ExpectEvenlySpread(LiveOf(Kind::Spark), 12);
}

// ------------------------------------------------------------------ vapour

struct CountCase {
    int matterDots;  // live matter dots, the reacting one included
    bool makes;
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.matterDots << " dots, " << (c.makes ? "makes" : "none"); }

class WaterFireVapourTest : public DotTest, public ::testing::WithParamInterface<CountCase> {};

// The room is judged after the water has left the count. With 750 dots, 749 remain and a vapour is
// made, bringing the count back to 750; with 751, 750 remain and none is made.
TEST_P(WaterFireVapourTest, VapourOnlyWhileTheBoxHasRoomOnceTheWaterIsGone) {
    const CountCase c = GetParam();
    Node* water = Place(Kind::Water, {0.5f, 1});
    Node* fire = Place(Kind::Fire, {0.56f, 1});
    // Overwrites the count that placing the water produced, so the given total already includes
    // the water. The fire is not matter and is not part of it.
    mgr->cnt_dot_element = c.matterDots;
    Steps(1);
    EXPECT_FALSE(water->ActiveSelf());
    EXPECT_FALSE(fire->ActiveSelf());
    const auto vapours = LiveOf(Kind::Vapor);
    // Has to be an ASSERT, because the checks below index the first vapour.
    ASSERT_EQ(vapours.size(), c.makes ? 1u : 0u);
    EXPECT_EQ(mgr->cnt_dot_element, c.matterDots - 1 + (c.makes ? 1 : 0));
    if (c.makes) {
        EXPECT_EQ(vapours[0]->node->Position(), water->Position());
        EXPECT_EQ(vapours[0]->node->Parent(), mgr->node);
        EXPECT_EQ(vapours[0]->node->Rotation(), glm::quat(1, 0, 0, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Limit, WaterFireVapourTest,
                         ::testing::Values(CountCase{749, true}, CountCase{750, true}, CountCase{751, false}),
                         [](const auto& info) { return "Dots" + std::to_string(info.param.matterDots); });

class VapourCondenseTest : public DotTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(VapourCondenseTest, CondensesIntoWaterOnlyWhileTheBoxHasRoom) {
    const CountCase c = GetParam();
    // The element draws its time from the shared generator when placed. Drawing the same value
    // here first and then seeding again with the same number makes the expected time, between 4
    // and 8 s, known in advance.
    Random::InitState(11);
    const float expected = 6.0f + Random::Range(-2.0f, 2.0f);
    Random::InitState(11);
    Node* vapour = Place(Kind::Vapor, {-1, 2});
    auto* element = vapour->GetComponent<VaporElement>();
    EXPECT_EQ(element->cntTimeCondense, expected);
    mgr->cnt_dot_element = c.matterDots;
    // Less than one frame of about 0.011 s, so the very next frame condenses the vapour without
    // waiting out the drawn time.
    element->cntTimeCondense = 0.005f;
    PhysicsFrame();
    EXPECT_FALSE(vapour->ActiveSelf());
    const auto waters = LiveOf(Kind::Water);
    ASSERT_EQ(waters.size(), c.makes ? 1u : 0u);
    EXPECT_EQ(mgr->cnt_dot_element, c.matterDots - 1 + (c.makes ? 1 : 0));
    if (c.makes) {
        EXPECT_EQ(waters[0]->node->Position(), vapour->Position());
        EXPECT_EQ(waters[0]->node->Parent(), mgr->node);
    }
}

// The limit falls one dot lower than for water meeting fire, because the vapour is still counted
// when the room is judged: at 750 nothing is made, though the vapour goes all the same.
INSTANTIATE_TEST_SUITE_P(Limit, VapourCondenseTest, ::testing::Values(CountCase{749, true}, CountCase{750, false}),
                         [](const auto& info) { return "Dots" + std::to_string(info.param.matterDots); });

// ------------------------------------------------------------------ bombs

class TreeStub : public engine::Behaviour, public TreeFiring {
public:
    int firings = 0;
    void StartFiring() override { ++firings; }
};

TEST_F(DotTest, BombBlastsAfterItsFuseRemovingElementsNearbyButTreesThenSparksFlyOut) {
    // Rehearses the bomb's draws: fuse, spin, then direction. The order and the integer or float
    // form of each must match the bomb's own, or every later value differs.
    Random::InitState(5);
    const float fuse = Random::Range(3.0f, 5.0f);
    const int spin = Random::Range(200, 300);
    const bool clockwise = Random::Range(0, 100) >= 50;

    // These lie up to 0.45 from the bomb, and the ash that must survive lies at 0.7, so the
    // blast's reach is bracketed between the two.
    std::vector<Node*> inside = {Place(Kind::Water, {0.3f, 0}), Place(Kind::Stone, {0, 0.45f}),
                                 Place(Kind::Ash, {-0.2f, -0.2f}), Place(Kind::PetFood, {0.25f, -0.25f}),
                                 Place(Kind::Virus, {0.2f, 0.25f})};
    inside.back()->GetComponent<VirusElement>()->StopAllRoutines();  // keeps it in place
    // Stopping the routine leaves the last drawn velocity on the body, so it has to be cleared as
    // well.
    inside.back()->GetComponent<engine::Rigidbody2D>()->SetVelocity({0, 0});
    std::vector<Node*> outside = {Place(Kind::Ash, {0.7f, 0})};
    // A wall within reach but on a layer the element mask leaves out.
    Node* wall = Node::Create("wall");
    // As far from the bomb as the stone that is removed, so only the layer can spare it.
    wall->SetPosition({0, -0.45f, 0});
    wall->AddComponent<engine::BoxCollider2D>()->SetSize({0.4f, 0.1f});
    outside.push_back(wall);
    Node* tree = Node::Create("tree");
    tree->tag = Tags::ElementTag_tree;
    tree->layer = engine::Layers::NameToLayer(LayermaskMgr::Layer_Tree);
    // Nearer than the stone, so the tree survives by the rule for trees and not by distance; it is
    // set on fire instead, which the stub counts.
    tree->SetPosition({-0.35f, 0, 0});
    tree->AddComponent<engine::CircleCollider2D>()->SetRadius(0.05f);
    auto* stub = tree->AddComponent<TreeStub>();
    outside.push_back(tree);

    // Seeded again only now, because placing other elements, such as the virus, also draws from
    // the generator and would shift the bomb's values.
    Random::InitState(5);
    Node* bomb = Place(Kind::Bomb, {0, 0});
    // Positive angular velocity turns counter-clockwise, hence the minus sign for clockwise.
    EXPECT_NEAR(bomb->GetComponent<engine::Rigidbody2D>()->AngularVelocity(), clockwise ? -spin : spin, 1e-3f);
    EXPECT_EQ(mgr->dictCountElement.at(Kind::Bomb), 1);
    // Well past the 100 at which gunpowder makes no sparks; the bomb still adds its full 20,
    // giving 170 below.
    mgr->cnt_spark_element = 150;  // the blast's sparks are not bounded
    const double placed = engine::Time::timeExact();
    // The longest fuse is 5 s, so the 6 s bound only ends the loop for a bomb that never goes off.
    while (bomb->ActiveSelf() && engine::Time::timeExact() - placed < 6.0) {
        EXPECT_TRUE(LiveOf(Kind::Spark).empty());
        PhysicsFrame();
    }
    const double blast = engine::Time::timeExact() - placed;
    // The fuse is noticed only on a frame, so the blast comes up to one frame late: a fuse of
    // 4.005 s would end on frame 361, at about 4.011 s. The small slack below is for float
    // rounding.
    EXPECT_GE(blast, fuse - 1e-4);
    EXPECT_LT(blast, fuse + kFrame);

    EXPECT_EQ(mgr->dictCountElement.at(Kind::Bomb), 0);
    for (Node* n : inside) EXPECT_FALSE(n->ActiveSelf()) << n->name;
    for (Node* n : outside) EXPECT_TRUE(n->ActiveSelf()) << n->name;
    EXPECT_EQ(stub->firings, 1);
    // The ash at 0.7 is the one matter dot left.
    EXPECT_EQ(mgr->cnt_dot_element, 1);
    EXPECT_EQ(mgr->dictCountElement.at(Kind::PetFood), 0);
    EXPECT_EQ(mgr->cnt_spark_element, 170);
    const auto sparks = LiveOf(Kind::Spark);
    ExpectEvenlySpread(sparks, 20);
    for (BaseDotElement* s : sparks) EXPECT_EQ(s->node->Parent(), nullptr);
}

// ------------------------------------------------------------------ pet food

TEST_F(DotTest, PetFoodIsListedAfterItsFirstSecondAndLeavesTheListWhenRemoved) {
    // Erased within its first second: never listed, not even later.
    Node* early = Place(Kind::PetFood, {-1, 0});
    PhysicsFrames(45);
    SimplePool::Despawn(early);
    // Runs well past the moment at which the first life would have been listed, so a timer
    // surviving the despawn would show up here.
    PhysicsFrames(135);
    EXPECT_TRUE(mgr->listPetFoods.empty());

    Node* food = Place(Kind::PetFood, {1, 0});
    // Reuse of the same object matters: anything left pending from its first life would act on
    // this one.
    EXPECT_EQ(food, early) << "the same pooled object, in a new life";
    PhysicsFrames(89);  // 0.989 s
    EXPECT_TRUE(mgr->listPetFoods.empty());
    PhysicsFrame();
    ASSERT_EQ(mgr->listPetFoods, std::vector<Node*>{food});
    PhysicsFrames(90);
    EXPECT_EQ(mgr->listPetFoods.size(), 1u) << "listed once";
    // Checked without a frame in between, so the removal from the list has to happen within the
    // despawn itself.
    SimplePool::Despawn(food);
    EXPECT_TRUE(mgr->listPetFoods.empty());
    EXPECT_EQ(mgr->dictCountElement.at(Kind::PetFood), 0);
}

// ------------------------------------------------------------------ sparks

TEST(SparkLoopAlpha, FadesByOneStepPerColourAndStartsAgainAfter256) {
    const struct {
        int loop;
        int alpha255;
    } cases[] = {{0, 255}, {1, 254}, {2, 253}, {100, 155}, {255, 0}, {256, 255}, {257, 254}, {511, 0}};
    // The alpha is 255 less the remainder of the loop number by 256, over 255; loop 257 leaves 1
    // and gives 254.
    for (const auto& c : cases) EXPECT_EQ(SparkElement::LoopAlpha(c.loop), c.alpha255 / 255.0f) << c.loop;
}

TEST_F(DotTest, SparkFliesAlongItsRightAxisChangesColourEveryStepAndGoesAtItsLifetime) {
    Random::InitState(3);
    // Each channel is drawn in its own statement because C++ does not fix the order in which
    // function arguments are evaluated; drawing inside the Color call could swap the channels.
    auto draw = [] {
        const float r = static_cast<float>(Random::Range(0, 256)) / 255.0f;
        const float g = static_cast<float>(Random::Range(0, 256)) / 255.0f;
        const float b = static_cast<float>(Random::Range(0, 256)) / 255.0f;
        return engine::Color(r, g, b);
    };
    // The spark draws its first goal colour, then its lifetime (0.4 to 1.4 s), then its speed, and
    // a further colour as each later step begins; the rehearsal must keep that order.
    std::vector<engine::Color> goals = {draw()};
    const float life = 0.9f + Random::Range(-0.5f, 0.5f);
    const float speed = Random::Range(8.0f, 10.0f);
    // Enough for the longest life, 1.4 s, which holds about 26 steps.
    for (int i = 0; i < 40; ++i) goals.push_back(draw());

    Random::InitState(3);
    Node* spark = BaseDotElement::SpawnElement(Kind::Spark, {0, 0, 0}, AboutZ(40), false);
    auto* element = spark->GetComponent<SparkElement>();
    auto* renderer = spark->GetComponent<engine::SpriteRenderer>();
    const glm::vec2 velocity = spark->GetComponent<engine::Rigidbody2D>()->Velocity();
    EXPECT_NEAR(velocity.x, std::cos(glm::radians(40.0f)) * speed, 1e-4f);
    EXPECT_NEAR(velocity.y, std::sin(glm::radians(40.0f)) * speed, 1e-4f);
    // The first colour step begins at the spawn, so the counter already stands at 1.
    EXPECT_EQ(element->cntAnimLoop, 1);

    const double spawned = engine::Time::timeExact();
    int seen = 1;
    while (spark->ActiveSelf() && engine::Time::timeExact() - spawned < 2.0) {
        PhysicsFrame();
        if (!spark->ActiveSelf()) break;
        // An unchanged counter means the same step is still under way, with no goal reached to
        // compare.
        if (element->cntAnimLoop == seen) continue;
        // A step just ended on its goal and the next has not moved yet.
        ASSERT_EQ(element->cntAnimLoop, seen + 1);
        // The counter starts at 1 and the goals at 0: when it moves from 1 to 2, the colour must
        // equal goals[0] with the alpha of loop 1.
        const engine::Color goal = goals[static_cast<std::size_t>(seen - 1)];
        EXPECT_NEAR(renderer->color.r, goal.r, 1e-5f) << "step " << seen;
        EXPECT_NEAR(renderer->color.g, goal.g, 1e-5f) << "step " << seen;
        EXPECT_NEAR(renderer->color.b, goal.b, 1e-5f) << "step " << seen;
        EXPECT_NEAR(renderer->color.a, SparkElement::LoopAlpha(seen), 1e-5f) << "step " << seen;
        seen = element->cntAnimLoop;
    }
    const double gone = engine::Time::timeExact() - spawned;
    EXPECT_GE(gone, life - 1e-4);
    EXPECT_LT(gone, life + kFrame);
    // A step takes 0.05 s, begun on the frame after the last one ended: 5 frames each; the last
    // frame seen is the one before the spark went.
    const int frames = static_cast<int>(std::lround(gone / kFrame));
    // A spark gone on frame 81 was last seen on frame 80, when 16 steps had ended and the 17th had
    // begun: 80 / 5 + 1 = 17.
    EXPECT_EQ(seen, (frames - 1) / 5 + 1);
    EXPECT_EQ(mgr->cnt_spark_element, 0);
}

// ------------------------------------------------------------------ viruses

TEST_F(DotTest, VirusDriftsAtRandomNeverFasterThanPointEight) {
    Random::InitState(9);
    struct Move {
        glm::vec2 velocity;
        float wait;
    };
    std::vector<Move> moves;
    // At the shortest wait of 0.1 s, 3 s hold about 30 moves, so 40 are enough to compare with.
    for (int i = 0; i < 40; ++i) {
        const glm::vec2 v = Random::InsideUnitCircle() * 0.8f;
        moves.push_back({v, Random::Range(0.1f, 0.2f)});
    }
    Random::InitState(9);
    Node* virus = Place(Kind::Virus, {0, 0});
    auto* body = virus->GetComponent<engine::Rigidbody2D>();
    // The first velocity is set as the virus is placed, so it is recorded before any frame runs.
    std::vector<glm::vec2> seen = {body->Velocity()};
    for (int i = 0; i < 270; ++i) {
        PhysicsFrame();
        const glm::vec2 v = body->Velocity();
        EXPECT_LE(glm::length(v), 0.8f + 1e-5f);
        // The velocity holds still between moves, so each change marks the start of the next one.
        if (v != seen.back()) seen.push_back(v);
    }
    // About 3 s at 0.1 to 0.2 s a move.
    ASSERT_GE(seen.size(), 15u);
    // Keeps the index into the rehearsed moves within range.
    ASSERT_LE(seen.size(), moves.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].x, moves[i].velocity.x, 1e-5f) << "move " << i;
        EXPECT_NEAR(seen[i].y, moves[i].velocity.y, 1e-5f) << "move " << i;
    }
}

// ------------------------------------------------------------------ fire

TEST_F(DotTest, FireRisesByItsStepEachFrameExceptWhilePausedAndGoesOutAtItsLifetime) {
    Random::InitState(4);
    // The lifetime is drawn before the step: 0.8 to 1.6 s, then a rise of 0.012 to 0.022 units for
    // each frame, not for each second.
    const float life = 1.2f + Random::Range(-0.4f, 0.4f);
    const float step = 0.012f + Random::Range(0.0f, 0.01f);
    Random::InitState(4);
    Node* fire = Place(Kind::Fire, {0, -2});
    auto* element = fire->GetComponent<FireElement>();
    EXPECT_EQ(element->cntLifeTime, life);
    EXPECT_EQ(element->deltaMoveup, glm::vec3(0, step, 0));

    float y = fire->Position().y;
    for (int i = 0; i < 10; ++i) {
        PhysicsFrame();
        // Compared with the previous frame's height rather than the start, so rounding does not
        // add up over the ten frames.
        EXPECT_NEAR(fire->Position().y, y + step, 1e-5f) << "frame " << i;
        y = fire->Position().y;
    }
    engine::Time::SetTimeScale(0);
    const float left = element->cntLifeTime;
    // About 2.2 s of frames, longer than the longest lifetime, so a fire that ignored the pause
    // would have gone out.
    PhysicsFrames(200);
    EXPECT_EQ(fire->Position().y, y);
    EXPECT_EQ(element->cntLifeTime, left);
    EXPECT_TRUE(fire->ActiveSelf());
    engine::Time::SetTimeScale(1);

    // Counts the ten frames already run and leaves out the paused ones, which took nothing from
    // the lifetime.
    int frames = 10;
    while (fire->ActiveSelf() && frames < 400) {
        PhysicsFrame();
        ++frames;
    }
    // Out on the first frame its time left falls below zero.
    EXPECT_EQ(frames, static_cast<int>(life / kFrame) + 1);
}

// ------------------------------------------------------------------ thunder

TEST_F(DotTest, ThunderShowsOneOfTheSharedBoltsAndIsNotCounted) {
    const auto& bolts = GameMgr::instance->spriteMgr->spriteThunders;
    ASSERT_FALSE(bolts.empty());
    std::vector<Node*> placed;
    for (int i = 0; i < 6; ++i) placed.push_back(Place(Kind::Thunder, {-2.0f + 0.5f * i, 0}));
    for (Node* n : placed) {
        auto sprite = n->GetComponent<engine::SpriteRenderer>()->sprite;
        // The choice is random and no seed is set here, so membership in the shared list is
        // checked rather than one particular bolt.
        EXPECT_NE(std::find(bolts.begin(), bolts.end(), sprite), bolts.end());
    }
    EXPECT_EQ(mgr->cnt_dot_element, 0);
    // Ten seconds of game time.
    PhysicsFrames(900);
    for (Node* n : placed) EXPECT_TRUE(n->ActiveSelf()) << "a thunder has no lifetime";
}
