// The people of the life-box: mating, ageing, growing up and dying on time, their reactions to
// what touches them, hops, drowning, poison, the timers of a pooled person, and the stick body.

#include <algorithm>
#include <string>
#include <vector>

#include "dot_fixture.h"
#include "engine/anim/tween.h"
#include "engine/scene/time.h"
#include "lifebox/human_templates.h"
#include "lifebox/humans.h"
#include "lifebox/humans_rig.h"
#include "shell/simple_pool.h"

namespace {

using engine::Node;
using Kind = DotElementType;

class HumanTest : public DotTest {
protected:
    void RegisterMoreContent() override {
        RegisterMatterDotTemplates();
        RegisterHumanTemplates();
    }
    void SetUp() override {
        DotTest::SetUp();
        engine::Random::InitState(20261226);
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        DotTest::TearDown();
    }

    template <class T = BaseHuman>
    static T* Person(Kind kind, glm::vec2 at) {
        Node* n = Place(kind, at);
        return n ? n->GetComponent<T>() : nullptr;
    }
    static int Alive(Kind kind) { return static_cast<int>(LiveOf(kind).size()); }
    // Frames (without physics) until `n` is no longer active; how many it took.
    static int FramesUntilGone(Node* n, int limit) {
        int frames = 0;
        while (n->ActiveSelf() && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
};

// ------------------------------------------------------------------ mating

struct Placed {
    Kind kind;
    float x;
    bool poisoned = false;
};
struct MatingCase {
    const char* name;
    std::vector<Placed> people;
    int men, women, old, children;
};
void PrintTo(const MatingCase& c, std::ostream* os) { *os << c.name; }

// People placed overlapping each other, so that every pair touches in the first physics step.
const MatingCase kMating[] = {
    {"AManTouchingAWomanMakesAFamily", {{Kind::Male, -0.06f}, {Kind::Female, 0.0f}}, 0, 0, 2, 1},
    {"TwoMenTouchingOneWomanInOneStepMakeOneFamily",
     {{Kind::Male, -0.08f}, {Kind::Female, 0.0f}, {Kind::Male, 0.08f}},
     1, 0, 2, 1},
    {"OneManTouchingTwoWomenMakesOneFamily",
     {{Kind::Female, -0.08f}, {Kind::Male, 0.0f}, {Kind::Female, 0.08f}},
     0, 1, 2, 1},
    {"TwoMenDoNothing", {{Kind::Male, -0.04f}, {Kind::Male, 0.04f}}, 2, 0, 0, 0},
    {"TwoWomenDoNothing", {{Kind::Female, -0.04f}, {Kind::Female, 0.04f}}, 0, 2, 0, 0},
    {"APoisonedManDoesNotMate", {{Kind::Male, -0.06f, true}, {Kind::Female, 0.0f}}, 1, 1, 0, 0},
    {"APoisonedWomanStillDoes", {{Kind::Male, -0.06f}, {Kind::Female, 0.0f, true}}, 0, 0, 2, 1},
    {"AChildAndAWomanDoNothing", {{Kind::Children, -0.06f}, {Kind::Female, 0.0f}}, 0, 1, 0, 1},
    {"AnOldPersonAndAWomanDoNothing", {{Kind::OldHuman, -0.06f}, {Kind::Female, 0.0f}}, 0, 1, 1, 0},
};

class HumanMatingTest : public HumanTest, public ::testing::WithParamInterface<MatingCase> {};

TEST_P(HumanMatingTest, OnlyAManWhoHasNotMatedAndIsNotPoisonedMatesWithAWomanHeTouches) {
    const MatingCase& c = GetParam();
    for (const Placed& p : c.people) {
        BaseHuman* h = Person(p.kind, {p.x, 0.0f});
        ASSERT_NE(h, nullptr);
        if (p.poisoned) h->SetToxicosis();
    }
    Steps(1);
    EXPECT_EQ(Alive(Kind::Male), c.men);
    EXPECT_EQ(Alive(Kind::Female), c.women);
    EXPECT_EQ(Alive(Kind::OldHuman), c.old);
    EXPECT_EQ(Alive(Kind::Children), c.children);
    EXPECT_EQ(mgr->cnt_human_element, c.men + c.women + c.old + c.children);
    // The family lands on the man and the people left, and nothing more comes of it.
    Steps(5);
    EXPECT_EQ(Alive(Kind::OldHuman), c.old);
    EXPECT_EQ(Alive(Kind::Children), c.children);
}

INSTANTIATE_TEST_SUITE_P(Pairs, HumanMatingTest, ::testing::ValuesIn(kMating),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HumanTest, AFamilyIsBornWhereTheManStoodEvenInAFullBox) {
    // Ten people already: the player could place no more, but births are not limited.
    for (int i = 0; i < 8; ++i) Person(Kind::OldHuman, {-2.5f + 0.6f * static_cast<float>(i), 3.0f});
    BaseHuman* man = Person(Kind::Male, {1.0f, -1.0f});
    Person(Kind::Female, {1.06f, -1.0f});
    ASSERT_EQ(mgr->cnt_human_element, 10);
    Steps(1);
    EXPECT_FALSE(man->node->ActiveSelf());
    EXPECT_TRUE(man->isCollisionFemale);
    EXPECT_EQ(mgr->cnt_human_element, 11);
    for (Kind k : {Kind::Children}) {
        auto born = LiveOf(k);
        ASSERT_EQ(born.size(), 1u);
        EXPECT_NEAR(born[0]->node->Position().x, 1.0f, 0.05f);
        EXPECT_NEAR(born[0]->node->Position().y, -1.0f, 0.05f);
    }
}

// ------------------------------------------------------------------ ageing, growing, dying

TEST_F(HumanTest, AManAndAWomanAgeIntoOldPeopleWhoDieOnTime) {
    struct Case {
        Kind kind;
        int youngFrames;  // 40 s of youth at 1/90 s a frame
        int oldFrames;    // the old person's 20 ± 5 s, drawn under the seed
    };
    const Case cases[] = {{Kind::Male, 3601, 2057}, {Kind::Female, 3601, 2040}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.kind)));
        BaseHuman* person = Person(c.kind, {1.0f, 2.0f});
        EXPECT_EQ(FramesUntilGone(person->node, 10000), c.youngFrames);
        auto old = LiveOf(Kind::OldHuman);
        ASSERT_EQ(old.size(), 1u);
        EXPECT_EQ(old[0]->node->Parent(), mgr->node);
        EXPECT_NEAR(old[0]->node->Position().x, 1.0f, 1e-4f);
        EXPECT_NEAR(old[0]->node->Position().y, 2.0f, 1e-4f);
        EXPECT_EQ(mgr->cnt_human_element, 1);
        EXPECT_EQ(FramesUntilGone(old[0]->node, 10000), c.oldFrames);
        EXPECT_EQ(mgr->cnt_human_element, 0);
        EXPECT_TRUE(Live<BaseHuman>().empty());
    }
}

TEST_F(HumanTest, AChildGrowsUpIntoAManOrAWomanOnTime) {
    struct Case {
        int frames;  // 15 ± 3 s, drawn under the seed
        Kind grown;
    };
    const Case cases[] = {{1420, Kind::Male}, {1402, Kind::Female}, {1490, Kind::Male}};
    for (const Case& c : cases) {
        auto* child = Person<ChildrenElement>(Kind::Children, {-1.0f, 0.5f});
        EXPECT_EQ(FramesUntilGone(child->node, 10000), c.frames);
        auto grown = Live<BaseHuman>();
        ASSERT_EQ(grown.size(), 1u);
        EXPECT_EQ(grown[0]->elementType, c.grown) << EnumName(grown[0]->elementType);
        EXPECT_NEAR(grown[0]->node->Position().x, -1.0f, 1e-4f);
        EXPECT_EQ(mgr->cnt_human_element, 1);
        SimplePool::Despawn(grown[0]->node);
    }
    // A crowd of children grows into men and women at even odds: under the seed, this many men.
    for (int i = 0; i < 40; ++i) Person(Kind::Children, {-2.5f + 0.12f * static_cast<float>(i), -3.0f});
    Frames(90 * 19);
    EXPECT_EQ(Alive(Kind::Children), 0);
    EXPECT_EQ(Alive(Kind::Male) + Alive(Kind::Female), 40);
    EXPECT_EQ(Alive(Kind::Male), 21);
}

TEST_F(HumanTest, PoisonShortensOnlyALongLifeAndStopsAgeingGrowingAndDying) {
    struct Case {
        Kind kind;
        float lifeLeft;   // set before the poison
        bool shortened;   // to [1, 2] s
        float youthLeft;  // for a man or woman: a youth shorter than the life left, which poison stops
    };
    const Case cases[] = {{Kind::Male, 50.0f, true, 40.0f},   {Kind::Female, 3.5f, true, 40.0f},
                          {Kind::Male, 2.0f, false, 0.5f},    {Kind::Female, 2.5f, false, 1.0f},
                          {Kind::Children, 20.0f, true, 0.0f}, {Kind::OldHuman, 2.0f, false, 0.0f},
                          {Kind::OldHuman, 3.0f, false, 0.0f}, {Kind::Male, 0.5f, false, 40.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.kind)) + " " + std::to_string(c.lifeLeft));
        BaseHuman* h = Person(c.kind, {0.0f, 0.0f});
        h->cntdown_lifetime = c.lifeLeft;
        if (c.youthLeft > 0) h->cntYoungTime = c.youthLeft;
        h->SetToxicosis();
        EXPECT_TRUE(h->isToxicosis);
        EXPECT_TRUE(h->go_effect_toxicosis->ActiveSelf());
        const float left = h->cntdown_lifetime;
        if (c.shortened) {
            EXPECT_GE(left, BaseHuman::kToxicLifeMin);
            EXPECT_LE(left, BaseHuman::kToxicLifeMax);
        } else {
            EXPECT_EQ(left, c.lifeLeft);
        }
        // Poisoned once: a second dose changes nothing.
        h->SetToxicosis();
        EXPECT_EQ(h->cntdown_lifetime, left);
        // It leaves when that life is over, as itself: no old person, no grown-up.
        const int frames = FramesUntilGone(h->node, 4000);
        EXPECT_NEAR(static_cast<float>(frames) / 90.0f, left, 1.5f / 90.0f);
        EXPECT_TRUE(Live<BaseHuman>().empty());
    }
}

// ------------------------------------------------------------------ a pooled person's timers

TEST_F(HumanTest, APersonSpawnedAgainIsNotReachedByItsPredecessorsTimers) {
    struct Case {
        Kind kind;
        float earliest, latest;  // when growing up or dying ends a life: 15 ± 3 s, 20 ± 5 s
    };
    const Case cases[] = {{Kind::Children, HumanTimes::kChildGrowUp - HumanTimes::kChildGrowUpSpread,
                           HumanTimes::kChildGrowUp + HumanTimes::kChildGrowUpSpread},
                          {Kind::OldHuman, HumanTimes::kOldDies - HumanTimes::kOldDiesSpread,
                           HumanTimes::kOldDies + HumanTimes::kOldDiesSpread}};
    constexpr float kFirstLife = 11.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.kind)));
        Node* n = Person(c.kind, {0.0f, 0.0f})->node;
        Frames(static_cast<int>(kFirstLife * 90.0f));
        // Retired and spawned again within one frame: the same object in a new life.
        SimplePool::Despawn(n);
        BaseHuman* again = Person(c.kind, {0.5f, 0.0f});
        ASSERT_EQ(again->node, n);
        for (Node* target : again->ChainTargets()) EXPECT_EQ(engine::Tween::CountActive(target), 1);
        // Past the latest end of the first life, before the earliest end of the second.
        const float firstEndedBy = c.latest - kFirstLife;
        ASSERT_LT(firstEndedBy + 0.1f, c.earliest);
        Frames(static_cast<int>((firstEndedBy + 0.1f) * 90.0f));
        EXPECT_TRUE(n->ActiveSelf());
        EXPECT_EQ(Alive(c.kind), 1);
        EXPECT_EQ(Live<BaseHuman>().size(), 1u);
        for (Node* target : again->ChainTargets()) EXPECT_EQ(engine::Tween::CountActive(target), 1);
        SimplePool::Despawn(n);
    }
}

TEST_F(HumanTest, TheLimbTargetsWanderWithinTheirRadiusAtTheirSpeed) {
    BaseHuman* h = Person(Kind::Male, {0.0f, 0.0f});
    std::vector<glm::vec3> last;
    for (Node* t : h->ChainTargets()) last.push_back(t->LocalPosition());
    float moved = 0;
    for (int f = 0; f < 450; ++f) {
        Frame();
        for (std::size_t i = 0; i < 4; ++i) {
            Node* t = h->ChainTargets()[i];
            const glm::vec3 p = t->LocalPosition();
            EXPECT_LE(glm::distance(p, h->defChainPos), BaseHuman::kChainRadius + 1e-5f);
            const float step = glm::distance(p, last[i]);
            EXPECT_LE(step, BaseHuman::kChainSpeed / 90.0f + 1e-5f);
            moved += step;
            last[i] = p;
        }
    }
    // Four targets for 5 s at 0.1 units a second, less the instants they turn.
    EXPECT_GT(moved, 4 * 5 * BaseHuman::kChainSpeed * 0.9f);
    // Frozen while paused.
    engine::Time::SetTimeScale(0);
    Frames(20);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(h->ChainTargets()[i]->LocalPosition(), last[i]);
}

// ------------------------------------------------------------------ contacts

struct ContactCase {
    const char* name;
    Kind other;
    bool personStays, otherStays;
    int ash;
    bool poisoned;
    bool fullBox;  // 750 matter dots live already
};
void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

const ContactCase kContacts[] = {
    {"FireBurnsToAsh", Kind::Fire, false, true, 1, false, false},
    {"AcidDissolvesToAsh", Kind::Acid, false, true, 1, false, false},
    {"ThunderStrikesToAsh", Kind::Thunder, false, true, 1, false, false},
    {"FireInAFullBoxLeavesNoAsh", Kind::Fire, false, true, 0, false, true},
    {"ToxinIsTakenInAndPoisons", Kind::Toxic, true, false, 0, true, false},
    {"AVirusIsTakenInAndPoisons", Kind::Virus, true, false, 0, true, false},
    {"AshDoesNothing", Kind::Ash, true, true, 0, false, false},
    {"PetFoodDoesNothing", Kind::PetFood, true, true, 0, false, false},
    {"VapourDoesNothing", Kind::Vapor, true, true, 0, false, false},
};

class HumanContactTest : public HumanTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(HumanContactTest, EachKindOfPersonReactsAsTheTableSays) {
    const ContactCase& c = GetParam();
    for (Kind kind : HumanKinds()) {
        SCOPED_TRACE(std::string(EnumName(kind)));
        BaseHuman* h = Person(kind, {0.0f, 0.0f});
        // At the chest, above the waist: no hop is in question.
        Node* other = Place(c.other, {0.0f, 0.05f});
        if (c.fullBox) mgr->cnt_dot_element += GameConfig::LIMIT_DOT_ELEMENT;
        const int ashBefore = Alive(Kind::Ash);
        Steps(1);
        if (c.fullBox) mgr->cnt_dot_element -= GameConfig::LIMIT_DOT_ELEMENT;
        EXPECT_EQ(h->node->ActiveSelf(), c.personStays);
        EXPECT_EQ(other->ActiveSelf(), c.otherStays);
        EXPECT_EQ(Alive(Kind::Ash) - ashBefore, c.ash);
        if (c.personStays) {
            EXPECT_EQ(h->isToxicosis, c.poisoned);
            EXPECT_EQ(h->go_effect_toxicosis->ActiveSelf(), c.poisoned);
        }
        for (Kind k : {Kind::Ash, c.other, kind})
            for (BaseDotElement* e : LiveOf(k)) SimplePool::Despawn(e->node);
        ASSERT_EQ(mgr->cnt_human_element, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HumanContactTest, ::testing::ValuesIn(kContacts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HumanTest, HopsOffWaterStoneAndTheBoxsEdgesOnlyUnderTheFeetAtTheirOdds) {
    struct Case {
        const char* tag;
        float belowWaist;  // how far under pointCenter the contact is (negative: above)
        int hops;          // of 400 contacts (one a step), under the seed
        float minSpeed, maxSpeed, up;
    };
    const Case cases[] = {
        {Tags::ElementTag_Stone, 0.1f, 192, 1.8f, 3.0f, 3.0f},    {Tags::Tag_Boundary, 0.1f, 192, 1.8f, 3.0f, 3.0f},
        {Tags::ElementTag_Water, 0.1f, 109, 1.0f, 3.0f, 1.0f},    {Tags::ElementTag_Stone, -0.02f, 0, 0, 0, 0},
        {Tags::ElementTag_Water, -0.02f, 0, 0, 0, 0},            {"children", 0.1f, 0, 0, 0, 0},
    };
    BaseHuman* h = Person(Kind::Male, {0.0f, 0.0f});
    auto* body = h->m_rigibody;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.belowWaist));
        engine::Random::InitState(100);
        engine::Collision2D contact;
        contact.tag = c.tag;
        contact.contactCount = 1;
        contact.points[0].point = {0.02f, h->trPointCenter->Position().y - c.belowWaist};
        int hops = 0;
        float steepest = 0, slowest = 100, fastest = 0;
        for (int i = 0; i < 400; ++i) {
            Steps(1);
            body->SetVelocity({0, 0});
            h->OnCollisionEnter2D(contact);
            const glm::vec2 v = body->Velocity();
            if (v == glm::vec2(0.0f)) continue;
            ++hops;
            const float speed = glm::length(v);
            EXPECT_GE(speed, c.minSpeed - 1e-4f);
            EXPECT_LE(speed, c.maxSpeed + 1e-4f);
            // The direction is (x, up) with x in [-2, 2].
            EXPECT_GT(v.y, 0.0f);
            EXPECT_LE(std::abs(v.x) / v.y, BaseHuman::kHopSideways / c.up + 1e-4f);
            steepest = std::max(steepest, std::abs(v.x) / v.y);
            slowest = std::min(slowest, speed);
            fastest = std::max(fastest, speed);
        }
        EXPECT_EQ(hops, c.hops);
        if (hops > 0) {
            // The draws fill their ranges: the widest sideways lean and both ends of the speed.
            EXPECT_GT(steepest, 0.95f * BaseHuman::kHopSideways / c.up);
            EXPECT_LT(slowest, c.minSpeed + 0.1f);
            EXPECT_GT(fastest, c.maxSpeed - 0.1f);
        }
    }
    EXPECT_TRUE(h->node->ActiveSelf());
}

// Both feet rest on one spot, so a landing reaches a stone with both in the same step: the hop is
// drawn once for each thing touched in a step, as for a person on one foot.
TEST_F(HumanTest, AHopIsDrawnOnceForEachThingTouchedInAStepWhateverTouchedIt) {
    struct Report {
        int stone;  // which of the two stones was touched
        int foot;   // by which of the person's colliders (0, 1: the feet; 2: the body)
    };
    struct Case {
        const char* name;
        std::vector<Report> perStep;
        int hops;  // of 400 steps, under the seed
    };
    const Case cases[] = {
        // The same odds as one contact a step (HopsOffWaterStone...: 192 under seed 100).
        {"OneFoot", {{0, 0}}, 192},
        {"BothFeetOnOneStone", {{0, 0}, {0, 1}}, 192},
        {"BothFeetAndTheBodyOnOneStone", {{0, 0}, {0, 2}, {0, 1}}, 192},
        // Two stones are two landings, on one foot or on two.
        {"OneFootOnTwoStones", {{0, 0}, {1, 0}}, 282},
        {"BothFeetOnTwoStones", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 282},
    };
    BaseHuman* h = Person(Kind::Male, {0.0f, 0.0f});
    auto* rig = h->node->GetComponent<HumanRig>();
    ASSERT_NE(rig, nullptr);
    engine::Collider2D* own[] = {rig->feet[0], rig->feet[1], h->node->GetComponent<engine::BoxCollider2D>()};
    engine::Collider2D* stones[2];
    // A stone's contact 0.1 under the waist, as one of the person's colliders sees it.
    auto UnderFeet = [h](engine::Collider2D* stone, engine::Collider2D* self) {
        engine::Collision2D contact;
        contact.tag = Tags::ElementTag_Stone;
        contact.collider = stone;
        contact.otherCollider = self;
        contact.contactCount = 1;
        contact.points[0].point = {0.0f, h->trPointCenter->Position().y - 0.1f};
        return contact;
    };
    for (int i = 0; i < 2; ++i) {
        Node* stone = Place(Kind::Stone, {1.5f + i, 3.0f});
        stones[i] = stone->GetComponent<engine::Collider2D>();
        ASSERT_NE(stones[i], nullptr);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Random::InitState(100);
        int hops = 0;
        for (int i = 0; i < 400; ++i) {
            Steps(1);
            h->m_rigibody->SetVelocity({0, 0});
            bool hopped = false;
            for (const Report& r : c.perStep) {
                h->OnCollisionEnter2D(UnderFeet(stones[r.stone], own[r.foot]));
                hopped = hopped || h->m_rigibody->Velocity() != glm::vec2(0.0f);
            }
            hops += hopped;
        }
        EXPECT_EQ(hops, c.hops);
    }
    // A person spawned again within the step draws afresh for the same stone: another life.
    engine::Random::InitState(100);
    int hops = 0;
    Steps(1);
    for (int i = 0; i < 100; ++i) {
        h->OnCollisionEnter2D(UnderFeet(stones[0], own[0]));
        h->node->SetActive(false);
        h->node->SetActive(true);
        h->m_rigibody->SetVelocity({0, 0});
        h->OnCollisionEnter2D(UnderFeet(stones[0], own[0]));
        hops += h->m_rigibody->Velocity() != glm::vec2(0.0f);
    }
    EXPECT_EQ(hops, 46);
}

TEST_F(HumanTest, WaterAtTheFeetOrOverTheHeadDrownsByTheFrameButNotWhilePaused) {
    struct Case {
        const char* name;
        float waterAt;  // above the person's centre
        bool drowns;
        bool paused;
    };
    const Case cases[] = {{"AtTheFeet", -BaseHuman::kProbeBelow, true, false},
                          {"JustOverTheHead", BaseHuman::kProbeAbove, true, false},
                          {"AtTheFeetWhilePaused", -BaseHuman::kProbeBelow, false, true},
                          {"AtTheWaist", -0.15f, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BaseHuman* h = Person(Kind::Female, {0.0f, 0.0f});
        Node* water = Place(Kind::Water, {0.0f, c.waterAt});
        engine::Physics2D::SyncTransforms();
        h->cntdown_lifetime = 10.0f;
        if (c.paused) engine::Time::SetTimeScale(0);
        Frames(10);
        const float expected = 10.0f - (c.paused ? 0.0f : 10.0f / 90.0f) - (c.drowns ? 10 * BaseHuman::kDrownPerFrame : 0.0f);
        EXPECT_NEAR(h->cntdown_lifetime, expected, 1e-4f);
        engine::Time::SetTimeScale(1);
        SimplePool::Despawn(h->node);
        SimplePool::Despawn(water);
    }
}

// ------------------------------------------------------------------ the stick body

TEST_F(HumanTest, AFootLiftsWhenItsTargetRisesAndItsLandingIsANewContactThatMayHop) {
    BaseHuman* h = Person(Kind::Male, {0.0f, 0.0f});
    auto* rig = h->node->GetComponent<HumanRig>();
    ASSERT_NE(rig, nullptr);
    for (Node* t : h->ChainTargets()) engine::Tween::KillTarget(t);
    const glm::vec2 down = rig->footDown[0];
    EXPECT_EQ(rig->feet[0]->Offset(), down);

    h->trChainLeg1->SetLocalPosition(h->defChainPos + glm::vec3(0, 0.03f, 0));
    Frame();
    EXPECT_TRUE(rig->footLifted[0]);
    EXPECT_FALSE(rig->footLifted[1]);
    EXPECT_EQ(rig->feet[0]->Offset(), down + glm::vec2(0, HumanRig::kLiftHeight));
    EXPECT_EQ(rig->feet[1]->Offset(), rig->footDown[1]);
    // A rise below the threshold keeps the foot down.
    h->trChainLeg1->SetLocalPosition(h->defChainPos + glm::vec3(0.04f, 0.01f, 0));
    Frame();
    EXPECT_FALSE(rig->footLifted[0]);
    EXPECT_EQ(rig->feet[0]->Offset(), down);
}

TEST_F(HumanTest, PeopleOnAFloorStepAndHopAboutOfTheirOwn) {
    engine::Physics2D::SetGravity({0, -9.81f});
    // A stone floor across the box.
    for (float x = -2.95f; x < 3.0f; x += 0.1f) Place(Kind::Stone, {x, -2.0f});
    BaseHuman* man = Person(Kind::Male, {-1.0f, -1.6f});
    BaseHuman* other = Person(Kind::Male, {1.5f, -1.6f});
    int hops = 0;
    float lowest = 10, highest = -10, leftmost = 10, rightmost = -10;
    glm::vec2 last = man->m_rigibody->Velocity();
    for (int f = 0; f < 90 * 20; ++f) {
        PhysicsFrame();
        const glm::vec2 v = man->m_rigibody->Velocity();
        if (v.y > 1.0f && last.y <= 1.0f) ++hops;
        last = v;
        const glm::vec3 p = man->node->Position();
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
        leftmost = std::min(leftmost, p.x);
        rightmost = std::max(rightmost, p.x);
    }
    EXPECT_EQ(hops, 15);  // one draw a landing, whether one foot or both came down
    // Never through the floor, and about: up and to the sides.
    // (standing on a lifted foot at the lowest)
    EXPECT_GT(lowest, -2.0f + 0.05f + 0.3125f - HumanRig::kLiftHeight - 0.01f);
    EXPECT_GT(highest - lowest, 0.1f);
    EXPECT_GT(rightmost - leftmost, 0.3f);
    EXPECT_TRUE(other->node->ActiveSelf());
}

TEST_F(HumanTest, ThePictureFollowsThePoseAndIsPaintedOnlyWhenItChanges) {
    BaseHuman* h = Person(Kind::Male, {0.0f, 0.0f});
    auto* rig = h->node->GetComponent<HumanRig>();
    for (Node* t : h->ChainTargets()) engine::Tween::KillTarget(t);
    Frame();
    const int painted = rig->Repaints();
    Frames(5);
    EXPECT_EQ(rig->Repaints(), painted) << "nothing moved";
    // The near foot steps 3 pixels ahead: painted once more, with the foot where its target is.
    h->trChainLeg1->SetLocalPosition(h->defChainPos + glm::vec3(-3.0f / 80.0f, 0, 0));
    Frame();
    EXPECT_EQ(rig->Repaints(), painted + 1);
    const human_art::Pose& pose = rig->CurrentPose();
    EXPECT_NEAR(pose.feet[0].x, human_art::RestPose(rig->figure).feet[0].x - 3.0f, 1e-3f);
    EXPECT_TRUE(pose.facingLeft);
    EXPECT_FALSE(pose.ill);
    // Moving right turns it; poison paints it green.
    h->m_rigibody->SetVelocity({0.5f, 0});
    h->SetToxicosis();
    Frame();
    EXPECT_FALSE(rig->CurrentPose().facingLeft);
    EXPECT_TRUE(rig->CurrentPose().ill);
}

}  // namespace
