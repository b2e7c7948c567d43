// The falling-sand toolbar under the pointer: the tool panel that the element strip pushes out of
// the way never stays half on the screen, its handle's arrow tells where it is, and a change of
// the screen's size lays the play area out again.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ui.h"
#include "shell/general_variables.h"
#include "tests/grid/ui_gameplay_fixture.h"

using engine::Input;
using engine::Node;
using engine::RectTransform;
using E = ElementType;

namespace {

// 540 x 1170 pixels: a canvas unit is 1170 / 2520 of a pixel.
constexpr float kUnitsPerPixel = 2520.0f / 1170.0f;

class ToolbarInput : public UIGameplayTest {
protected:
    float StripWidth() { return ui->rectScrollView->Size().x; }
    // Which arrow the handle shows: true for the one that brings the panel back.
    bool ArrowBackIn() {
        EXPECT_NE(Shown(ui->bt_show->node), Shown(ui->bt_hide->node)) << "exactly one arrow";
        return Shown(ui->bt_show->node);
    }
    int OpenPopups() {
        int n = 0;
        Node* canvas = root->popupMgr->trCanvasPopupGameplay;
        for (int i = 0; i < canvas->ChildCount(); ++i) n += canvas->GetChild(i)->ActiveSelf();
        return n;
    }
    void Tap(glm::vec2 p) {
        Down(p);
        Up();
    }
    // A slow drag of the strip by `pixels` (negative: to the left), held still before the release
    // so that nothing glides.
    void DragStrip(float pixels) {
        const glm::vec2 start = CentreOf(ButtonOf(E::sand));
        Down(start);
        for (int i = 1; i <= 10; ++i) Move(start + glm::vec2(pixels * static_cast<float>(i) / 10.0f, 0));
        Idle(3);
        Up();
    }
};

TEST_F(ToolbarInput, APanelPushedPartWayOutGoesOnOutAndWhereItsButtonsWereTakesNothing) {
    const float shown = ToolX();
    const float stripWidth = StripWidth();
    ASSERT_FALSE(ArrowBackIn());
    // Pushed 100 pixels out, the Settings button is cut off at the left edge: 51 pixels of it
    // show, beside where the handle then stands (2 to 26 pixels).
    const glm::vec2 sliver(40, CentreOf(ui->bt_setting->node).y);
    auto onSettings = [&] {
        Node* hit = engine::UI::Raycast(sliver);
        return hit && (hit == ui->bt_setting->node || hit->IsChildOf(ui->bt_setting->node));
    };

    const glm::vec2 start = CentreOf(ButtonOf(E::sand));
    Down(start);
    for (int i = 1; i <= 10; ++i) Move(start - glm::vec2(10.0f * i, 0));
    // While held, the panel rides with the strip, its buttons cut off at the screen's edge.
    EXPECT_NEAR(ToolX(), shown - 100 * kUnitsPerPixel, 0.5f);
    EXPECT_FALSE(ArrowBackIn());
    EXPECT_TRUE(onSettings());
    Idle(3);
    Up();
    Idle(45);  // the strip's (empty) glide, then part of the panel's slide
    EXPECT_LT(ToolX(), shown - 100 * kUnitsPerPixel);
    EXPECT_TRUE(ArrowBackIn());
    Idle(45);
    EXPECT_FLOAT_EQ(ToolX(), ui->hideTool_anchorPosX);
    EXPECT_TRUE(ArrowBackIn());
    EXPECT_FLOAT_EQ(StripWidth(), stripWidth);  // a push is no hide: the strip stays as it was
    EXPECT_NEAR(ContentX(), -100 * kUnitsPerPixel, 0.5f);  // the strip stays where it was let go

    // A tap where the sliver of Settings was opens nothing and chooses nothing.
    EXPECT_FALSE(onSettings());
    Tap(sliver);
    Idle(5);
    EXPECT_EQ(OpenPopups(), 0);
    EXPECT_EQ(grid->elementSelected, E::air);

    // The handle brings it back, and the strip keeps its width.
    ui->bt_show->Click();
    Idle(40);
    EXPECT_FLOAT_EQ(ToolX(), shown);
    EXPECT_FALSE(ArrowBackIn());
    EXPECT_FLOAT_EQ(StripWidth(), stripWidth);
    EXPECT_FLOAT_EQ(ui->minXScrollView, stripWidth - ui->rectContentElement->Size().x);
}

TEST_F(ToolbarInput, ThePanelGoesTheWayTheStripTookItAndItsArrowFollows) {
    const float shown = ToolX();
    const float out = ui->hideTool_anchorPosX;

    // Pushed all the way: the arrow turns while the pointer is still down.
    const glm::vec2 start = CentreOf(ButtonOf(E::sand));
    Down(start);
    for (int i = 1; i <= 10; ++i) Move(start - glm::vec2(30.0f * i, 0));
    EXPECT_FLOAT_EQ(ToolX(), out);
    EXPECT_TRUE(ArrowBackIn());
    Idle(3);
    Up();
    Idle(90);
    EXPECT_FLOAT_EQ(ToolX(), out);

    // Pulled part way back: it comes in with the strip, and goes on in once let go.
    DragStrip(60);
    EXPECT_GT(ToolX(), out);
    EXPECT_FALSE(ArrowBackIn());
    const float contentLetGo = ContentX();
    Idle(90);
    EXPECT_FLOAT_EQ(ToolX(), shown);
    EXPECT_FALSE(ArrowBackIn());
    EXPECT_FLOAT_EQ(ContentX(), contentLetGo);

    // A tap on an element does not move it, and the element is chosen.
    Tap(CentreOf(ButtonOf(E::sand)));
    Idle(90);
    EXPECT_FLOAT_EQ(ToolX(), shown);
    EXPECT_EQ(grid->elementSelected, E::sand);
}

TEST_F(ToolbarInput, APressThatStopsThePanelsSlideLetsItEndWhereItWasGoing) {
    const float shown = ToolX();
    const glm::vec2 element = CentreOf(ButtonOf(E::sand));
    // On its way out after a push.
    DragStrip(-60);
    Idle(50);  // the strip's glide is over; the panel has begun to go on out
    ASSERT_LT(ToolX(), shown - 60 * kUnitsPerPixel);
    ASSERT_GT(ToolX(), ui->hideTool_anchorPosX);
    Tap(element);
    Idle(90);
    EXPECT_FLOAT_EQ(ToolX(), ui->hideTool_anchorPosX);
    EXPECT_TRUE(ArrowBackIn());

    // On its way back in, sent by the handle.
    ui->bt_show->Click();
    Idle(10);
    ASSERT_LT(ToolX(), shown);
    Tap(element);
    Idle(90);
    EXPECT_FLOAT_EQ(ToolX(), shown);
    EXPECT_FALSE(ArrowBackIn());
}

TEST_F(ToolbarInput, APanelSlidAwayByItsHandleStaysOutWhileTheStripMoves) {
    const float stripWidth = StripWidth();
    ui->bt_hide->Click();
    Idle(45);
    const float out = ToolX();
    DragStrip(-80);
    Idle(90);
    EXPECT_FLOAT_EQ(ToolX(), out);
    EXPECT_TRUE(ArrowBackIn());
    DragStrip(80);
    Idle(90);
    EXPECT_FLOAT_EQ(ToolX(), out);
    EXPECT_TRUE(ArrowBackIn());

    // Sending it away twice widens the strip once; bringing it back narrows it once.
    ui->HideTool();
    EXPECT_FLOAT_EQ(StripWidth(), stripWidth + 500);
    ui->ShowTool();
    ui->ShowTool();
    EXPECT_FLOAT_EQ(StripWidth(), stripWidth);
}

TEST_F(ToolbarInput, AResizedScreenLaysThePlayAreaOutAgainAndKeepsThePump) {
    Node* boundary = grid->trContainBonndary;
    ui->dictButtonElement.at(E::water)->Click();
    ui->bt_pump->Click();
    ASSERT_TRUE(grid->_isPumpOn);
    const int rows = grid->grid_height;
    const int columns = grid->grid_width;

    struct Case {
        int width, height;
    };
    for (const Case c : {Case{800, 1170}, Case{540, 900}, Case{1080, 2520}, Case{540, 1170}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        engine::Screen::SetSizeForTests(c.width, c.height);
        Frame();
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        // The area spans the screen's width and reaches from the toolbar (5 + 359 canvas units
        // without a banner) to the top.
        EXPECT_FLOAT_EQ(boundary->GetChild(1)->Position().x, 0);
        EXPECT_FLOAT_EQ(boundary->GetChild(2)->Position().x, w);
        EXPECT_FLOAT_EQ(boundary->GetChild(3)->Position().y, h);
        EXPECT_NEAR(boundary->GetChild(4)->Position().y, 364 * h / 2520, 1e-3f);
        // The canvases match on height, so in world units the area is as high on every screen
        // and as much wider as the screen is.
        EXPECT_NEAR(static_cast<float>(grid->grid_height), rows, 1.0f);
        EXPECT_NEAR(static_cast<float>(grid->grid_width), columns * (w / h) / (540.0f / 1170.0f), 1.0f);
        // The toolbar stays whole at the bottom, as wide as the screen.
        EXPECT_NEAR(RectTransform::Of(ui->node)->Size().x, w * 2520 / h, 0.01f);
        EXPECT_TRUE(grid->_isPumpOn);
        EXPECT_TRUE(root->generalVariables->isPumpOn);
    }
    // The same size again lays nothing out: the grid's cells stay as they are.
    const int before = grid->grid_width;
    grid->ChangeTileElement(3, 3, E::wood);
    Frame();
    EXPECT_EQ(grid->grid_width, before);
    EXPECT_EQ(grid->TileAt(3, 3)->elementType, E::wood);
}

}  // namespace
