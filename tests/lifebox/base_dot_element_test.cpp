// The dot elements' base: the bookkeeping by kind, the despawn-all subscription, the delayed
// timers, and the matter reactions on contact.

#include <ostream>
#include <string>
#include <vector>

#include "dot_fixture.h"
#include "engine/data/resources.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/simple_pool.h"

using engine::Node;
using Kind = DotElementType;

namespace {

// Which of the manager's counters a kind moves.
enum class Counter { Dot, Human, Spark, Tree, Grass, Flower, LianaSeed, Own, None };

struct BookCase {
    Kind kind;
    Counter counter;
};

const BookCase kBookkeeping[] = {
    {Kind::Water, Counter::Dot},          {Kind::Stone, Counter::Dot},        {Kind::Vapor, Counter::Dot},
    {Kind::Ash, Counter::Dot},            {Kind::GunPowder, Counter::Dot},    {Kind::Acid, Counter::Dot},
    {Kind::Toxic, Counter::Dot},          {Kind::Male, Counter::Human},       {Kind::Female, Counter::Human},
    {Kind::Children, Counter::Human},     {Kind::OldHuman, Counter::Human},   {Kind::Spark, Counter::Spark},
    {Kind::SeedTree, Counter::Tree},      {Kind::Tree, Counter::Tree},        {Kind::SeedGrass, Counter::Grass},
    {Kind::Grass, Counter::Grass},        {Kind::FlowerSeed, Counter::Flower}, {Kind::Flower, Counter::Flower},
    {Kind::Liana, Counter::LianaSeed},    {Kind::LianaSeed, Counter::LianaSeed}, {Kind::Ladybug, Counter::Own},
    {Kind::Bird, Counter::Own},           {Kind::GoldFish, Counter::Own},     {Kind::Bomb, Counter::Own},
    {Kind::Dog, Counter::Own},            {Kind::Cat, Counter::Own},          {Kind::Chicken, Counter::Own},
    {Kind::Dinosaur, Counter::Own},       {Kind::Shark, Counter::Own},        {Kind::PetFood, Counter::Own},
    {Kind::Tiger, Counter::Own},          {Kind::Virus, Counter::Own},        {Kind::Fire, Counter::None},
    {Kind::Wood, Counter::None},          {Kind::Thunder, Counter::None},
};

// Every counter the manager keeps, flattened: the three totals, then the table in its order.
std::vector<int> Snapshot(const MirelDustMgr& m) {
    std::vector<int> out = {m.cnt_dot_element, m.cnt_human_element, m.cnt_spark_element};
    for (const auto& [key, value] : m.dictCountElement) out.push_back(value);
    return out;
}

int& Expected(MirelDustMgr& m, std::vector<int>& snapshot, const BookCase& c) {
    static int none = 0;
    auto slot = [&](Kind key) -> int& {
        int i = 3;
        for (const auto& [k, v] : m.dictCountElement) {
            if (k == key) return snapshot[static_cast<std::size_t>(i)];
            ++i;
        }
        ADD_FAILURE() << "no entry for " << EnumName(key);
        return none;
    };
    switch (c.counter) {
        case Counter::Dot: return snapshot[0];
        case Counter::Human: return snapshot[1];
        case Counter::Spark: return snapshot[2];
        case Counter::Tree: return slot(Kind::Tree);
        case Counter::Grass: return slot(Kind::Grass);
        case Counter::Flower: return slot(Kind::Flower);
        case Counter::LianaSeed: return slot(Kind::LianaSeed);
        case Counter::Own: return slot(c.kind);
        case Counter::None: return none;
    }
    return none;
}

}  // namespace

class BaseDotElementTest : public DotTest {};

TEST_F(BaseDotElementTest, ActivationAndDeactivationMoveTheCounterOfTheKindAlone) {
    ASSERT_EQ(static_cast<int>(std::size(kBookkeeping)), EnumCount<DotElementType>);
    auto& despawnAll = GameMgr::instance->gameEvents->onDespawnAllElement;
    for (const BookCase& c : kBookkeeping) {
        SCOPED_TRACE(std::string(EnumName(c.kind)));
        Node* n = Node::Create("dot");
        n->SetActive(false);
        n->AddComponent<BaseDotElement>()->elementType = c.kind;
        std::vector<int> expected = Snapshot(*mgr);
        const int subscribers = despawnAll.Count();

        n->SetActive(true);
        Expected(*mgr, expected, c) += 1;
        EXPECT_EQ(Snapshot(*mgr), expected) << "after activation";
        EXPECT_EQ(despawnAll.Count(), subscribers + 1);

        n->SetActive(false);
        Expected(*mgr, expected, c) -= 1;
        EXPECT_EQ(Snapshot(*mgr), expected) << "after deactivation";
        EXPECT_EQ(despawnAll.Count(), subscribers);
        Node::Destroy(n);
    }
    // No kind inserts a key of its own into the table.
    EXPECT_EQ(mgr->dictCountElement.size(), GameConfig::LIMIT_LIFEBOX_ELEMENT().size());
}

TEST_F(BaseDotElementTest, DespawnAllReturnsEveryElementToThePoolAndUnsubscribesIt) {
    std::vector<Node*> dots = {Place(Kind::Water, {-1, 0}), Place(Kind::Stone, {0, 0}), Place(Kind::Fire, {1, 0}),
                               Place(Kind::Virus, {2, 0})};
    auto& despawnAll = GameMgr::instance->gameEvents->onDespawnAllElement;
    const int before = despawnAll.Count();
    EXPECT_EQ(mgr->cnt_dot_element, 2);
    despawnAll.Raise();
    for (Node* n : dots) EXPECT_FALSE(n->ActiveSelf()) << n->name;
    EXPECT_EQ(mgr->cnt_dot_element, 0);
    EXPECT_EQ(mgr->dictCountElement.at(Kind::Virus), 0);
    EXPECT_EQ(despawnAll.Count(), before - 4);
    // Back from the pool, an element is subscribed again.
    Node* again = Place(Kind::Water, {0, 1});
    EXPECT_EQ(again, dots[0]);
    EXPECT_EQ(despawnAll.Count(), before - 3);
}

TEST_F(BaseDotElementTest, DelayedDespawnAndActionActOnlyInTheLifeTheyWereStartedFor) {
    Node* n = Place(Kind::Water, {0, 0});
    auto* dot = n->GetComponent<BaseDotElement>();
    int actions = 0;
    dot->StartRoutine(dot->ieDelayAction(0.5f, [&actions] { ++actions; }));
    dot->StartRoutine(dot->ieDelayAction(0.2f, nullptr));  // an empty action is skipped
    dot->StartRoutine(dot->ieDelayDespawn(0.5f));
    // Despawned and spawned again before the timers end: the new life keeps going.
    SimplePool::Despawn(n);
    ASSERT_EQ(Place(Kind::Water, {0, 0}), n);
    PhysicsFrames(90);
    EXPECT_TRUE(n->ActiveSelf());
    EXPECT_EQ(actions, 0);

    dot->StartRoutine(dot->ieDelayAction(0.5f, [&actions] { ++actions; }));
    dot->StartRoutine(dot->ieDelayDespawn(0.5f));
    PhysicsFrames(44);  // 0.489 s
    EXPECT_TRUE(n->ActiveSelf());
    PhysicsFrames(2);
    EXPECT_FALSE(n->ActiveSelf());
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(mgr->cnt_dot_element, 0);
}

// ------------------------------------------------------------------ contacts

namespace {

struct ReactionCase {
    const char* name;
    Kind a, b;
    bool aStays, bStays;
    int vapours;  // new vapour dots
    int sparks;   // new sparks
};
void PrintTo(const ReactionCase& c, std::ostream* os) { *os << c.name; }

const ReactionCase kReactions[] = {
    {"WaterAndFireBecomeVapour", Kind::Water, Kind::Fire, false, false, 1, 0},
    {"AcidEatsAsh", Kind::Acid, Kind::Ash, true, false, 0, 0},
    {"FireKillsVirus", Kind::Fire, Kind::Virus, true, false, 0, 0},
    {"AcidKillsVirus", Kind::Acid, Kind::Virus, true, false, 0, 0},
    {"FireIgnitesGunpowder", Kind::Fire, Kind::GunPowder, false, false, 0, 12},
    {"ThunderIgnitesGunpowderAndStays", Kind::Thunder, Kind::GunPowder, true, false, 0, 12},
    {"WaterOnStoneNothing", Kind::Water, Kind::Stone, true, true, 0, 0},
    {"WaterAndAcidNothing", Kind::Water, Kind::Acid, true, true, 0, 0},
    {"ToxinAndVirusNothing", Kind::Toxic, Kind::Virus, true, true, 0, 0},
    {"FireAndAshNothing", Kind::Fire, Kind::Ash, true, true, 0, 0},
    {"WaterAndGunpowderNothing", Kind::Water, Kind::GunPowder, true, true, 0, 0},
    {"SparkAndGunpowderNothing", Kind::Spark, Kind::GunPowder, true, true, 0, 0},
};

}  // namespace

class ContactReactionTest : public DotTest, public ::testing::WithParamInterface<ReactionCase> {};

TEST_P(ContactReactionTest, TouchingPairReactsAsItsKindsSay) {
    const ReactionCase& c = GetParam();
    Node* a = Place(c.a, {0, 0});
    Node* b = Place(c.b, {0.06f, 0});
    if (c.a == Kind::Spark) a->GetComponent<engine::Rigidbody2D>()->SetVelocity({0, 0});
    const std::size_t vapours = LiveOf(Kind::Vapor).size();
    const int sparks = mgr->cnt_spark_element;
    Steps(1);
    EXPECT_EQ(a->ActiveSelf(), c.aStays);
    EXPECT_EQ(b->ActiveSelf(), c.bStays);
    EXPECT_EQ(LiveOf(Kind::Vapor).size() - vapours, static_cast<std::size_t>(c.vapours));
    EXPECT_EQ(mgr->cnt_spark_element - sparks, c.sparks);
}

INSTANTIATE_TEST_SUITE_P(Pairs, ContactReactionTest, ::testing::ValuesIn(kReactions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseDotElementTest, WaterTouchingTwoFiresInOneStepActsOnce) {
    Node* water = Place(Kind::Water, {0, 0});
    Node* left = Place(Kind::Fire, {-0.07f, 0});
    Node* right = Place(Kind::Fire, {0.07f, 0});
    Steps(1);
    EXPECT_FALSE(water->ActiveSelf());
    EXPECT_NE(left->ActiveSelf(), right->ActiveSelf()) << "exactly one fire is spent";
    ASSERT_EQ(LiveOf(Kind::Vapor).size(), 1u);
    EXPECT_EQ(LiveOf(Kind::Vapor)[0]->node->Position(), water->Position());
    EXPECT_EQ(mgr->cnt_dot_element, 1);
}

TEST_F(BaseDotElementTest, GunpowderTouchingTwoFiresInOneStepBurstsOnce) {
    Node* powder = Place(Kind::GunPowder, {0, 0});
    Node* left = Place(Kind::Fire, {-0.07f, 0});
    Node* right = Place(Kind::Fire, {0.07f, 0});
    Steps(1);
    EXPECT_FALSE(powder->ActiveSelf());
    EXPECT_NE(left->ActiveSelf(), right->ActiveSelf());
    EXPECT_EQ(mgr->cnt_spark_element, 12);
    EXPECT_EQ(LiveOf(Kind::Spark).size(), 12u);
}

// A liana stand-in: a still body tagged "liana" whose tiles are children with colliders.
class LianaStub : public engine::Behaviour, public LianaTileReactions {
public:
    std::vector<std::pair<std::string, Node*>> calls;
    void SetTileFiring(Node* tile) override { calls.emplace_back("firing", tile); }
    void SetTilePoison(Node* tile) override { calls.emplace_back("poison", tile); }
};

class LianaContactTest : public DotTest {
protected:
    LianaStub* liana = nullptr;
    Node* tile = nullptr;

    // The liana at the origin with one tile, tagged `tileTag`, at (0.3, 0).
    void Build(const char* tileTag) {
        if (!engine::Resources::HasTemplate("Tests/LianaTile"))
            engine::Resources::RegisterTemplate("Tests/LianaTile", [](Node* root) {
                root->AddComponent<engine::BoxCollider2D>()->SetSize({0.1f, 0.1f});
            });
        Node* root = Node::Create("liana");
        root->tag = Tags::ElementTag_Liana;
        root->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Static);
        liana = root->AddComponent<LianaStub>();
        tile = SimplePool::Spawn(engine::Resources::Load("Tests/LianaTile"), {0.3f, 0, 0}, glm::quat(1, 0, 0, 0));
        tile->tag = tileTag;
        tile->SetParent(root, true);
    }
};

TEST_F(LianaContactTest, FireThunderToxinAndVirusReachTheTouchedTile) {
    Build(Tags::ElementTag_Wood);
    const struct {
        Kind kind;
        const char* call;
    } cases[] = {{Kind::Fire, "firing"}, {Kind::Thunder, "firing"}, {Kind::Toxic, "poison"}, {Kind::Virus, "poison"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.kind)));
        liana->calls.clear();
        Node* dot = Place(c.kind, {0.38f, 0});
        Steps(1);
        ASSERT_EQ(liana->calls.size(), 1u);
        EXPECT_EQ(liana->calls[0].first, c.call);
        EXPECT_EQ(liana->calls[0].second, tile);
        EXPECT_TRUE(dot->ActiveSelf());
        EXPECT_TRUE(tile->ActiveSelf());
        SimplePool::Despawn(dot);
    }
}

TEST_F(LianaContactTest, AcidEatsAWoodTileAndLeavesOthers) {
    for (const char* tileTag : {Tags::ElementTag_Wood, "Untagged"}) {
        SCOPED_TRACE(tileTag);
        Build(tileTag);
        Node* acid = Place(Kind::Acid, {0.38f, 0});
        Steps(1);
        EXPECT_EQ(tile->ActiveSelf(), std::string(tileTag) != Tags::ElementTag_Wood);
        EXPECT_TRUE(acid->ActiveSelf());
        EXPECT_TRUE(liana->calls.empty());
        SimplePool::Despawn(acid);
        Node::Destroy(liana->node);
    }
}
