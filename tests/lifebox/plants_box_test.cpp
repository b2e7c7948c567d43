// Plants in the game's life-box: the limits on seeds and plants kept through the counters (a seed
// and the plant it becomes count once; a plant that burns down frees its place), and the eraser
// on lianas.

#include "engine/physics2d/contact2d.h"
#include "lifebox/liana.h"
#include "lifebox/plant_templates.h"
#include "lifebox/plants.h"
#include "lifebox_fixture.h"
#include "shell/simple_pool.h"

namespace {

using K = DotElementType;

class PlantBoxTest : public LifeBoxTest {
protected:
    void RegisterMoreContent() override {
        LifeBoxTest::RegisterMoreContent();
        RegisterPlantTemplates();
    }

    // Points along the box's middle row, far enough apart that a tap never lands on a neighbour.
    glm::vec2 Spot(int i) const {
        const glm::vec2 mid = (mgr->minBoundGrid + mgr->maxBoundGrid) * 0.5f;
        return {mgr->minBoundGrid.x + 0.3f + 0.35f * static_cast<float>(i % 11), mid.y - 1.0f + 0.6f * static_cast<float>(i / 11)};
    }
    // The seed at `seed` sprouts: it touches stone, then drinks the drops it needs.
    static void Sprout(BaseSeedElement* seed) {
        engine::Collision2D stone;
        stone.tag = Tags::ElementTag_Stone;
        seed->OnCollisionEnter2D(stone);
        while (seed->IsActiveAndEnabled()) {
            engine::Collision2D drop;
            drop.tag = Tags::ElementTag_Water;
            seed->OnCollisionEnter2D(drop);
        }
    }
    template <class T>
    std::vector<T*> LiveAll() const {
        std::vector<T*> out;
        for (const auto& r : engine::World::Get().Roots())
            for (T* t : r->GetComponentsInChildren<T>(false)) out.push_back(t);
        return out;
    }
};

TEST_F(PlantBoxTest, TreeSeedsAndTreesShareOneLimitUntilATreeBurnsDown) {
    mgr->SelectElement(K::SeedTree);
    PastToastGuard();
    for (int i = 0; i < 6; ++i) Tap(Spot(i));
    ASSERT_EQ(CountPlaced(K::SeedTree), 6);
    EXPECT_EQ(mgr->dictCountElement.at(K::Tree), 6);
    Tap(Spot(6));
    EXPECT_EQ(CountPlaced(K::SeedTree), 6) << "the seventh is refused";
    EXPECT_EQ(ToastsShown(), 1);

    // A seed that becomes a tree keeps its place in the count.
    auto seeds = LiveAll<BaseSeedElement>();
    ASSERT_EQ(seeds.size(), 6u);
    Sprout(seeds[0]);
    ASSERT_EQ(LiveAll<TreeElement>().size(), 1u);
    EXPECT_EQ(mgr->dictCountElement.at(K::Tree), 6);
    Tap(Spot(7));
    EXPECT_EQ(CountPlaced(K::SeedTree), 5) << "still full";

    // Burnt down, the tree frees its place.
    TreeElement* tree = LiveAll<TreeElement>()[0];
    tree->StartFiring();
    Wait(tree->timeFire + 1.2f);
    EXPECT_FALSE(tree->IsActiveAndEnabled());
    EXPECT_EQ(mgr->dictCountElement.at(K::Tree), 5);
    Tap(Spot(8));
    EXPECT_EQ(CountPlaced(K::SeedTree), 6);
    EXPECT_EQ(mgr->dictCountElement.at(K::Tree), 6);
}

TEST_F(PlantBoxTest, GrassAndFlowerSeedsAreCountedUnderTheirPlants) {
    for (const auto& [seed, plant] : {std::pair{K::SeedGrass, K::Grass}, std::pair{K::FlowerSeed, K::Flower}}) {
        SCOPED_TRACE(EnumName(seed));
        mgr->SelectElement(seed);
        const int limit = *GameConfig::LIMIT_LIFEBOX_ELEMENT().Find(plant);
        for (int i = 0; i < limit + 2; ++i) Tap(Spot(i + (seed == K::FlowerSeed ? 11 : 0)));
        EXPECT_EQ(CountPlaced(seed), limit);
        EXPECT_EQ(mgr->dictCountElement.at(plant), limit);
        for (BaseSeedElement* s : LiveAll<BaseSeedElement>())
            if (s->elementType == seed) Sprout(s);
        EXPECT_EQ(CountPlaced(seed), 0);
        EXPECT_EQ(mgr->dictCountElement.at(plant), limit) << "every seed became its plant";
    }
}

TEST_F(PlantBoxTest, LianasCountUnderTheirSeedsLimit) {
    mgr->SelectElement(K::LianaSeed);
    for (int i = 0; i < 7; ++i) Tap(Spot(i));
    ASSERT_EQ(CountPlaced(K::LianaSeed), 5);
    Sprout(LiveAll<BaseSeedElement>()[0]);
    auto lianas = LiveAll<LianaElement>();
    ASSERT_EQ(lianas.size(), 1u);
    EXPECT_EQ(mgr->dictCountElement.at(K::LianaSeed), 5);
    Tap(Spot(8));
    EXPECT_EQ(CountPlaced(K::LianaSeed), 4) << "full: four seeds and a liana";
    lianas[0]->DespawnThis();
    EXPECT_EQ(mgr->dictCountElement.at(K::LianaSeed), 4);
    Tap(Spot(8));
    EXPECT_EQ(CountPlaced(K::LianaSeed), 5);
}

}  // namespace

namespace {

TEST_F(PlantBoxTest, EraserToolTakesOnlyTheLianaPiecesNearThePointer) {
    engine::Random::InitState(12);
    const glm::vec2 root = Spot(3);
    Node* n = Put(K::Liana, root);
    auto* liana = n->GetComponent<LianaElement>();
    for (int i = 0; i < 14; ++i) ASSERT_TRUE(liana->Growup());
    Node* far = Put(K::Stone, root + glm::vec2(-0.9f, 0));
    // The pointer over the top of the vine, out of reach of its root and of the stone.
    const glm::vec2 p = glm::vec2(liana->trContainBody->GetChild(13)->Position());
    ASSERT_GT(glm::distance(p, root), 0.5f);
    int nearTiles = 0;
    for (int i = 0; i < liana->TileCount(); ++i)
        nearTiles += glm::distance(glm::vec2(liana->trContainBody->GetChild(i)->Position()), p) < MirelDustMgr::kRadiusEraser;
    mgr->SelectEraser();
    Press(p);
    Release();
    EXPECT_TRUE(n->ActiveSelf()) << "the liana stays";
    EXPECT_EQ(liana->TileCount(), 14 - nearTiles);
    EXPECT_GT(nearTiles, 0);
    for (int i = 0; i < liana->TileCount(); ++i)
        EXPECT_GE(glm::distance(glm::vec2(liana->trContainBody->GetChild(i)->Position()), p), MirelDustMgr::kRadiusEraser);
    EXPECT_TRUE(far->ActiveSelf());
    EXPECT_EQ(mgr->dictCountElement.at(K::LianaSeed), 1);
    // Over its root, a short liana goes whole.
    for (int i = liana->TileCount() - 1; i >= 2; --i) SimplePool::Despawn(liana->trContainBody->GetChild(i));
    ASSERT_EQ(liana->TileCount(), 2);
    Press(root);
    Release();
    EXPECT_FALSE(n->ActiveSelf());
    EXPECT_EQ(mgr->dictCountElement.at(K::LianaSeed), 0);
}

}  // namespace
