// The life-box manager in the game's main scene: the limits and their toast, the painting grid,
// the stamp, the stroke and its fill-in, the tap placer, the eraser, clearing, leaving and
// re-entering the mode, and the pause.

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

#include "engine/ui/ui_text.h"
#include "lifebox/life_box_frame.h"
#include "lifebox_fixture.h"
#include "shell/general_variables.h"
#include "shell/mode_registry.h"

namespace {

using K = DotElementType;
using Tool = MirelDustMgr::Tool;

// ---------------------------------------------------------------- the painting grid

TEST(MirelDustMgrGrid, SnappingTakesTheNearestCellWithHalvesToTheEvenOne) {
    struct Case {
        const char* name;
        float v, sizeTile;
        int cell;
    };
    // Tile sizes of 0.5 and 0.25 make every quotient exact, so the halves are real ties.
    const Case cases[] = {
        {"zero", 0.0f, 0.5f, 0},           {"half", 0.25f, 0.5f, 0},          {"one and a half", 0.75f, 0.5f, 2},
        {"minus a half", -0.25f, 0.5f, 0}, {"two and a half", 1.25f, 0.5f, 2}, {"minus one and a half", -0.75f, 0.5f, -2},
        {"three and a half", 0.875f, 0.25f, 4}, {"below a half", 0.2499f, 0.5f, 0}, {"above a half", 0.2501f, 0.5f, 1},
        {"minus two and a half", -0.625f, 0.25f, -2}, {"game tile", 0.37f, 0.1f, 4}, {"game tile negative", -1.23f, 0.1f, -12},
    };
    for (const Case& c : cases) EXPECT_EQ(MirelDustMgr::SnapToCell(c.v, c.sizeTile), c.cell) << c.name;
}

TEST(MirelDustMgrGrid, EveryKindOfTheToolbarHasItsToolAndTheRestNone) {
    struct Case {
        K kind;
        Tool tool;
    };
    const Case cases[] = {
        {K::Water, Tool::SpawnElement},  {K::Fire, Tool::SpawnElement},   {K::Vapor, Tool::SpawnElement},
        {K::GunPowder, Tool::SpawnElement}, {K::Acid, Tool::SpawnElement}, {K::Toxic, Tool::SpawnElement},
        {K::Virus, Tool::SpawnElement},  {K::Stone, Tool::SpawnPlatform}, {K::Male, Tool::SpawnSeed},
        {K::SeedTree, Tool::SpawnSeed},  {K::Bomb, Tool::SpawnSeed},      {K::PetFood, Tool::SpawnSeed},
        {K::Thunder, Tool::SpawnSeed},   {K::Tiger, Tool::SpawnSeed},     {K::Children, Tool::None},
        {K::OldHuman, Tool::None},       {K::Ash, Tool::None},            {K::Tree, Tool::None},
        {K::Spark, Tool::None},          {K::Wood, Tool::None},           {K::Liana, Tool::None},
    };
    for (const Case& c : cases) EXPECT_EQ(MirelDustMgr::ToolFor(c.kind), c.tool) << EnumName(c.kind);
}

// ---------------------------------------------------------------- the box

TEST_F(LifeBoxTest, TheBoxSitsBetweenTheTopBarAndTheStripAcrossTheScreenWithItsWallsOutOfReach) {
    const float half = 540.0f / 1170.0f * 5.0f;
    EXPECT_NEAR(mgr->minBoundGrid.x, -half + LifeBoxLayout::kInset, 1e-4f);
    EXPECT_NEAR(mgr->maxBoundGrid.x, half - LifeBoxLayout::kInset, 1e-4f);
    EXPECT_NEAR(mgr->maxBoundGrid.y, LifeBoxLayout::TopY(), 1e-5f);
    // The floor is the strip's top (5 + 359 canvas units up) plus the inset.
    EXPECT_NEAR(mgr->minBoundGrid.y, -5.0f + 364.0f / 252.0f + LifeBoxLayout::kInset, 1e-3f);
    EXPECT_TRUE(mgr->trContainBound->ActiveInHierarchy());
    EXPECT_TRUE(mgr->IsPosInsideGrid(mgr->minBoundGrid));
    EXPECT_TRUE(mgr->IsPosInsideGrid(mgr->maxBoundGrid));
    EXPECT_FALSE(mgr->IsPosInsideGrid(mgr->maxBoundGrid + glm::vec2(0.001f, 0)));
    EXPECT_FALSE(mgr->IsPosInsideGrid(mgr->minBoundGrid - glm::vec2(0, 0.001f)));

    auto* frame = mgr->trContainBound->GetComponent<LifeBoxFrame>();
    ASSERT_NE(frame, nullptr);
    for (Node* wall : frame->Walls()) {
        const std::uint32_t bit = std::uint32_t{1} << wall->layer;
        EXPECT_EQ(bit & LayermaskMgr::maskElement(), 0u) << wall->name;
        EXPECT_EQ(bit & LayermaskMgr::maskTriggerEraser(), 0u) << wall->name;
        EXPECT_EQ(wall->tag, Tags::Tag_Boundary);
        EXPECT_TRUE(wall->GetComponent<engine::BoxCollider2D>()->IsInWorld()) << wall->name;
    }
    // A drop falling onto the floor stays in the box.
    Node* drop = Put(K::Water, {0.0f, 1.0f});
    ASSERT_NE(drop, nullptr);
    PhysicsFrames(270);
    EXPECT_GT(drop->Position().y, mgr->minBoundGrid.y - 0.01f);
    EXPECT_LT(drop->Position().y, mgr->minBoundGrid.y + 0.1f);
}

TEST_F(LifeBoxTest, ResizeMovesTheFloorAndTheSidesAndKeepsTheTop) {
    const glm::vec2 before = mgr->maxBoundGrid;
    mgr->ResizeRangePlay({100.0f, 585.0f});  // the floor at the screen's middle
    EXPECT_NEAR(mgr->minBoundGrid.y, LifeBoxLayout::kInset, 1e-4f);
    EXPECT_NEAR(mgr->maxBoundGrid.y, before.y, 1e-6f);
    EXPECT_NEAR(mgr->minBoundGrid.x, -540.0f / 1170.0f * 5.0f + LifeBoxLayout::kInset, 1e-4f);
    // The walls moved with it: a drop lands on the new floor.
    Node* drop = Put(K::Water, {0.0f, 2.0f});
    PhysicsFrames(270);
    EXPECT_NEAR(drop->Position().y, LifeBoxLayout::kInset + 0.045f, 0.02f);
}

TEST_F(LifeBoxTest, EnteringResetsTheCameraRigToAFlatOrthographicView) {
    Node* cam = root->mainCamera->node;
    Node* grandparent = Node::Create("rig");
    Node* parent = Node::Create("arm", grandparent);
    grandparent->SetLocalPosition({3, 4, 5});
    grandparent->SetLocalEulerAngles({10, 20, 30});
    parent->SetLocalPosition({-1, 2, -3});
    parent->SetLocalEulerAngles({0, 45, 0});
    cam->SetParent(parent, false);
    cam->SetLocalPosition({7, 7, 7});
    cam->SetLocalEulerAngles({0, 0, 90});
    root->mainCamera->orthographic = false;

    mgr->EnterGamelay();
    for (Node* n : {grandparent, parent}) {
        EXPECT_EQ(n->LocalPosition(), glm::vec3(0.0f)) << n->name;
        EXPECT_EQ(n->LocalRotation(), glm::quat(1, 0, 0, 0)) << n->name;
    }
    EXPECT_TRUE(root->mainCamera->orthographic);
    EXPECT_EQ(cam->LocalPosition(), glm::vec3(0, 0, -10));
    EXPECT_EQ(cam->LocalRotation(), glm::quat(1, 0, 0, 0));
}

// ---------------------------------------------------------------- the stamp and the stroke

TEST_F(LifeBoxTest, APressStampsTheFourCellsBelowAndLeftOfItsCellExactlyOnTheirPoints) {
    mgr->SelectElement(K::Stone);
    Press({0.23f, 1.02f});  // cell (2, 10)
    std::set<std::pair<int, int>> cells;
    for (glm::vec2 p : PositionsOf(K::Stone)) {
        const glm::ivec2 c = mgr->CellOf(p);
        EXPECT_NEAR(p.x, c.x * 0.1f, 1e-5f);
        EXPECT_NEAR(p.y, c.y * 0.1f, 1e-5f);
        cells.insert({c.x, c.y});
    }
    EXPECT_EQ(cells, (std::set<std::pair<int, int>>{{1, 9}, {1, 10}, {2, 9}, {2, 10}}));
    EXPECT_EQ(mgr->cnt_dot_element, 4);

    // Jittered matter lands within 0.1 of the same points, one instance each.
    mgr->SelectElement(K::Water);
    Release();
    Press({-1.07f, 2.02f});  // cell (-11, 20)
    const std::vector<glm::vec2> drops = PositionsOf(K::Water);
    ASSERT_EQ(drops.size(), 4u);
    std::multiset<std::pair<int, int>> nearest;
    for (glm::vec2 p : drops) {
        float best = 1e9f;
        std::pair<int, int> at{0, 0};
        for (int x : {-12, -11})
            for (int y : {19, 20}) {
                const float d = glm::distance(p, glm::vec2(x * 0.1f, y * 0.1f));
                if (d < best) best = d, at = {x, y};
            }
        EXPECT_LE(best, MirelDustMgr::kSpawnJitter + 1e-5f);
    }
}

TEST_F(LifeBoxTest, AStrokeOverOccupiedCellsPlacesNothingThere) {
    mgr->SelectElement(K::Stone);
    Press({0.02f, 0.52f});
    MoveTo({0.54f, 0.52f});
    Release();
    const int first = CountPlaced(K::Stone);
    ASSERT_EQ(first, 14);  // columns -1 .. 5, rows 4 and 5
    // The same stroke again finds every cell taken.
    Press({0.02f, 0.52f});
    MoveTo({0.54f, 0.52f});
    Hold();
    Release();
    EXPECT_EQ(CountPlaced(K::Stone), first);
    // A stroke half over them fills only the free half.
    Press({0.02f, 0.62f});
    EXPECT_EQ(CountPlaced(K::Stone), first + 2);

    // Any element blocks its cell's point, whatever its kind.
    Release();
    ASSERT_NE(Put(K::PetFood, {-1.0f, -1.0f}), nullptr);
    Press({-0.98f, -0.98f});  // cell (-10, -10): points (-1.1 | -1.0, -1.1 | -1.0)
    EXPECT_EQ(CountPlaced(K::Stone), first + 2 + 3);
}

TEST_F(LifeBoxTest, AFastStrokeIsFilledInACellAtATimeUpToButNotIncludingItsEnd) {
    struct Case {
        const char* name;
        glm::vec2 from, to;
        int press, move, hold;
    };
    const Case cases[] = {
        // 1.04 long: ten and a bit cells, so steps k = 0 .. 10 land on columns 0 .. 10; the end,
        // in column 11, is stamped on the next frame.
        {"across", {0.02f, 1.02f}, {1.06f, 1.02f}, 4, 20, 2},
        // Downwards the last step (row 10) is already the end's row.
        {"down", {-1.02f, 2.02f}, {-1.02f, 0.98f}, 4, 20, 0},
        // 0.99 long diagonally: 9.9 cells, the steps' cells 0 1 2 2 3 4 4 5 6 7 along it.
        {"diagonal", {0.02f, -0.98f}, {0.72f, -0.28f}, 4, 21, 0},
        // Within one cell of the last point: one stamp at the pointer's cell, no fill-in.
        {"short", {1.52f, 3.02f}, {1.6f, 3.02f}, 4, 2, 0},
    };
    mgr->SelectElement(K::Stone);
    for (const Case& c : cases) {
        const int before = CountPlaced(K::Stone);
        Press(c.from);
        const int afterPress = CountPlaced(K::Stone);
        MoveTo(c.to);
        const int afterMove = CountPlaced(K::Stone);
        Hold();
        const int afterHold = CountPlaced(K::Stone);
        Release();
        EXPECT_EQ(afterPress - before, c.press) << c.name;
        EXPECT_EQ(afterMove - afterPress, c.move) << c.name;
        EXPECT_EQ(afterHold - afterMove, c.hold) << c.name;
    }
}

TEST_F(LifeBoxTest, StrokesPlaceOnlyInsideTheBoxAndNotWhilePlayIsLocked) {
    mgr->SelectElement(K::Stone);
    // Pointers outside the box (over the strip, above the top) place nothing.
    Press({0.0f, mgr->minBoundGrid.y - 0.3f});
    MoveTo({0.5f, mgr->minBoundGrid.y - 0.3f});
    Release();
    Press({0.0f, mgr->maxBoundGrid.y + 0.3f});
    Release();
    EXPECT_EQ(mgr->cnt_dot_element, 0);
    // On the floor only the upper row of the stamp lies inside.
    Press({0.02f, mgr->minBoundGrid.y + 0.01f});
    Release();
    EXPECT_EQ(mgr->cnt_dot_element, 2);
    for (glm::vec2 p : PositionsOf(K::Stone)) EXPECT_GE(p.y, mgr->minBoundGrid.y);

    // A popup holds play: the tool keeps running and places nothing.
    const int before = mgr->cnt_dot_element;
    root->generalVariables->isLockGameplay = true;
    Press({0.0f, 1.0f});
    MoveTo({0.8f, 1.0f});
    EXPECT_EQ(mgr->cnt_dot_element, before);
    EXPECT_EQ(mgr->RunningTool(), Tool::SpawnPlatform);
    // Unlocked while still held, the stroke starts at the pointer, not at an old point.
    root->generalVariables->isLockGameplay = false;
    MoveTo({1.2f, 1.0f});
    EXPECT_EQ(mgr->cnt_dot_element, before + 4);
    for (glm::vec2 p : PositionsOf(K::Stone)) {
        if (p.y > 0.5f) {
            EXPECT_GT(p.x, 1.05f);
        }
    }
}

// ---------------------------------------------------------------- limits

TEST_F(LifeBoxTest, AMatterStrokeStartedBelowTheLimitCompletesItsFrameAndTheNextFrameRefuses) {
    mgr->cnt_dot_element = 745;
    mgr->SelectElement(K::Water);
    Press({0.02f, 1.02f});
    EXPECT_EQ(mgr->cnt_dot_element, 749);
    // 749 live: one more frame of stroke is allowed, and it carries the count well past 750.
    MoveTo({1.06f, 1.02f});
    const int afterFrame = mgr->cnt_dot_element;
    EXPECT_GT(afterFrame, 760);
    // The next frame refuses, however far the pointer moves; so do presses and other matter.
    MoveTo({1.5f, 2.0f});
    Hold();
    EXPECT_EQ(mgr->cnt_dot_element, afterFrame);
    Release();
    for (K kind : {K::Water, K::GunPowder, K::Toxic, K::Acid, K::Vapor, K::Stone}) {
        mgr->SelectElement(kind);
        Press({-1.0f, 2.5f});
        Release();
        EXPECT_EQ(mgr->cnt_dot_element, afterFrame) << EnumName(kind);
    }
}

TEST_F(LifeBoxTest, EachKindIsRefusedAtItsOwnLimit) {
    struct Case {
        const char* name;
        K kind;
        std::function<void(MirelDustMgr&)> fill;  // sets the counts just under or at the limit
        int placed;                               // instances the press places
    };
    auto dict = [](K key, int n) { return [key, n](MirelDustMgr& m) { m.dictCountElement[key] = n; }; };
    const Case cases[] = {
        {"water at 749 matter dots", K::Water, [](MirelDustMgr& m) { m.cnt_dot_element = 749; }, 4},
        {"water at 750 matter dots", K::Water, [](MirelDustMgr& m) { m.cnt_dot_element = 750; }, 0},
        {"stone at 750 matter dots", K::Stone, [](MirelDustMgr& m) { m.cnt_dot_element = 750; }, 0},
        {"fire at any count", K::Fire,
         [](MirelDustMgr& m) {
             m.cnt_dot_element = 100000;
             for (auto& [k, n] : m.dictCountElement) n = 100000;
         },
         4},
        {"thunder at any count", K::Thunder,
         [](MirelDustMgr& m) {
             m.cnt_dot_element = 100000;
             m.cnt_human_element = 100000;
             for (auto& [k, n] : m.dictCountElement) n = 100000;
         },
         1},
        {"virus stroke stops at 150", K::Virus, dict(K::Virus, 148), 2},
        {"virus at 150", K::Virus, dict(K::Virus, 150), 0},
        {"male with 9 humans", K::Male, [](MirelDustMgr& m) { m.cnt_human_element = 9; }, 1},
        {"male with 10 humans", K::Male, [](MirelDustMgr& m) { m.cnt_human_element = 10; }, 0},
        {"female with 10 humans", K::Female, [](MirelDustMgr& m) { m.cnt_human_element = 10; }, 0},
        {"tree seed with 5 trees and seeds", K::SeedTree, dict(K::Tree, 5), 1},
        {"tree seed with 6 trees and seeds", K::SeedTree, dict(K::Tree, 6), 0},
        {"grass seed with 12", K::SeedGrass, dict(K::Grass, 12), 0},
        {"flower seed with 11", K::FlowerSeed, dict(K::Flower, 11), 1},
        {"bomb with 4", K::Bomb, dict(K::Bomb, 4), 1},
        {"bomb with 5", K::Bomb, dict(K::Bomb, 5), 0},
        {"pet food with 25", K::PetFood, dict(K::PetFood, 25), 0},
        {"ladybug with 9", K::Ladybug, dict(K::Ladybug, 9), 1},
    };
    glm::vec2 at{-1.53f, 3.52f};
    for (const Case& c : cases) {
        mgr->ClearAll();
        c.fill(*mgr);
        mgr->SelectElement(c.kind);
        const int before = CountPlaced(c.kind);
        Press(at);
        Release();
        EXPECT_EQ(CountPlaced(c.kind) - before, c.placed) << c.name;
        at.x += 0.5f;  // a fresh spot each time
        if (at.x > 1.5f) at = {-1.53f, at.y - 0.5f};
    }
}

TEST_F(LifeBoxTest, TheTapPlacerPlacesOnePerPressAndNothingOnAnOccupiedPoint) {
    mgr->SelectElement(K::Bomb);
    PastToastGuard();
    Press({0.5f, 1.0f});
    Hold();
    Hold();
    Release();
    ASSERT_EQ(CountPlaced(K::Bomb), 1);
    EXPECT_NEAR(PositionsOf(K::Bomb)[0].x, 0.5f, 1e-5f);
    EXPECT_NEAR(PositionsOf(K::Bomb)[0].y, 1.0f, 1e-5f);
    EXPECT_EQ(mgr->dictCountElement.at(K::Bomb), 1);
    // On the bomb itself: nothing, and no toast even at the limit.
    mgr->dictCountElement[K::Bomb] = 5;
    Tap({0.51f, 1.0f});
    EXPECT_EQ(CountPlaced(K::Bomb), 1);
    EXPECT_EQ(ToastsShown(), 0);
    // Outside the box: nothing either.
    mgr->dictCountElement[K::Bomb] = 1;
    Tap({0.0f, mgr->maxBoundGrid.y + 0.2f});
    EXPECT_EQ(CountPlaced(K::Bomb), 1);
}

TEST_F(LifeBoxTest, TheLimitToastShowsAtMostOncePerThreeSecondsAndOnlyInsideTheBox) {
    mgr->cnt_dot_element = 750;
    mgr->SelectElement(K::Water);
    // Not in the first 3 s after the manager was made.
    Press({0.0f, 1.0f});
    Release();
    EXPECT_EQ(ToastsShown(), 0);
    PastToastGuard();

    Press({0.0f, 1.0f});
    EXPECT_EQ(ToastsShown(), 1);
    // Held and moved for the next 3 s: still one.
    for (int i = 0; i < 265; ++i) MoveTo({0.001f * static_cast<float>(i), 1.0f});
    EXPECT_EQ(ToastsShown(), 1);
    Wait(0.1f);
    Hold();
    EXPECT_EQ(ToastsShown(), 2);
    Release();

    // Outside the box a refused stroke shows nothing, however long it waits.
    Wait(3.2f);
    Press({0.0f, mgr->minBoundGrid.y - 0.5f});
    MoveTo({0.3f, mgr->minBoundGrid.y - 0.5f});
    Release();
    EXPECT_EQ(ToastsShown(), 2);

    // The tap placer shares the same pace.
    mgr->dictCountElement[K::Bomb] = 5;
    mgr->SelectElement(K::Bomb);
    Tap({0.3f, 2.0f});
    EXPECT_EQ(ToastsShown(), 3);
    Tap({-0.3f, 2.0f});
    EXPECT_EQ(ToastsShown(), 3);
    // Fire is never refused, so it never warns.
    Wait(3.2f);
    mgr->SelectElement(K::Fire);
    Press({1.0f, 1.0f});
    Release();
    EXPECT_EQ(ToastsShown(), 3);
    bool text = false;
    for (PopupText* t : root->popupMgr->trCanvasPopupGeneral->GetComponentsInChildren<PopupText>(true))
        text = text || (t->txt_content && t->txt_content->text == "Limit Element");
    EXPECT_TRUE(text);
}

// ---------------------------------------------------------------- the eraser

TEST_F(LifeBoxTest, TheEraserRemovesWhatItsCircleCoversAndNeverTheWalls) {
    const glm::vec2 centre{0.3f, 0.5f};
    struct Case {
        const char* name;
        glm::vec2 offset;
        bool removed;
    };
    // Stones are 0.1 squares: their nearest edge or corner decides.
    const Case cases[] = {
        {"under the pointer", {0, 0}, true},       {"edge at 0.07", {0.12f, 0}, true},
        {"edge at 0.18", {0, 0.23f}, true},        {"edge at 0.24", {0, 0.29f}, false},
        {"edge at 0.18 left", {-0.23f, 0}, true},  {"corner at 0.17", {0.17f, -0.17f}, true},
        {"corner at 0.24", {0.22f, 0.22f}, false}, {"far", {0.6f, 0}, false},
    };
    std::vector<Node*> stones;
    for (const Case& c : cases) stones.push_back(Put(K::Stone, centre + c.offset));
    for (Node* s : stones) ASSERT_NE(s, nullptr);
    const int before = mgr->cnt_dot_element;

    mgr->SelectEraser();
    EXPECT_EQ(mgr->RunningTool(), Tool::Eraser);
    Press(centre);
    Release();
    int removed = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(!stones[i]->ActiveSelf(), cases[i].removed) << cases[i].name;
        removed += cases[i].removed ? 1 : 0;
    }
    EXPECT_EQ(mgr->cnt_dot_element, before - removed);

    // Held against each wall, it takes what lies there and leaves the walls.
    auto* frame = mgr->trContainBound->GetComponent<LifeBoxFrame>();
    // (The corners themselves, a hair inside: the pointer's way through the screen is not exact.)
    const glm::vec2 lo = mgr->minBoundGrid + 0.001f, hi = mgr->maxBoundGrid - 0.001f;
    Node* cornerDrop = Put(K::Water, lo + glm::vec2(0.05f, 0.05f));
    for (glm::vec2 p : {lo, glm::vec2(hi.x, lo.y), hi, glm::vec2(lo.x, hi.y)}) {
        Press(p);
        Hold();
        Release();
    }
    EXPECT_FALSE(cornerDrop->ActiveSelf());
    for (Node* wall : frame->Walls()) {
        EXPECT_TRUE(wall->ActiveInHierarchy()) << wall->name;
        EXPECT_FALSE(wall->IsDestroyed()) << wall->name;
        EXPECT_TRUE(wall->GetComponent<engine::BoxCollider2D>()->IsInWorld()) << wall->name;
    }

    // Outside the box it erases nothing, even an element within reach; a lock does not hold it.
    Node* nearFloor = Put(K::Stone, {0.0f, lo.y + 0.05f});
    Press({0.0f, lo.y - 0.06f});
    Release();
    EXPECT_TRUE(nearFloor->ActiveSelf());
    root->generalVariables->isLockGameplay = true;
    Press({0.0f, lo.y + 0.05f});
    Release();
    EXPECT_FALSE(nearFloor->ActiveSelf());
}

// ---------------------------------------------------------------- clearing, leaving, pause

TEST_F(LifeBoxTest, ClearAllEmptiesEveryCounterAndRegistryEvenWhenAHandlerChangesThemMeanwhile) {
    mgr->SelectElement(K::Water);
    Press({0.0f, 1.0f});
    MoveTo({1.0f, 1.2f});
    Release();
    float x = -1.5f;
    for (K kind : {K::Stone, K::Bomb, K::PetFood, K::Virus, K::Thunder, K::Male, K::SeedTree, K::Ladybug}) {
        ASSERT_NE(Put(kind, {x, 3.0f}), nullptr) << EnumName(kind);
        x += 0.3f;
    }
    mgr->listBugs.push_back(mgr->node);
    mgr->listGoldfishs.push_back(mgr->node);
    mgr->listPetFoods.push_back(mgr->node);
    ASSERT_GT(mgr->cnt_dot_element, 0);
    ASSERT_GT(static_cast<int>(Elements().size()), 10);

    // A handler that adds to every counter and list while the event runs (as a despawn that
    // spawned something, or counted twice, would).
    int calls = 0;
    GameEvents& events = *root->gameEvents;
    events.onDespawnAllElement.Add(&calls, [this, &calls] {
        ++calls;
        mgr->cnt_dot_element += 50;
        mgr->cnt_human_element += 3;
        mgr->cnt_spark_element += 7;
        for (auto& [k, n] : mgr->dictCountElement) n += 2;
        mgr->listBugs.push_back(mgr->node);
        mgr->listGoldfishs.push_back(mgr->node);
        mgr->listPetFoods.push_back(mgr->node);
    });
    mgr->ClearAll();
    events.onDespawnAllElement.Remove(&calls);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Elements().empty());
    EXPECT_EQ(mgr->cnt_dot_element, 0);
    EXPECT_EQ(mgr->cnt_human_element, 0);
    EXPECT_EQ(mgr->cnt_spark_element, 0);
    EXPECT_EQ(mgr->dictCountElement.size(), GameConfig::LIMIT_LIFEBOX_ELEMENT().size());
    for (const auto& [k, n] : mgr->dictCountElement) EXPECT_EQ(n, 0) << EnumName(k);
    EXPECT_TRUE(mgr->listBugs.empty());
    EXPECT_TRUE(mgr->listGoldfishs.empty());
    EXPECT_TRUE(mgr->listPetFoods.empty());
    // Counting goes on from zero.
    Put(K::Stone, {0.0f, 0.0f});
    EXPECT_EQ(mgr->cnt_dot_element, 1);
}

TEST_F(LifeBoxTest, LeavingStopsTheToolHidesTheBoxAndClearsAndReEnteringShowsNoTool) {
    mgr->SelectElement(K::Water);
    Press({0.0f, 1.0f});
    Release();
    ASSERT_GT(mgr->cnt_dot_element, 0);

    ModeRegistry::Leave(GameMode::LifeBox);
    root->sceneMgr->LoadSceneHome();
    Frames(5);
    EXPECT_EQ(mgr->RunningTool(), Tool::None);
    EXPECT_EQ(mgr->corouSpawnElement, 0u);
    EXPECT_FALSE(mgr->trContainBound->ActiveSelf());
    EXPECT_TRUE(Elements().empty());
    EXPECT_EQ(mgr->cnt_dot_element, 0);

    root->sceneMgr->LoadGameplayMirel();
    Frames(12);
    EXPECT_TRUE(mgr->trContainBound->ActiveSelf());
    EXPECT_EQ(mgr->RunningTool(), Tool::None);
    // The first press places nothing until a kind is chosen.
    Press({0.0f, 1.0f});
    MoveTo({0.5f, 1.0f});
    Release();
    EXPECT_TRUE(Elements().empty());

    // A kind without a tool stops the running one and starts none.
    mgr->SelectElement(K::Water);
    EXPECT_EQ(mgr->RunningTool(), Tool::SpawnElement);
    EXPECT_EQ(mgr->elementSelected, K::Water);
    mgr->SelectElement(K::Ash);
    EXPECT_EQ(mgr->RunningTool(), Tool::None);
    Press({0.0f, 1.0f});
    Release();
    EXPECT_TRUE(Elements().empty());
    // The last kind that had a tool starts again.
    mgr->RunCorouSpawnCurrentElement();
    EXPECT_EQ(mgr->RunningTool(), Tool::SpawnElement);
    mgr->StopCorouSpawnElement();
    EXPECT_EQ(mgr->RunningTool(), Tool::None);
}

TEST_F(LifeBoxTest, NothingMovesWhileThePauseHoldsTimeStill) {
    Node* drop = Put(K::Water, {0.0f, 2.0f});
    Node* fire = Put(K::Fire, {1.0f, 0.0f});
    ASSERT_TRUE(drop && fire);
    PhysicsFrames(20);
    const float fallen = drop->Position().y;
    EXPECT_LT(fallen, 1.95f);

    root->gameEvents->onPauseGame.Raise();
    ASSERT_EQ(engine::Time::timeScale(), 0.0f);
    const glm::vec3 dropAt = drop->Position(), fireAt = fire->Position();
    PhysicsFrames(400);  // longer than a fire lives
    EXPECT_EQ(drop->Position(), dropAt);
    EXPECT_EQ(fire->Position(), fireAt);
    EXPECT_TRUE(fire->ActiveSelf());

    root->gameEvents->onResumeGame.Raise();
    PhysicsFrames(10);
    EXPECT_LT(drop->Position().y, dropAt.y);
}

}  // namespace
