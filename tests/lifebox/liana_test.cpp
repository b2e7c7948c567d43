// Lianas: the shares of their growth directions, growing round stone and never back onto
// themselves, the watering that makes them grow, their leaves, pieces retired by acid, a blast or
// the eraser leaving the liana's counts true, fire spreading along a vine, poison, and pooled
// pieces that start afresh.

#include <array>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/gfx/sprite_renderer.h"
#include "plants_fixture.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"

using engine::Node;
using Kind = DotElementType;

namespace {

// The five candidates and the two of the fallback, in the order the shares are given in.
const std::array<AroundType, 5> kUpAndSide = {AroundType::Left, AroundType::TopLeft, AroundType::Top, AroundType::TopRight,
                                              AroundType::Right};

glm::vec3 Offset(AroundType d) {
    const glm::ivec2 o = *GameConfig::dictIndexArounds().Find(d);
    return {static_cast<float>(o.x), static_cast<float>(o.y), 0.0f};
}

}  // namespace

class LianaTest : public PlantTest {
protected:
    LianaElement* NewLiana(glm::vec2 at = {0, 0}) { return As<LianaElement>(Place(Kind::Liana, at)); }

    // The local cell of each tile, in order.
    static std::vector<glm::vec3> Cells(const LianaElement* liana) {
        std::vector<glm::vec3> out;
        for (int i = 0; i < liana->TileCount(); ++i) out.push_back(liana->trContainBody->GetChild(i)->LocalPosition());
        return out;
    }
    static glm::vec3 Tip(const LianaElement* liana) {
        return liana->TileCount() ? liana->trContainBody->GetChild(liana->TileCount() - 1)->LocalPosition() : glm::vec3(0.0f);
    }
    // The direction of the last growth, from the tile before it (or the root).
    static AroundType LastStep(const LianaElement* liana) {
        const int n = liana->TileCount();
        const glm::vec3 from = n > 1 ? liana->trContainBody->GetChild(n - 2)->LocalPosition() : glm::vec3(0.0f);
        const glm::vec3 step = Tip(liana) - from;
        for (const auto& [d, o] : GameConfig::dictIndexArounds())
            if (glm::vec3(static_cast<float>(o.x), static_cast<float>(o.y), 0) == step) return d;
        ADD_FAILURE() << "the last tile is not next to the one before it";
        return AroundType::Down;
    }
    // A stone on the liana's local cell.
    static Node* StoneAt(const LianaElement* liana, glm::vec3 cell) {
        return Place(Kind::Stone, glm::vec2(liana->trContainBody->TransformPoint(cell)));
    }
    // Every piece under the liana is live and knows its liana.
    static void ExpectPiecesTrue(const LianaElement* liana) {
        for (Node* container : {liana->trContainBody, liana->trContainLeaf})
            for (int i = 0; i < container->ChildCount(); ++i) {
                Node* piece = container->GetChild(i);
                EXPECT_TRUE(piece->ActiveSelf()) << piece->name;
                auto* tile = piece->GetComponent<TilePlantElement>();
                ASSERT_NE(tile, nullptr);
                EXPECT_EQ(tile->parenLiana, liana) << piece->name;
            }
    }
    static void ExpectRetired(Node* piece) {
        EXPECT_FALSE(piece->ActiveSelf());
        EXPECT_EQ(piece->Parent(), nullptr) << "a retired piece is detached from its liana";
        EXPECT_EQ(piece->GetComponent<TilePlantElement>()->parenLiana, nullptr);
    }
    // Grows `n` tiles (the leaves come as they come).
    static void Grow(LianaElement* liana, int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(liana->Growup());
    }
};

// ------------------------------------------------------------------ directions

// How many of the 100 rolls pick each place of the list, for each length of it.
TEST(LianaDirectionTest, SharesOfEveryListLengthOverAllHundredRolls) {
    const std::map<int, std::vector<int>> shares = {
        {1, {100}}, {2, {50, 50}}, {3, {30, 30, 40}}, {4, {25, 25, 25, 25}}, {5, {10, 25, 30, 25, 10}},
    };
    for (const auto& [n, expected] : shares) {
        std::vector<int> picks(static_cast<std::size_t>(n), 0);
        for (int r = 0; r < 100; ++r) {
            const int i = LianaElement::ChooseDirection(n, r);
            ASSERT_GE(i, 0);
            ASSERT_LT(i, n);
            ++picks[static_cast<std::size_t>(i)];
        }
        EXPECT_EQ(picks, expected) << n << " candidates";
    }
    // Which place the low rolls go to (the order of the table, not of the list).
    EXPECT_EQ(LianaElement::ChooseDirection(3, 0), 1);
    EXPECT_EQ(LianaElement::ChooseDirection(3, 30), 0);
    EXPECT_EQ(LianaElement::ChooseDirection(4, 0), 1);
    EXPECT_EQ(LianaElement::ChooseDirection(4, 25), 2);
    EXPECT_EQ(LianaElement::ChooseDirection(4, 50), 0);
    EXPECT_EQ(LianaElement::ChooseDirection(4, 75), 3);
    EXPECT_EQ(LianaElement::ChooseDirection(5, 0), 2);
    EXPECT_EQ(LianaElement::ChooseDirection(5, 30), 1);
    EXPECT_EQ(LianaElement::ChooseDirection(5, 55), 3);
    EXPECT_EQ(LianaElement::ChooseDirection(5, 80), 0);
    EXPECT_EQ(LianaElement::ChooseDirection(5, 90), 4);
}

TEST_F(LianaTest, FirstGrowthsWithEverythingFreeFollowTheSharesUnderAFixedSeed) {
    engine::Random::InitState(1234);
    std::map<AroundType, int> counts;
    constexpr int kTrials = 2000;
    LianaElement* liana = nullptr;
    for (int i = 0; i < kTrials; ++i) {
        liana = NewLiana();
        ASSERT_TRUE(liana->Growup());
        ASSERT_EQ(liana->TileCount(), 1);
        ++counts[LastStep(liana)];
        liana->DespawnThis();
    }
    // Top 30 %, TopLeft and TopRight 25 %, Left and Right 10 % (of 2000: 600, 500, 500, 200, 200).
    const std::map<AroundType, int> expected = {{AroundType::Left, 166},     {AroundType::TopLeft, 527}, {AroundType::Top, 606},
                                                {AroundType::TopRight, 516}, {AroundType::Right, 185}};
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(Count(Kind::LianaSeed), 0);
}

TEST_F(LianaTest, LongGrowthsUnderAFixedSeedClimbAndNeverStepBack) {
    engine::Random::InitState(99);
    LianaElement* liana = NewLiana({0, -4.0f});
    liana->maxLengthBody = 60;
    std::map<AroundType, int> counts;
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(liana->Growup());
        ++counts[LastStep(liana)];
        // Never onto the tile before the tip.
        const std::vector<glm::vec3> cells = Cells(liana);
        if (cells.size() > 2) {
            EXPECT_NE(cells.back(), cells[cells.size() - 3]) << "growth " << i;
        }
    }
    EXPECT_FALSE(liana->Growup()) << "full";
    EXPECT_EQ(liana->TileCount(), 60);
    const std::map<AroundType, int> expected = {{AroundType::Left, 5},      {AroundType::TopLeft, 16}, {AroundType::Top, 19},
                                                {AroundType::TopRight, 15}, {AroundType::Right, 5}};
    EXPECT_EQ(counts, expected);
}

TEST_F(LianaTest, GrowsRoundStoneAndNeverBackOntoTheTileBeforeItsTip) {
    LianaElement* liana = NewLiana();
    // Only Top is free: the first tile goes up.
    std::vector<Node*> stones;
    for (AroundType d : {AroundType::Left, AroundType::TopLeft, AroundType::TopRight, AroundType::Right})
        stones.push_back(StoneAt(liana, Offset(d)));
    ASSERT_TRUE(liana->Growup());
    EXPECT_EQ(Tip(liana), glm::vec3(0, 1, 0));
    // From (0, 1) only Right (1, 1) is free once that stone is gone and the row above is stone.
    SimplePool::Despawn(stones[2]);
    for (glm::vec3 cell : {glm::vec3(-1, 2, 0), glm::vec3(0, 2, 0), glm::vec3(1, 2, 0)}) StoneAt(liana, cell);
    ASSERT_TRUE(liana->Growup());
    EXPECT_EQ(Tip(liana), glm::vec3(1, 1, 0));
    // From (1, 1): Left is the tile before the tip, TopLeft and Top are stone, so TopRight or
    // Right, half and half, and never Left. Each new tile is taken away again, as acid would.
    engine::Random::InitState(77);
    std::map<AroundType, int> counts;
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(liana->Growup());
        ASSERT_EQ(liana->TileCount(), 3);
        ++counts[LastStep(liana)];
        Node* newest = liana->trContainBody->GetChild(2);
        SimplePool::Despawn(newest);
        ExpectRetired(newest);
        ASSERT_EQ(liana->TileCount(), 2) << "the tip is (1, 1) again";
        liana->cntLengthBody = 2;
    }
    const std::map<AroundType, int> expected = {{AroundType::TopRight, 168}, {AroundType::Right, 232}};
    EXPECT_EQ(counts, expected);
}

TEST_F(LianaTest, WalledInOnAllFiveSidesItGrowsDiagonallyDownWithoutLooking) {
    LianaElement* liana = NewLiana();
    for (AroundType d : kUpAndSide) StoneAt(liana, Offset(d));
    // Stone below as well: the fallback is not tested.
    StoneAt(liana, Offset(AroundType::DownLeft));
    StoneAt(liana, Offset(AroundType::DownRight));
    engine::Random::InitState(5);
    std::map<AroundType, int> counts;
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(liana->Growup());
        ++counts[LastStep(liana)];
        SimplePool::Despawn(liana->trContainBody->GetChild(0));
        liana->cntLengthBody = 0;
    }
    const std::map<AroundType, int> expected = {{AroundType::DownLeft, 94}, {AroundType::DownRight, 106}};
    EXPECT_EQ(counts, expected);
}

// ------------------------------------------------------------------ watering and leaves

TEST_F(LianaTest, GrowsOnADropPastItsCountOnceEnoughTimeHasPassed) {
    LianaElement* liana = NewLiana();
    const int delta = liana->deltaWaterGrowup;
    const float wait = liana->minTimeGrowup;
    auto water = [&] { return TouchWithNew(liana, Kind::Water, Tags::ElementTag_Water); };
    // Too soon after it sprouted: the drops are drunk and counted, nothing grows.
    for (int i = 0; i < delta + 3; ++i) EXPECT_FALSE(water()->ActiveSelf());
    EXPECT_EQ(liana->TileCount(), 0);
    EXPECT_EQ(liana->cntWaterAttract, delta + 3) << "the count is kept";
    Run(wait + 0.05f);
    water();
    EXPECT_EQ(liana->TileCount(), 1) << "the next drop after the wait";
    EXPECT_EQ(liana->cntWaterAttract, 0);
    EXPECT_FLOAT_EQ(liana->lastTimeGrowup, engine::Time::time());
    // After the wait, it takes more than deltaWaterGrowup drops.
    Run(wait + 0.05f);
    for (int i = 0; i < delta; ++i) water();
    EXPECT_EQ(liana->TileCount(), 1);
    water();
    EXPECT_EQ(liana->TileCount(), 2);
    // Other touches do nothing.
    EXPECT_TRUE(TouchWithNew(liana, Kind::Acid, Tags::ElementTag_Acid)->ActiveSelf());
    EXPECT_EQ(liana->cntWaterAttract, 0);

    // Full: a qualifying watering resets the count and grows nothing.
    liana->cntLengthBody = liana->maxLengthBody;
    Run(wait + 0.05f);
    for (int i = 0; i <= delta; ++i) water();
    EXPECT_EQ(liana->TileCount(), 2);
    EXPECT_EQ(liana->cntWaterAttract, 0);
}

TEST_F(LianaTest, LeavesSproutEveryFewTilesAndGrowAStepWithEachGrowth) {
    engine::Random::InitState(2024);
    LianaElement* liana = NewLiana();
    const int firstLeafAfter = liana->cntLengthSpawnLeaf;
    EXPECT_GE(firstLeafAfter, liana->minLengthSpawnLeaf);
    EXPECT_LT(firstLeafAfter, liana->minLengthSpawnLeaf + LianaElement::kLeafSpread);
    Grow(liana, firstLeafAfter - 1);
    EXPECT_EQ(liana->LeafCount(), 0);
    Grow(liana, 1);
    ASSERT_EQ(liana->LeafCount(), 1);
    Node* leafNode = liana->trContainLeaf->GetChild(0);
    auto* leaf = As<LeafLiana>(leafNode);
    EXPECT_EQ(leafNode->LocalPosition(), Tip(liana)) << "at the new tile";
    EXPECT_EQ(std::abs(leaf->startLocalscale.x), LianaElement::kLeafStartScale);
    EXPECT_EQ(leaf->startLocalscale.y, LianaElement::kLeafStartScale);
    const float length = glm::length(leaf->targetLocalscale);
    EXPECT_NEAR(length, std::round(length), 1e-3f);
    EXPECT_GE(length, 70.0f);
    EXPECT_LE(length, 79.0f);
    EXPECT_EQ(glm::sign(leaf->targetLocalscale.x), glm::sign(leaf->startLocalscale.x)) << "the same side";
    const float turn = glm::degrees(glm::eulerAngles(leafNode->GetChild(0)->LocalRotation()).z);
    EXPECT_GE(std::round(turn), -65.0f);
    EXPECT_LE(std::round(turn), -1.0f);
    // It took its first step in the growth that made it, then one a growth until it is grown.
    const int steps = leaf->targetStepGrowup;
    EXPECT_GE(steps, leaf->minStepGrowup);
    EXPECT_LE(steps, leaf->minStepGrowup + 5);
    for (int i = 1; i <= steps + 3; ++i) {
        const int done = std::min(i, steps);
        EXPECT_EQ(leaf->cntGrowup, static_cast<float>(done));
        const float t = static_cast<float>(done) / static_cast<float>(steps);
        EXPECT_EQ(leafNode->LocalScale(), leaf->startLocalscale + (leaf->targetLocalscale - leaf->startLocalscale) * t);
        if (liana->cntLengthSpawnLeaf == 1) liana->cntLengthSpawnLeaf = 2;  // no second leaf here
        Grow(liana, 1);
    }
    EXPECT_EQ(liana->LeafCount(), 1);
    EXPECT_EQ(leafNode->LocalScale(), leaf->targetLocalscale);
    ExpectPiecesTrue(liana);
}

// ------------------------------------------------------------------ retiring pieces

TEST_F(LianaTest, AcidTakesTheTouchedTileAndTheLianaCountsOnlyWhatIsLeft) {
    engine::Random::InitState(31);
    LianaElement* liana = NewLiana();
    Grow(liana, 6);
    Node* third = liana->trContainBody->GetChild(2);
    Node* acid = Place(Kind::Acid, {2.5f, -4.5f});
    As<BaseDotElement>(acid)->OnCollisionEnter2D(ContactWith(liana->node, Tags::ElementTag_Liana, third));
    ExpectRetired(third);
    EXPECT_TRUE(acid->ActiveSelf()) << "acid is not used up by a tile";
    EXPECT_EQ(liana->TileCount(), 5);
    ExpectPiecesTrue(liana);
    EXPECT_EQ(liana->cntLengthBody, 6) << "tiles grown, not tiles left";
    // Acid on the root (no "wood") does nothing.
    As<BaseDotElement>(acid)->OnCollisionEnter2D(ContactWith(liana->node, Tags::ElementTag_Liana, liana->node));
    EXPECT_TRUE(liana->node->ActiveSelf());
    EXPECT_EQ(liana->TileCount(), 5);
    // The next tile grows from the last live one and is the pool's retired tile.
    const glm::vec3 tip = Tip(liana);
    ASSERT_TRUE(liana->Growup());
    EXPECT_EQ(liana->trContainBody->GetChild(liana->TileCount() - 1), third);
    const glm::vec3 step = Tip(liana) - tip;
    EXPECT_LE(std::abs(step.x), 1.0f);
    EXPECT_LE(std::abs(step.y), 1.0f);
    EXPECT_NE(step, glm::vec3(0.0f));
    ExpectPiecesTrue(liana);
}

TEST_F(LianaTest, EraserNearALongLianaTakesOnlyThePiecesWithinItsRadius) {
    engine::Random::InitState(8);
    LianaElement* liana = NewLiana();
    Grow(liana, 12);
    ASSERT_GE(liana->LeafCount(), 1);
    const glm::vec2 p = glm::vec2(liana->trContainBody->GetChild(8)->Position());
    std::vector<Node*> near, kept;
    for (Node* container : {liana->trContainBody, liana->trContainLeaf})
        for (int i = 0; i < container->ChildCount(); ++i) {
            Node* piece = container->GetChild(i);
            (glm::distance(glm::vec2(piece->Position()), p) < MirelDustMgr::kRadiusEraser ? near : kept).push_back(piece);
        }
    ASSERT_GE(near.size(), 2u);
    const int tilesKept = liana->TileCount() - static_cast<int>(std::count_if(near.begin(), near.end(), [&](Node* n) {
                                                 return n->Parent() == liana->trContainBody;
                                             }));
    liana->CheckClearFromPos(p, MirelDustMgr::kRadiusEraser);
    EXPECT_TRUE(liana->node->ActiveSelf()) << "the liana stays";
    for (Node* n : near) ExpectRetired(n);
    for (Node* n : kept) EXPECT_TRUE(n->ActiveSelf());
    EXPECT_EQ(liana->TileCount(), tilesKept);
    EXPECT_EQ(liana->TileCount() + liana->LeafCount(), static_cast<int>(kept.size()));
    ExpectPiecesTrue(liana);
    EXPECT_EQ(Count(Kind::LianaSeed), 1);
}

TEST_F(LianaTest, EraserNearALianaOfTwoTilesTakesItWhole) {
    LianaElement* liana = NewLiana();
    Grow(liana, 2);
    std::vector<Node*> tiles = {liana->trContainBody->GetChild(0), liana->trContainBody->GetChild(1)};
    // Far from both tiles: fewer than three tiles go whole wherever the pointer is.
    liana->CheckClearFromPos({2.0f, 2.0f}, MirelDustMgr::kRadiusEraser);
    EXPECT_FALSE(liana->node->ActiveSelf());
    for (Node* t : tiles) ExpectRetired(t);
    EXPECT_EQ(liana->TileCount(), 0);
    EXPECT_EQ(Count(Kind::LianaSeed), 0);
}

TEST_F(LianaTest, BlastTakesTheTilesNearItAndALianaHitAtItsRootGivesBackAllItsPieces) {
    // A tall liana, its top tiles in the blast and its root out of it.
    engine::Random::InitState(3);
    LianaElement* liana = NewLiana({0, -3.0f});
    Grow(liana, 30);
    Run(0.05f);
    Node* top = liana->trContainBody->GetChild(liana->TileCount() - 1);
    const glm::vec2 at = glm::vec2(top->Position());
    ASSERT_GT(glm::distance(at, glm::vec2(liana->node->Position())), 0.9f);
    Node* bomb = Place(Kind::Bomb, at);
    Run(5.1f);
    ASSERT_FALSE(bomb->ActiveSelf());
    EXPECT_TRUE(liana->node->ActiveSelf());
    EXPECT_FALSE(top->ActiveSelf());
    EXPECT_LT(liana->TileCount(), 30);
    EXPECT_GE(liana->TileCount(), 2);
    ExpectPiecesTrue(liana);
    // What is left lies outside the blast, which went off where the bomb had been pushed to.
    const glm::vec2 blast = glm::vec2(bomb->Position());
    for (int i = 0; i < liana->TileCount(); ++i)
        EXPECT_GE(glm::distance(glm::vec2(liana->trContainBody->GetChild(i)->Position()), blast), 0.45f);

    // A blast at the root despawns the liana itself: it hands every piece back first.
    std::vector<Node*> pieces;
    for (Node* container : {liana->trContainBody, liana->trContainLeaf})
        for (int i = 0; i < container->ChildCount(); ++i) pieces.push_back(container->GetChild(i));
    Node* rootBomb = Place(Kind::Bomb, glm::vec2(liana->node->Position()) + glm::vec2(0.2f, 0));
    Run(5.1f);
    ASSERT_FALSE(rootBomb->ActiveSelf());
    EXPECT_FALSE(liana->node->ActiveSelf());
    for (Node* n : pieces) ExpectRetired(n);
    EXPECT_EQ(liana->TileCount(), 0);
    EXPECT_EQ(liana->LeafCount(), 0);
    EXPECT_EQ(Count(Kind::LianaSeed), 0);
    // The same liana from the pool starts bare.
    ASSERT_EQ(NewLiana(), liana);
    EXPECT_EQ(liana->TileCount(), 0);
    EXPECT_EQ(liana->LeafCount(), 0);
}

TEST_F(LianaTest, DespawnAllTakesTheLianaWithEveryPiece) {
    LianaElement* liana = NewLiana();
    Grow(liana, 8);
    const int pieces = liana->TileCount() + liana->LeafCount();
    ASSERT_GT(pieces, 8);
    GameMgr::instance->gameEvents->onDespawnAllElement.Raise();
    EXPECT_FALSE(liana->node->ActiveSelf());
    EXPECT_EQ(liana->TileCount() + liana->LeafCount(), 0);
    EXPECT_EQ(Count(Kind::LianaSeed), 0);
}

// ------------------------------------------------------------------ fire and poison

TEST_F(LianaTest, FireSpreadsAlongTheVineUntilTheLianaDiesWithItsLastButOneTile) {
    engine::Random::InitState(11);
    LianaElement* liana = NewLiana({0, -3.0f});
    Grow(liana, 15);
    Run(0.05f);
    std::vector<Node*> tiles;
    for (int i = 0; i < liana->TileCount(); ++i) tiles.push_back(liana->trContainBody->GetChild(i));
    // A flame at the root's first tile, as a fire dot touching it would.
    Node* match = Place(Kind::Fire, {2.5f, -4.5f});
    As<FireElement>(match)->OnCollisionEnter2D(ContactWith(liana->node, Tags::ElementTag_Liana, tiles[0]));
    ASSERT_TRUE(As<TilePlantElement>(tiles[0])->isFiring);
    // A burning tile shows its glowing picture, darkening towards char as its life runs out.
    Run(0.3f);
    auto* first = As<TilePlantElement>(tiles[0]);
    EXPECT_EQ(first->Renderer()->sprite, first->spriteFiring);
    const engine::Color tint = first->Renderer()->color;
    EXPECT_LT(tint.r, 1.0f);
    EXPECT_GT(tint.r, first->colorCharred.r);
    // Each tile seen burning while it was still on the vine.
    std::vector<bool> burnt(tiles.size(), false);
    int frames = 0;
    while (liana->node->ActiveSelf() && frames < 90 * 30) {
        PhysicsFrame();
        ++frames;
        for (std::size_t i = 0; i < tiles.size(); ++i)
            if (tiles[i]->ActiveSelf() && As<TilePlantElement>(tiles[i])->isFiring) burnt[i] = true;
    }
    EXPECT_FALSE(liana->node->ActiveSelf()) << "burnt down";
    for (Node* t : tiles) ExpectRetired(t);
    EXPECT_EQ(Count(Kind::LianaSeed), 0);
    // Under the fixed seed the flames of the first tile reached every other one.
    EXPECT_EQ(std::count(burnt.begin(), burnt.end(), true), 15);
    EXPECT_EQ(frames, 279);
}

TEST_F(LianaTest, PoisonedTileTurnsItsColourAndDiesAfterItsLifetimeWithoutFlames) {
    LianaElement* liana = NewLiana();
    Grow(liana, 4);
    Node* tileNode = liana->trContainBody->GetChild(1);
    auto* tile = As<TilePlantElement>(tileNode);
    Node* toxin = Place(Kind::Toxic, {2.5f, -4.5f});
    As<BaseDotElement>(toxin)->OnCollisionEnter2D(ContactWith(liana->node, Tags::ElementTag_Liana, tileNode));
    ASSERT_TRUE(tile->isPoison);
    EXPECT_FALSE(tile->isFiring);
    const engine::Color poison = tile->colorPoison;
    EXPECT_EQ(tile->Renderer()->color.r, poison.r);
    EXPECT_EQ(tile->Renderer()->color.b, poison.b);
    // Not the root, not a piece without "wood": nothing happens to them.
    liana->SetTilePoison(liana->node);
    liana->SetTileFiring(liana->node);
    const float life = tile->cntlifeTime;
    EXPECT_GE(life, tile->lifeTime);
    EXPECT_LE(life, tile->lifeTime + TilePlantElement::kLifeSpread);
    Run(life - 0.05f);
    EXPECT_TRUE(tileNode->ActiveSelf());
    Run(0.1f);
    ExpectRetired(tileNode);
    EXPECT_EQ(liana->TileCount(), 3);
    EXPECT_TRUE(liana->node->ActiveSelf());
    EXPECT_TRUE(LiveOf(Kind::Fire).size() == 0u) << "poison makes no flames";
    // Poisoning the rest: the liana goes with its last but one tile.
    for (int i = liana->TileCount() - 1; i >= 0; --i) liana->SetTileErode(liana->trContainBody->GetChild(i));
    Run(tile->lifeTime + TilePlantElement::kLifeSpread + 0.1f);
    EXPECT_FALSE(liana->node->ActiveSelf());
    EXPECT_EQ(Count(Kind::LianaSeed), 0);
}

TEST_F(LianaTest, PooledTileOfAnErasedLianaStartsAfreshInTheNextOne) {
    LianaElement* first = NewLiana({-1, 0});
    Grow(first, 2);
    // The first tile is put away last, so it is the first taken again.
    Node* tileNode = first->trContainBody->GetChild(0);
    first->SetTilePoison(tileNode);
    first->SetTileFiring(tileNode);
    Run(0.2f);
    first->CheckClearFromPos({-1, 0}, MirelDustMgr::kRadiusEraser);  // two tiles: all of it
    ASSERT_FALSE(first->node->ActiveSelf());
    LianaElement* second = NewLiana({1, 0});
    ASSERT_EQ(second, first) << "the same liana from the pool";
    Grow(second, 1);
    ASSERT_EQ(second->trContainBody->GetChild(0), tileNode);
    auto* tile = As<TilePlantElement>(tileNode);
    EXPECT_FALSE(tile->isPoison);
    EXPECT_FALSE(tile->isFiring);
    EXPECT_EQ(tile->parenLiana, second);
    EXPECT_EQ(tile->Renderer()->color.r, tile->colorDefault.r);
    EXPECT_NE(tile->Renderer()->sprite, tile->spriteFiring) << "its own picture again";
    Run(3.0f);
    EXPECT_TRUE(tileNode->ActiveSelf());
    EXPECT_EQ(second->TileCount(), 1);
}
