// The life-box's toolbar: its buttons and their names, the tools they start, the toast, the clear
// confirmation, the pause, and the box's resize after each showing.

#include "engine/anim/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_style.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "lifebox/ui_gameplay_mirel.h"
#include "lifebox_fixture.h"
#include "shell/general_variables.h"
#include "shell/popup_confirm.h"
#include "shell/popup_pause.h"
#include "shell/transform_ultil.h"
#include "shell/ui_mgr.h"

namespace {

using K = DotElementType;
using Tool = MirelDustMgr::Tool;

// Tests read the toolbar back through what it shows (active marks, the active toast, node
// positions) and compare that with the manager's running tool and element count, so a click has to
// reach both sides to pass.
class LifeBoxToolbarTest : public LifeBoxTest {
protected:
    UIGameplayMirel* bar = nullptr;

    void SetUp() override {
        // The base setup runs first because the lookups below need the CanvasGameplay root to
        // exist already. A fatal assertion in SetUp keeps the test body from running, so the tests
        // use bar without checking it again.
        LifeBoxTest::SetUp();
        Node* screen = engine::World::Get().FindRoot("CanvasGameplay");
        ASSERT_NE(screen, nullptr);
        bar = screen->GetComponentInChildren<UIGameplayMirel>();
        ASSERT_NE(bar, nullptr);
    }
    // The buttons whose selection marks show.
    std::vector<std::string> Marked() const {
        std::vector<std::string> out;
        // A button without a mark counts as unmarked. The eraser is not in the dictionary, so it
        // is looked at separately and comes last; comparing with a one-name list therefore also
        // proves that nothing else is marked.
        for (const auto& [kind, button] : bar->dictButtonElement)
            if (Node* mark = UIGameplayMirel::MarkOf(button); mark && mark->ActiveSelf()) out.push_back(button->node->name);
        if (Node* mark = UIGameplayMirel::MarkOf(bar->bt_eraser); mark && mark->ActiveSelf()) out.push_back("bt_eraser");
        return out;
    }
    // Text left on a hidden toast does not count: an inactive toast reads as an empty string.
    std::string Toast() const { return bar->go_toast->ActiveSelf() ? bar->txt_toast->text : std::string(); }
    // The node's position is used directly as a pointer position in pixels, with z dropped.
    static glm::vec2 ScreenOf(const engine::Button* b) { return glm::vec2(b->node->Position()); }
};

struct ButtonCase {
    K kind;
    const char* name;
    const char* label;
    Tool tool;
};
// One row per entry of dictButtonElement; the sizes are compared, so a new element button needs a
// row here. Names and labels do not always follow the kind: Vapor is bt_cloud, labelled "Cloud".
const ButtonCase kButtons[] = {
    {K::Water, "bt_water", "Water", Tool::SpawnElement},
    {K::Fire, "bt_fire", "Fire", Tool::SpawnElement},
    {K::Stone, "bt_stone", "Stone", Tool::SpawnPlatform},
    {K::GunPowder, "bt_gunpowder", "GunPowder", Tool::SpawnElement},
    {K::Vapor, "bt_cloud", "Cloud", Tool::SpawnElement},
    {K::Bomb, "bt_bomb", "Bomb", Tool::SpawnSeed},
    {K::PetFood, "bt_petFood", "Pet Food", Tool::SpawnSeed},
    {K::Acid, "bt_acid", "Acid", Tool::SpawnElement},
    {K::Toxic, "bt_toxic", "Toxic", Tool::SpawnElement},
    {K::Thunder, "bt_thunder", "Thunder", Tool::SpawnSeed},
    {K::Virus, "bt_virus", "Virus", Tool::SpawnElement},
};

TEST_F(LifeBoxToolbarTest, TheStripHoldsAButtonPerKindWithItsPictureAndNameAndTheTools) {
    ASSERT_EQ(bar->dictButtonElement.size(), std::size(kButtons));
    for (const ButtonCase& c : kButtons) {
        ASSERT_TRUE(bar->dictButtonElement.count(c.kind)) << c.name;
        engine::Button* b = bar->dictButtonElement.at(c.kind);
        EXPECT_EQ(b->node->name, c.name);
        Node* icon = bar->Find(c.name)->FindChild("face")->FindChild("icon");
        ASSERT_NE(icon, nullptr) << c.name;
        EXPECT_NE(icon->GetComponent<engine::UIImage>()->sprite, nullptr) << c.name;
        EXPECT_EQ(engine::UIFactory::LabelOf(b)->text, c.label);
        // Thumb-sized at the reference canvas.
        const glm::vec2 size = engine::RectTransform::Of(b->node)->Size();
        // The shorter side is the one measured, so a wide but flat button fails.
        EXPECT_GE(std::min(size.x, size.y), engine::UIStyle::kButtonMin) << c.name;
    }
    for (engine::Button* b : {bar->bt_eraser, bar->bt_clear}) {
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->node->Parent()->name == "ContentElement") << b->node->name;
    }
    ASSERT_NE(bar->bt_pause, nullptr);
    ASSERT_NE(bar->rectFloorPoint, nullptr);
    ASSERT_NE(bar->go_toast, nullptr);
    ASSERT_NE(bar->txt_toast, nullptr);
    ASSERT_NE(bar->animator_toast, nullptr);
    // Shown with nothing chosen and no toast.
    EXPECT_TRUE(Marked().empty());
    EXPECT_EQ(Toast(), "");
}

TEST_F(LifeBoxToolbarTest, AnElementButtonMarksItselfStartsItsToolAndShowsItsName) {
    // Nothing is reset between rows, so from the second row on each pass also proves that the
    // previous button's mark went away and its tool was replaced.
    for (const ButtonCase& c : kButtons) {
        bar->dictButtonElement.at(c.kind)->Click();
        EXPECT_EQ(Marked(), std::vector<std::string>{c.name});
        EXPECT_EQ(mgr->RunningTool(), c.tool) << c.name;
        EXPECT_EQ(mgr->elementSelected, c.kind) << c.name;
        EXPECT_EQ(Toast(), c.label);
    }
    // The same button again restarts its tool and its toast.
    bar->dictButtonElement.at(K::Water)->Click();
    const engine::RoutineHandle first = mgr->corouSpawnElement;
    // At 90 frames a second this is about 0.44 s, enough for the toast's state time to move off
    // zero; reading 0 after the second click then shows a restart.
    Frames(40);
    bar->dictButtonElement.at(K::Water)->Click();
    // A different handle means the second click started a new routine and did not leave the first
    // one in place.
    EXPECT_NE(mgr->corouSpawnElement, first);
    EXPECT_EQ(mgr->RunningTool(), Tool::SpawnElement);
    EXPECT_EQ(bar->animator_toast->StateTime(), 0.0f);

    // The eraser leaves no element marked.
    bar->bt_eraser->Click();
    EXPECT_EQ(Marked(), std::vector<std::string>{"bt_eraser"});
    EXPECT_EQ(mgr->RunningTool(), Tool::Eraser);
    EXPECT_EQ(Toast(), "Eraser");
    // The toast goes by itself.
    Frames(200);
    EXPECT_EQ(Toast(), "");
}

TEST_F(LifeBoxToolbarTest, PressesOnTheStripPlaceNothing) {
    // A tool has to be running, or finding nothing placed would prove nothing.
    bar->dictButtonElement.at(K::Water)->Click();
    for (const auto& [kind, button] : bar->dictButtonElement) {
        // The press is fed in by hand because the buttons' positions are in pixels, while Press
        // takes a point in the box's world units. BeginFrame comes before the pointer event, and
        // Frame lets the game see it before the release.
        Input::BeginFrame();
        Input::PointerDown(ScreenOf(button));
        Frame();
        Release();
    }
    EXPECT_EQ(mgr->cnt_dot_element, 0);
    // Pixel brings the grid's corner into the marker's units: the strip's marker must lie below
    // the box's bottom edge.
    EXPECT_LT(bar->rectFloorPoint->node->Position().y, Pixel(mgr->minBoundGrid).y);
}

TEST_F(LifeBoxToolbarTest, ClearAsksFirstAndEmptiesTheBoxOnlyOnYes) {
    bar->dictButtonElement.at(K::Stone)->Click();
    Press({0.0f, 1.0f});
    MoveTo({1.0f, 1.0f});
    Release();
    const int stones = mgr->cnt_dot_element;
    // With no stones, the check after cancelling would pass whatever the button did.
    ASSERT_GT(stones, 0);

    bar->bt_clear->Click();
    PopupConfirmClear* confirm = root->uiMgr->popupConfirmClear;
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->node->ActiveInHierarchy());
    EXPECT_EQ(confirm->node->Parent(), root->popupMgr->trCanvasPopupGeneral);
    confirm->FindButton("bt_cancel")->Click();
    Frames(30);
    // The counter and the placed elements are checked separately, since either could change
    // without the other.
    EXPECT_EQ(mgr->cnt_dot_element, stones);
    EXPECT_EQ(CountPlaced(K::Stone), stones);

    bar->bt_clear->Click();
    // The pointer from the first showing is used again, so the popup must be the same instance
    // shown a second time.
    ASSERT_TRUE(confirm->node->ActiveInHierarchy());
    confirm->FindButton("bt_confirm")->Click();
    Frames(30);
    EXPECT_EQ(mgr->cnt_dot_element, 0);
    EXPECT_TRUE(Elements().empty());
    // Play goes on with the same tool afterwards.
    EXPECT_FALSE(root->generalVariables->isLockGameplay);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    Press({0.0f, 2.0f});
    Release();
    // Stone is still chosen and the count starts from zero, so these four come from the single
    // press.
    EXPECT_EQ(mgr->cnt_dot_element, 4);
}

TEST_F(LifeBoxToolbarTest, PauseStopsTimeAndItsHomeButtonLeavesTheModeEmpty) {
    bar->dictButtonElement.at(K::Water)->Click();
    Press({0.0f, 1.0f});
    Release();
    ASSERT_GT(mgr->cnt_dot_element, 0);
    bar->bt_pause->Click();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    auto* popup = root->popupMgr->trCanvasPopupGeneral->GetComponentInChildren<PopupPause>();
    ASSERT_NE(popup, nullptr);
    Node* pause = popup->node;
    ASSERT_TRUE(pause->ActiveInHierarchy());
    // Paused, the tools hold back.
    Press({1.0f, 2.0f});
    Release();
    const int placed = mgr->cnt_dot_element;

    TransformUltil::FindTransformRecursive(pause, "bt_home")->GetComponent<engine::Button>()->Click();
    Frames(5);
    EXPECT_EQ(mgr->cnt_dot_element, 0);
    EXPECT_GT(placed, 0);
    EXPECT_TRUE(Elements().empty());
    EXPECT_FALSE(mgr->trContainBound->ActiveSelf());
    EXPECT_EQ(mgr->RunningTool(), Tool::None);
    // The bar is still read after leaving: the mode hides it and must not destroy it.
    EXPECT_FALSE(bar->node->ActiveInHierarchy());
}

TEST_F(LifeBoxToolbarTest, EachShowingClearsTheMarksAndResizesTheBoxATenthOfASecondLater) {
    const float floorY = mgr->minBoundGrid.y;
    bar->dictButtonElement.at(K::Fire)->Click();
    // Moves the floor away from floorY, so that the later return to it can only come from the new
    // showing's resize. The floor is the point's world height plus kInset, so a result of kInset
    // means this pixel lies at world height 0.
    mgr->ResizeRangePlay({270.0f, 585.0f});
    ASSERT_NEAR(mgr->minBoundGrid.y, LifeBoxLayout::kInset, 1e-4f);

    root->popupMgr->HidePopUp(PopupName::UIGameplayMirel);
    root->popupMgr->ShowPopup(PopupName::UIGameplayMirel, CanvasType::CanvasGameplay);
    EXPECT_TRUE(Marked().empty());
    EXPECT_EQ(Toast(), "");
    Frames(8);  // 0.089 s: the box is as it was
    EXPECT_NEAR(mgr->minBoundGrid.y, LifeBoxLayout::kInset, 1e-4f);
    // Ten frames make 0.111 s, just past the tenth of a second; the ninth would land right on the
    // limit, so neither check relies on it.
    Frames(2);
    EXPECT_NEAR(mgr->minBoundGrid.y, floorY, 1e-4f);
    // The floor is the strip's marker seen through the camera, plus the inset.
    const glm::vec3 marker = root->mainCamera->ScreenToWorldPoint({glm::vec2(bar->rectFloorPoint->node->Position()), 10.0f});
    EXPECT_NEAR(mgr->minBoundGrid.y, marker.y + LifeBoxLayout::kInset, 1e-4f);
}

}  // namespace
