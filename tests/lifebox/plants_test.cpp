// Seeds, flowers, grass and trees: when a seed sprouts, what fire, acid and toxin do to seeds and
// plants, how plants grow with water, how they burn and for how long, a bomb's blast on a tree,
// and a pooled plant that is not touched by the timers of its previous life.

#include <ostream>
#include <string>
#include <vector>

#include "engine/gfx/sprite_renderer.h"
#include "plants_fixture.h"
#include "shell/game_mgr.h"
#include "shell/sprite_mgr.h"

using engine::Node;
using Kind = DotElementType;

namespace {

// Puts plant elements into a running box and checks what contacts, time and the object pool do to
// them. Many contacts are handed to an element through the fixture's helpers, so that a test
// controls their order; others come from falling drops or from a bomb's blast. Expected growth and
// burning times are worked out from the element's own fields instead of fixed numbers. What the
// tests watch is shared state: the manager's counts, the live elements of a kind and the nodes'
// active flags. The parameterised tests take their cases from the tables beside them.
constexpr Kind kSeeds[] = {Kind::SeedTree, Kind::SeedGrass, Kind::FlowerSeed, Kind::LianaSeed};

// The active live elements of `kind` whose node is not `except`.
std::vector<BaseDotElement*> Others(const std::vector<BaseDotElement*>& all, const Node* except) {
    // Compares nodes only; that the elements are active comes from the list passed in, which the
    // burn test takes from LiveOf. The order of the list is kept.
    std::vector<BaseDotElement*> out;
    for (BaseDotElement* e : all)
        if (e->node != except) out.push_back(e);
    return out;
}

}  // namespace

// ------------------------------------------------------------------ sprouting

// A seed's touches in order: 'w' a water drop, 's' stone, 'b' the box's edge. The seed here needs
// three drops; `sproutsOn` is the touch that makes it sprout (-1: it never does).
struct SproutCase {
    const char* name;
    const char* touches;
    // A zero-based index into touches, not a number of drops: in "swww" the third drop is touch 3.
    int sproutsOn;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in a
// failure instead of its raw bytes.
void PrintTo(const SproutCase& c, std::ostream* os) { *os << c.name; }

// PlantTest already brings the test base class, so only the parameter interface is mixed in;
// TestWithParam would bring a second one.
class SeedSproutTest : public PlantTest, public ::testing::WithParamInterface<SproutCase> {};

TEST_P(SeedSproutTest, SproutsOnTheDropThatCompletesItsWaterOnceItHasTouchedGround) {
    const SproutCase& c = GetParam();
    const std::string touches = c.touches;
    // The four kinds run one after another in the same box, so each pass has to remove what it
    // leaves before the next one counts live plants.
    for (Kind kind : kSeeds) {
        SCOPED_TRACE(EnumName(kind));
        const Kind plant = BaseSeedElement::PlantOf(kind);
        Node* seedNode = Place(kind, {0.5f, 0.25f});
        auto* seed = As<BaseSeedElement>(seedNode);
        ASSERT_NE(seed, nullptr);
        // Replaces the template's need, so that the touch strings mean the same for all four
        // kinds.
        seed->totalWaterNeedGrow = 3;
        // Taken while the seed is alive, so it includes the seed. A liana is counted under its
        // seed's kind, the others under the plant's kind, which is why the seed can turn into its
        // plant without the number changing.
        const int counted = Count(plant == Kind::Liana ? Kind::LianaSeed : plant);
        int drops = 0;
        for (std::size_t i = 0; i < touches.size(); ++i) {
            if (touches[i] == 'w') {
                Node* drop = TouchWithNew(seed, Kind::Water, Tags::ElementTag_Water);
                // Holds before the seed has touched ground and beyond its need too: in "wwwwww"
                // all six drops vanish though three would do and the seed never sprouts.
                EXPECT_FALSE(drop->ActiveSelf()) << "the seed drinks every drop, touch " << i;
                ++drops;
            } else {
                TouchTag(seed, touches[i] == 's' ? Tags::ElementTag_Stone : Tags::Tag_Boundary);
            }
            // From the sprouting touch on, the seed has to stay inactive. The test for -1 comes
            // first, as any index would be at or above it.
            const bool sprouted = c.sproutsOn >= 0 && static_cast<int>(i) >= c.sproutsOn;
            // Fatal, because the counts checked further on mean nothing once seed and table
            // disagree.
            ASSERT_EQ(seedNode->ActiveSelf(), !sprouted) << "after touch " << i;
            if (!sprouted) {
                // Drops drunk before the ground was touched count as well, and the count is not
                // capped at the need.
                EXPECT_EQ(seed->cntWater, drops);
            }
        }
        const auto plants = LiveOf(plant);
        ASSERT_EQ(plants.size(), c.sproutsOn >= 0 ? 1u : 0u);
        // The seed's place in the count is taken by its plant.
        EXPECT_EQ(Count(plant == Kind::Liana ? Kind::LianaSeed : plant), counted);
        if (!plants.empty()) {
            // The plant takes over the seed's place but starts unrotated and without a parent.
            EXPECT_EQ(plants[0]->node->Position(), glm::vec3(0.5f, 0.25f, 0.0f));
            EXPECT_EQ(plants[0]->node->Rotation(), glm::quat(1, 0, 0, 0));
            EXPECT_EQ(plants[0]->node->Parent(), nullptr) << "a plant is not put under the manager";
            // One of the two is still alive here, the plant or the unsprouted seed. Left in the
            // box, it would disturb the contacts and counts of the next kind.
            SimplePool::Despawn(plants[0]->node);
        } else {
            SimplePool::Despawn(seedNode);
        }
    }
}

// Sprouting is decided on a drop and not on the ground contact. "wwws" has its three drops but
// ends on the stone, so the seed waits; "wwwwsw" passes the stone at touch 4 and sprouts at touch
// 5, its fifth drop. The lambda makes each case's name part of the test name, so the names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Touches, SeedSproutTest,
                         ::testing::Values(SproutCase{"StoneOnly", "s", -1}, SproutCase{"WaterOnly", "wwwwww", -1},
                                           SproutCase{"StoneThenWater", "swww", 3}, SproutCase{"EdgeThenWater", "bwww", 3},
                                           SproutCase{"StoneThenTooLittleWater", "sww", -1},
                                           SproutCase{"WaterThenStoneWaitsForTheNextDrop", "wwws", -1},
                                           SproutCase{"WaterThenStoneThenADrop", "wwwwsw", 5},
                                           SproutCase{"WaterStoneWater", "wwsw", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlantTest, SeedDroppedOnStoneSproutsWhenTheTemplatesWaterHasFallenOnIt) {
    // Here the contacts come from the physics: the seed falls onto the stones and the drops fall
    // onto the seed, with no contact made by hand.
    engine::Physics2D::SetGravity({0, -9.81f});
    // Seven stones in a row from x -0.3 to 0.3 make the ground; they are the 7 expected in the
    // count at the end.
    for (int i = -3; i <= 3; ++i) Place(Kind::Stone, {0.1f * static_cast<float>(i), -1.0f});
    Node* seed = Place(Kind::SeedTree, {0, -0.5f});
    // Read before the seed sprouts, and left at the template's value, unlike in the parameterised
    // test.
    const int needed = As<BaseSeedElement>(seed)->totalWaterNeedGrow;
    Run(1.0f);
    ASSERT_TRUE(seed->ActiveSelf());
    // The ground has to be noted before the pouring starts; otherwise the last needed drop would
    // not make the seed sprout and poured would exceed needed.
    EXPECT_TRUE(As<BaseSeedElement>(seed)->isTriggerPlatform);
    // Drops falling one after another onto the seed (each lands before the next is let go).
    int poured = 0;
    // The limit of 40 ends the loop if the seed never sprouts, so the test fails on the checks
    // below instead of hanging.
    while (seed->ActiveSelf() && poured < 40) {
        Place(Kind::Water, {0.0f, 0.0f});
        ++poured;
        Run(0.6f);
    }
    EXPECT_FALSE(seed->ActiveSelf());
    // Equality shows that each drop was counted exactly once: a missed one would make poured
    // larger, one counted twice would make it smaller.
    EXPECT_EQ(poured, needed);
    ASSERT_EQ(LiveOf(Kind::Tree).size(), 1u);
    EXPECT_EQ(Count(Kind::Tree), 1);
    // The living tree is not part of this number, which is why it equals the stones alone.
    EXPECT_EQ(mgr->cnt_dot_element, 7) << "the stones are left; every drop was drunk";
    // The tree stands on the stone where the seed lay: its foot at the top of the stones.
    EXPECT_NEAR(LiveOf(Kind::Tree)[0]->node->Position().y, -0.95f, 0.01f);
}

struct SeedHarmCase {
    const char* name;
    Kind other;
    const char* tag;
    // Added to the manager's counter only; no dots are created for it.
    int matterBefore;  // matter dots alive elsewhere
    // Whether one ash is expected in the seed's place.
    bool ash;
};
void PrintTo(const SeedHarmCase& c, std::ostream* os) { *os << c.name; }

class SeedHarmTest : public PlantTest, public ::testing::WithParamInterface<SeedHarmCase> {};

TEST_P(SeedHarmTest, FireLeavesAshWhenThereIsRoomAcidAndToxinDissolveIt) {
    const SeedHarmCase& c = GetParam();
    Node* seed = Place(Kind::FlowerSeed, {0, 0});
    // Far from the seed at the origin, so that the contact built by hand below is the one that
    // counts.
    Node* other = Place(c.other, {2.5f, -4.5f});
    // Raising the counter makes the box look nearly full without building hundreds of elements.
    mgr->cnt_dot_element += c.matterBefore;
    // Read after both elements are placed, so whatever they add is already in the baseline.
    const int matter = mgr->cnt_dot_element;
    seed->GetComponent<BaseSeedElement>()->OnCollisionEnter2D(ContactWith(other, c.tag));
    EXPECT_FALSE(seed->ActiveSelf());
    EXPECT_TRUE(other->ActiveSelf()) << "what harmed the seed stays";
    EXPECT_EQ(Count(Kind::Flower), 0);
    const auto ash = LiveOf(Kind::Ash);
    ASSERT_EQ(ash.size(), c.ash ? 1u : 0u);
    // The seed's own removal does not lower this number, as seeds are not counted in it: after
    // acid it stays at matter, after fire with room it is matter + 1.
    EXPECT_EQ(mgr->cnt_dot_element, matter + (c.ash ? 1 : 0));
    if (c.ash) {
        EXPECT_EQ(ash[0]->node->Position(), glm::vec3(0.0f));
        // Unlike a sprouted plant, the ash does go under the manager's node.
        EXPECT_EQ(ash[0]->node->Parent(), mgr->node);
    }
}

// The 749 and 750 cases stand on both sides of the limit: with 749 added there is still room for
// the ash, with one more there is none and the seed just goes.
INSTANTIATE_TEST_SUITE_P(Touches, SeedHarmTest,
                         ::testing::Values(SeedHarmCase{"FireLeavesAsh", Kind::Fire, Tags::ElementTag_Fire, 0, true},
                                           SeedHarmCase{"FireInAFullBoxLeavesNothing", Kind::Fire, Tags::ElementTag_Fire, 750, false},
                                           SeedHarmCase{"FireWithRoomForOneMore", Kind::Fire, Tags::ElementTag_Fire, 749, true},
                                           SeedHarmCase{"AcidDissolvesIt", Kind::Acid, Tags::ElementTag_Acid, 0, false},
                                           SeedHarmCase{"ToxinDissolvesIt", Kind::Toxic, Tags::ElementTag_Toxic, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ growing

TEST_F(PlantTest, TreeGrowsThroughItsStagesAndAGrownTreeStillDrinks) {
    Node* n = Place(Kind::Tree, {0, 0});
    auto* tree = As<TreeElement>(n);
    auto* box = n->GetComponent<engine::BoxCollider2D>();
    // One need for each step between stages, so two needs mean three stages, 0 to 2. The values
    // come from the template and may be tuned without touching this test.
    const std::vector<int> needs = tree->waterToGrowup;
    ASSERT_EQ(needs.size(), 2u);
    // Lists the indexes of the stage nodes that are switched on. Comparing the whole list with a
    // single entry also proves that the previous stage was switched off.
    auto activeStages = [&] {
        std::vector<int> out;
        for (int i = 0; i < tree->trContain->ChildCount(); ++i)
            if (tree->trContain->GetChild(i)->ActiveSelf()) out.push_back(i);
        return out;
    };
    EXPECT_EQ(activeStages(), std::vector<int>{0});
    for (int stage = 0; stage < 2; ++stage) {
        for (int drop = 1; drop <= needs[static_cast<std::size_t>(stage)]; ++drop) {
            // Checked before each drop, so the stage may change only on the last one: with a need
            // of 5, drops 1 to 4 leave it and the fifth moves it on.
            EXPECT_EQ(tree->currentState, stage);
            EXPECT_FALSE(TouchWithNew(tree, Kind::Water, Tags::ElementTag_Water)->ActiveSelf());
        }
        EXPECT_EQ(tree->currentState, stage + 1);
        // The count starts again for the next stage; nothing is carried over.
        EXPECT_EQ(tree->cntWaterAttract, 0);
        EXPECT_EQ(activeStages(), std::vector<int>{stage + 1});
        // The collider follows the stage. Only x and y, the size, are compared here.
        const glm::vec4 expectedBox = tree->colliderStages[static_cast<std::size_t>(stage + 1)];
        EXPECT_EQ(box->Size(), glm::vec2(expectedBox.x, expectedBox.y));
    }
    // At the last stage water is still swallowed, but neither the stage nor the counter moves, so
    // no index can run past the last stage.
    for (int drop = 0; drop < 30; ++drop) EXPECT_FALSE(TouchWithNew(tree, Kind::Water, Tags::ElementTag_Water)->ActiveSelf());
    EXPECT_EQ(tree->currentState, 2);
    EXPECT_EQ(tree->cntWaterAttract, 0);
    // Each drunk drop has given its place in the matter count back.
    EXPECT_EQ(mgr->cnt_dot_element, 0);
    // The flame points are the first child of the stage shown.
    EXPECT_EQ(tree->FlamePoints(), tree->Stage(2)->GetChild(0));
    EXPECT_EQ(tree->FlamePoints()->ChildCount(), 6);
}

TEST_F(PlantTest, FlowerGrowsThenBloomsAndKeepsDrinkingUnlessItBurns) {
    Node* n = Place(Kind::Flower, {0, 0});
    auto* flower = As<FlowerElement>(n);
    ASSERT_NE(flower->trSpriteFlower, nullptr);
    // Stem and blossom both start from this scale and grow to 1, the stem first.
    const glm::vec3 start = flower->defaultScale;
    EXPECT_EQ(n->LocalScale(), start);
    EXPECT_EQ(flower->trSpriteFlower->LocalScale(), start);
    // The stem and the blossom are pictures of SpriteMgr's.
    const SpriteMgr& sprites = *GameMgr::instance->spriteMgr;
    const auto stem = n->FindChild("sprite")->GetComponent<engine::SpriteRenderer>()->sprite;
    const auto blossom = flower->trSpriteFlower->GetComponent<engine::SpriteRenderer>()->sprite;
    // The sprites are looked up by identity in the manager's lists, so which one was picked does
    // not matter.
    EXPECT_NE(std::find(sprites.spriteBodyFlowers.begin(), sprites.spriteBodyFlowers.end(), stem), sprites.spriteBodyFlowers.end());
    EXPECT_NE(std::find(sprites.spriteFlowers.begin(), sprites.spriteFlowers.end(), blossom), sprites.spriteFlowers.end());

    const int grow = flower->waterToGrowup, bloom = flower->waterToBloom;
    for (int i = 1; i <= grow; ++i) {
        TouchWithNew(flower, Kind::Water, Tags::ElementTag_Water);
        // The scale goes in equal steps from start to 1. For a start of 0.2 and a need of 4, the
        // second drop gives 0.2 + 0.8 * 0.5 = 0.6. The comparison is exact, so a formula that
        // rounds differently would fail here.
        const float t = static_cast<float>(i) / static_cast<float>(grow);
        EXPECT_EQ(n->LocalScale(), start + (glm::vec3(1.0f) - start) * t) << "drop " << i;
        // While the stem grows, the blossom must not; its drops are counted only after the stem is
        // done.
        EXPECT_EQ(flower->trSpriteFlower->LocalScale(), start);
    }
    for (int i = 1; i <= bloom; ++i) {
        TouchWithNew(flower, Kind::Water, Tags::ElementTag_Water);
        const float t = static_cast<float>(i) / static_cast<float>(bloom);
        EXPECT_EQ(flower->trSpriteFlower->LocalScale(), start + (glm::vec3(1.0f) - start) * t) << "drop " << i;
    }
    EXPECT_EQ(n->LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(flower->trSpriteFlower->LocalScale(), glm::vec3(1.0f));
    // Fully grown and in bloom, it still drinks; acid and toxin do nothing to a flower.
    EXPECT_FALSE(TouchWithNew(flower, Kind::Water, Tags::ElementTag_Water)->ActiveSelf());
    // The dose stays active, so it was not taken in, in contrast to what grass does with it.
    EXPECT_TRUE(TouchWithNew(flower, Kind::Acid, Tags::ElementTag_Acid)->ActiveSelf());
    EXPECT_TRUE(TouchWithNew(flower, Kind::Toxic, Tags::ElementTag_Toxic)->ActiveSelf());
    EXPECT_TRUE(n->ActiveSelf());
    // Burning, it leaves water where it is.
    TouchWithNew(flower, Kind::Fire, Tags::ElementTag_Fire);
    // Fatal, since the next check would say nothing about burning if the fire had not caught.
    ASSERT_TRUE(flower->isFiring);
    EXPECT_TRUE(TouchWithNew(flower, Kind::Water, Tags::ElementTag_Water)->ActiveSelf());
    // Both counters stand at their needs: neither the extra drop drunk in full bloom nor the one
    // offered during the fire was added.
    EXPECT_EQ(flower->cntWaterAttracted, grow);
    EXPECT_EQ(flower->cntWaterAttractBloom, bloom);
}

TEST_F(PlantTest, GrassGrowsWithWaterUntilPoisonedOrEroding) {
    // Each harm gets a fresh grass, because one dose ends its growth for good.
    for (const char* harm : {Tags::ElementTag_Toxic, Tags::ElementTag_Acid}) {
        SCOPED_TRACE(harm);
        Node* n = Place(Kind::Grass, {0, 0});
        auto* grass = As<GrassElement>(n);
        const glm::vec3 start = grass->defaultScale;
        TouchWithNew(grass, Kind::Water, Tags::ElementTag_Water);
        TouchWithNew(grass, Kind::Water, Tags::ElementTag_Water);
        const float t = 2.0f / static_cast<float>(grass->waterToGrowup);
        EXPECT_EQ(n->LocalScale(), start + (glm::vec3(1.0f) - start) * t);

        // This compares pointers and not text, so the list above has to hold the Tags constants
        // themselves.
        Node* dose = TouchWithNew(grass, harm == Tags::ElementTag_Toxic ? Kind::Toxic : Kind::Acid, harm);
        EXPECT_FALSE(dose->ActiveSelf()) << "the dose is taken in";
        const bool poisoned = harm == Tags::ElementTag_Toxic;
        EXPECT_EQ(grass->isToxicosis, poisoned);
        EXPECT_EQ(grass->isErode, !poisoned);
        EXPECT_EQ(grass->effect_toxicosis->ActiveSelf(), poisoned);
        EXPECT_EQ(grass->effect_erode->ActiveSelf(), !poisoned);
        EXPECT_TRUE(TouchWithNew(grass, Kind::Water, Tags::ElementTag_Water)->ActiveSelf()) << "no more water";
        // Still the two drops from before the dose: refused water is not counted either.
        EXPECT_EQ(grass->cntWaterAttracted, 2);
        // Taken away before its removal timer ends, so that the next pass starts with no grass
        // alive.
        SimplePool::Despawn(n);
    }
}

// Grass and trees vanish 3 to 5 s after acid or toxin; a second dose of the same does not put
// the removal off, a dose of the other starts it again.
TEST_F(PlantTest, PoisonedOrErodedPlantsVanishThreeToFiveSecondsLater) {
    Node* tree = Place(Kind::Tree, {-1, 0});
    Node* grass = Place(Kind::Grass, {1, 0});
    // Both timers start at time 0, one by toxin and one by acid, so both harms are covered in a
    // single run.
    TouchWithNew(As<TreeElement>(tree), Kind::Toxic, Tags::ElementTag_Toxic);
    TouchWithNew(As<GrassElement>(grass), Kind::Acid, Tags::ElementTag_Acid);
    Run(2.0f);
    TouchWithNew(As<GrassElement>(grass), Kind::Acid, Tags::ElementTag_Acid);
    // Now 2.98 s after the first doses, just short of the shortest delay of 3 s.
    Run(0.98f);
    EXPECT_TRUE(tree->ActiveSelf());
    EXPECT_TRUE(grass->ActiveSelf());
    // Now 5.03 s, just past the longest delay of 5 s. Had the second acid at 2 s restarted the
    // removal, it would fall between 5 and 7 s.
    Run(2.05f);
    EXPECT_FALSE(tree->ActiveSelf());
    EXPECT_FALSE(grass->ActiveSelf()) << "the second acid did not put it off";
    EXPECT_EQ(Count(Kind::Tree), 0);
    EXPECT_EQ(Count(Kind::Grass), 0);

    Node* late = Place(Kind::Grass, {1, 0});
    TouchWithNew(As<GrassElement>(late), Kind::Acid, Tags::ElementTag_Acid);
    // Stops short of 3 s, so the acid's removal is still pending when the toxin comes.
    Run(2.9f);
    TouchWithNew(As<GrassElement>(late), Kind::Toxic, Tags::ElementTag_Toxic);
    // 5.8 s after the acid, when its removal would be long over, but only 2.9 s after the toxin.
    // Still standing therefore means that the old timer was dropped.
    Run(2.9f);
    EXPECT_TRUE(late->ActiveSelf()) << "the toxin started the removal again";
    // 5.1 s after the toxin, past its longest delay.
    Run(2.2f);
    EXPECT_FALSE(late->ActiveSelf());
}

// ------------------------------------------------------------------ burning

struct BurnCase {
    const char* name;
    Kind plant;
    const char* tag;
    bool burns;
};
void PrintTo(const BurnCase& c, std::ostream* os) { *os << c.name; }

class PlantBurnStartTest : public PlantTest, public ::testing::WithParamInterface<BurnCase> {};

TEST_P(PlantBurnStartTest, FireSetsEveryPlantBurningAndThunderAllButFlowers) {
    const BurnCase& c = GetParam();
    Node* n = Place(c.plant, {0, 0});
    auto* plant = As<BaseDotElement>(n);
    // The tags are compared as pointers here as well, so a case must use the Tags constants.
    Node* other = TouchWithNew(plant, c.tag == Tags::ElementTag_Fire ? Kind::Fire : Kind::Thunder, c.tag);
    EXPECT_TRUE(other->ActiveSelf()) << "the flame or bolt stays";
    bool firing = false;
    // Flowers keep this flag in a class of their own, trees and grass in BasePlantElement. A cast
    // that does not fit gives null and leaves firing as it is.
    if (auto* flower = As<FlowerElement>(n)) firing = flower->isFiring;
    if (auto* grown = As<BasePlantElement>(n)) firing = grown->isFiring;
    EXPECT_EQ(firing, c.burns);
    // A burning plant leaves water alone; one that does not burn drinks it.
    EXPECT_EQ(TouchWithNew(plant, Kind::Water, Tags::ElementTag_Water)->ActiveSelf(), c.burns);
}

// Thunder on a flower is the one pair that must not burn.
INSTANTIATE_TEST_SUITE_P(Touches, PlantBurnStartTest,
                         ::testing::Values(BurnCase{"TreeFire", Kind::Tree, Tags::ElementTag_Fire, true},
                                           BurnCase{"TreeThunder", Kind::Tree, Tags::ElementTag_Thunder, true},
                                           BurnCase{"GrassFire", Kind::Grass, Tags::ElementTag_Fire, true},
                                           BurnCase{"GrassThunder", Kind::Grass, Tags::ElementTag_Thunder, true},
                                           BurnCase{"FlowerFire", Kind::Flower, Tags::ElementTag_Fire, true},
                                           BurnCase{"FlowerThunder", Kind::Flower, Tags::ElementTag_Thunder, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A burning plant throws flames from its points every 0.06 s (6 frames at 90 a second) and leaves
// on the tick that takes its time below zero.
struct BurnTimeCase {
    const char* name;
    Kind plant;
    // Depends on the random numbers drawn up to the first tick, so a change in the order or number
    // of draws may change it.
    int firstTickFires;    // under the fixture's seed
    // True if the flames hang under the manager's node, false if they have no parent.
    bool firesUnderManager;
};
void PrintTo(const BurnTimeCase& c, std::ostream* os) { *os << c.name; }

class PlantBurnTimeTest : public PlantTest, public ::testing::WithParamInterface<BurnTimeCase> {};

TEST_P(PlantBurnTimeTest, ThrowsFlamesFromItsPointsAndLeavesWhenItsTimeIsSpent) {
    const BurnTimeCase& c = GetParam();
    Node* n = Place(c.plant, {0, 0});
    // Has to come before the fire, because a burning tree no longer drinks and so could not grow.
    if (auto* tree = As<TreeElement>(n)) GrowUp(tree);  // the grown tree's crown burns
    // Set far off in a corner, it lights the plant only through the contact made by hand, and is
    // left out when the plant's own flames are counted.
    Node* match = Place(Kind::Fire, {2.5f, -4.5f});
    As<BaseDotElement>(n)->OnCollisionEnter2D(ContactWith(match, Tags::ElementTag_Fire));
    float timeFire = 0, left = 0;
    // Just one of these three casts fits, and that line fills both values.
    if (auto* tree = As<TreeElement>(n)) timeFire = tree->timeFire, left = tree->cntDelayfiring;
    if (auto* grass = As<GrassElement>(n)) timeFire = grass->timeFire, left = grass->cntDelayfiring;
    if (auto* flower = As<FlowerElement>(n)) timeFire = flower->timeFire, left = flower->cntDelayfiring;
    // The burning time varies by up to a second around timeFire, so the rest of the test goes by
    // the value actually drawn.
    EXPECT_GE(left, timeFire - 1.0f);
    EXPECT_LE(left, timeFire + 1.0f);

    const auto fires = Others(LiveOf(Kind::Fire), match);
    // No frame has run yet, so these flames were thrown during the contact itself: the first tick
    // does not wait.
    EXPECT_EQ(static_cast<int>(fires.size()), c.firstTickFires);
    for (BaseDotElement* f : fires) {
        EXPECT_EQ(f->node->Parent(), c.firesUnderManager ? mgr->node : nullptr);
        EXPECT_LE(glm::length(glm::vec2(f->node->Position())), 0.6f) << "near the plant";
    }

    // Ticks until the time left falls below zero, each waiting 6 frames.
    int ticks = 0;
    // With 0.15 s left the values 0.15, 0.09 and 0.03 each count one tick and -0.03 ends the loop,
    // giving 3 ticks or 18 frames. The plant must stand after 17 and be gone after the next.
    for (float t = left; t >= 0; t -= PlantBurning::kTickSeconds) ++ticks;
    PhysicsFrames(ticks * 6 - 1);
    EXPECT_TRUE(n->ActiveSelf());
    PhysicsFrame();
    EXPECT_FALSE(n->ActiveSelf());
    EXPECT_EQ(Count(c.plant), 0);
}

INSTANTIATE_TEST_SUITE_P(Plants, PlantBurnTimeTest,
                         ::testing::Values(BurnTimeCase{"Tree", Kind::Tree, 4, false}, BurnTimeCase{"Grass", Kind::Grass, 2, false},
                                           BurnTimeCase{"Flower", Kind::Flower, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlantTest, BombBlastSetsATreeBurningAndRemovesTheGrassBesideIt) {
    // Tree and grass stand 0.3 to either side of the bomb, so their different fates come from
    // their kinds and not from distance.
    Node* tree = Place(Kind::Tree, {-0.3f, 0});
    Node* grass = Place(Kind::Grass, {0.3f, 0});
    Node* far = Place(Kind::Grass, {2.0f, 0});
    Node* bomb = Place(Kind::Bomb, {0, 0.05f});
    // Long enough for the bomb to have gone off, which the next line makes sure of.
    Run(5.1f);
    ASSERT_FALSE(bomb->ActiveSelf());
    EXPECT_TRUE(tree->ActiveSelf());
    EXPECT_TRUE(As<TreeElement>(tree)->isFiring);
    EXPECT_FALSE(grass->ActiveSelf());
    EXPECT_TRUE(far->ActiveSelf());
    // The one left is the far grass, out of the blast's reach.
    EXPECT_EQ(Count(Kind::Grass), 1);
    EXPECT_EQ(Count(Kind::Tree), 1);
    // Burning lasts at most a second more than timeFire; the last 0.1 s is a margin.
    Run(As<TreeElement>(tree)->timeFire + 1.1f);
    EXPECT_FALSE(tree->ActiveSelf()) << "it burnt down";
    EXPECT_EQ(Count(Kind::Tree), 0);
}

// ------------------------------------------------------------------ pooled plants

TEST_F(PlantTest, PlantTakenAgainFromThePoolIsNotHitByItsPredecessorsTimers) {
    // A poisoned grass and a burning tree are erased before their timers end; the next grass and
    // tree are the same objects, and live on.
    Node* grass = Place(Kind::Grass, {1, 0});
    Node* tree = Place(Kind::Tree, {-1, 0});
    TouchWithNew(As<GrassElement>(grass), Kind::Toxic, Tags::ElementTag_Toxic);
    // Started directly, so no flame element has to be placed that would be left in the box.
    As<TreeElement>(tree)->StartFiring();
    // Shorter than the shortest removal delay of 3 s, so the toxin's timer is still pending when
    // the grass goes back to the pool.
    Run(1.0f);
    SimplePool::Despawn(grass);
    SimplePool::Despawn(tree);
    // Fatal, because the test proves something only if the pool hands out the same two nodes
    // again.
    ASSERT_EQ(Place(Kind::Grass, {1, 0}), grass);
    ASSERT_EQ(Place(Kind::Tree, {-1, 0}), tree);
    // At most 4 s of the old removal were left, so an old timer still running would strike within
    // this time.
    Run(8.0f);
    EXPECT_TRUE(grass->ActiveSelf());
    EXPECT_TRUE(tree->ActiveSelf());
    // The flags and the effect must be reset on reuse, not just the timers stopped.
    EXPECT_FALSE(As<GrassElement>(grass)->isToxicosis);
    EXPECT_FALSE(As<GrassElement>(grass)->effect_toxicosis->ActiveSelf());
    EXPECT_FALSE(As<TreeElement>(tree)->isFiring);
    // Flames from the old fire have died out and the reused tree has thrown none.
    EXPECT_TRUE(LiveOf(Kind::Fire).empty());
    EXPECT_EQ(Count(Kind::Grass), 1);
    EXPECT_EQ(Count(Kind::Tree), 1);
    // And the tree takes water again from stage 0.
    EXPECT_EQ(As<TreeElement>(tree)->currentState, 0);
    EXPECT_FALSE(TouchWithNew(As<TreeElement>(tree), Kind::Water, Tags::ElementTag_Water)->ActiveSelf());
}
