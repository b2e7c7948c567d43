// UI input: routing the pointer to the topmost widget, the pointer-over query, buttons, toggles,
// sliders and scroll views, and the script's click lookup.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_image.h"
#include "tests/engine/ui/ui_test_fixture.h"

using namespace engine;

namespace {

// The canvas centre, in screen pixels (one unit per pixel at 1080 x 2520).
constexpr glm::vec2 kCentre{540, 1260};

}  // namespace

class UIInput : public UITest {
protected:
    // A button of an image and a click counter; `order` records who was clicked.
    Button* MakeButton(Node* parent, const std::string& name, glm::vec2 centre, glm::vec2 size) {
        RectTransform* rt = MakeRect(parent, name, centre, size);
        rt->node->AddComponent<UIImage>();
        auto* b = rt->node->AddComponent<Button>();
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    std::vector<std::string> clicks;
};

TEST_F(UIInput, ClickGoesToTheTopmostSiblingAndTheTopmostCanvas) {
    Node* canvas = MakeCanvas("Lower", 0);
    MakeButton(canvas, "a", {0, 0}, {200, 200});
    Button* b = MakeButton(canvas, "b", {50, 0}, {200, 200});
    Click(kCentre);
    EXPECT_EQ(clicks, std::vector<std::string>{"b"});

    // Sibling order is the order of input: bring a to the front.
    RectTransform::Of(canvas->FindChild("a"))->node->SetAsLastSibling();
    Click(kCentre);
    // Only b reaches this far right.
    Click(kCentre + glm::vec2(140, 0));
    EXPECT_EQ(clicks, (std::vector<std::string>{"b", "a", "b"}));

    // A canvas sorted higher is above, wherever it is in the scene; with equal orders the later one.
    Node* upper = MakeCanvas("Upper", 5);
    MakeButton(upper, "c", {0, 0}, {100, 100});
    Node::Create("Later")->AddComponent<Canvas>()->sortOrder = 0;
    canvas->SetAsLastSibling();  // roots keep their own order; the sort order decides
    Click(kCentre);
    EXPECT_EQ(clicks.back(), "c");
    upper->GetComponent<Canvas>()->sortOrder = -1;
    Click(kCentre);
    EXPECT_EQ(clicks.back(), "a");
    (void)b;
}

TEST_F(UIInput, InactiveDisabledAndNonInteractableWidgetsGetNothing) {
    Node* canvas = MakeCanvas();
    MakeButton(canvas, "below", {0, 0}, {200, 200});
    Button* top = MakeButton(canvas, "top", {0, 0}, {200, 200});

    top->node->SetActive(false);  // gone: the one below gets it
    Click(kCentre);
    top->node->SetActive(true);
    top->node->GetComponent<UIImage>()->raycastTarget = false;  // not hit: the same
    Click(kCentre);
    top->node->GetComponent<UIImage>()->raycastTarget = true;
    EXPECT_EQ(clicks, (std::vector<std::string>{"below", "below"}));

    top->interactable = false;  // still hit, so it blocks, but it does nothing
    Click(kCentre);
    EXPECT_TRUE(clicks.size() == 2);
    EXPECT_EQ(top->CurrentState(), Selectable::State::Disabled);
    top->interactable = true;
    top->SetEnabled(false);  // a switched-off button: its image still blocks
    Click(kCentre);
    EXPECT_TRUE(clicks.size() == 2);
    top->SetEnabled(true);

    // A canvas group that does not block lets the pointer through; one that is not
    // interactable makes its widgets do nothing.
    auto* group = top->node->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    Click(kCentre);
    group->blocksRaycasts = true;
    group->interactable = false;
    Click(kCentre);
    EXPECT_EQ(clicks, (std::vector<std::string>{"below", "below", "below"}));
}

TEST_F(UIInput, AClickNeedsPressAndReleaseOnTheSameButtonAndRunsOnTheReleaseFrame) {
    Node* canvas = MakeCanvas();
    Button* a = MakeButton(canvas, "a", {-200, 0}, {200, 200});
    MakeButton(canvas, "b", {200, 0}, {200, 200});

    Press(kCentre + glm::vec2(-200, 0));
    EXPECT_EQ(a->CurrentState(), Selectable::State::Pressed);
    EXPECT_EQ(a->node->GetComponent<UIImage>()->StateTint(), a->pressedColor);
    MoveTo(kCentre + glm::vec2(200, 0));  // off a: no longer shown pressed
    EXPECT_EQ(a->CurrentState(), Selectable::State::Normal);
    Release();
    EXPECT_TRUE(clicks.empty());

    // Down and up in one frame is a click too.
    Input::BeginFrame();
    Input::PointerDown(kCentre + glm::vec2(200, 0));
    Input::PointerUp();
    Frame();
    EXPECT_EQ(clicks, std::vector<std::string>{"b"});

    // The click runs inside the frame of the release, before the late hooks.
    struct Late : Behaviour {
        std::vector<std::string>* clicks;
        size_t seen = 0;
        void OnLateUpdate() override { seen = clicks->size(); }
    };
    auto* late = Node::Create("Late")->AddComponent<Late>();
    late->clicks = &clicks;
    Press(kCentre + glm::vec2(-200, 0));
    EXPECT_EQ(late->seen, 1u);
    Release();
    EXPECT_EQ(late->seen, 2u);
    EXPECT_EQ(a->CurrentState(), Selectable::State::Normal);
}

TEST_F(UIInput, PointerOverUIMeansOverAnActiveRaycastTarget) {
    Node* canvas = MakeCanvas();
    RectTransform* panel = MakeRect(canvas, "panel", {0, 0}, {300, 300});
    auto* image = panel->node->AddComponent<UIImage>();
    RectTransform* label = MakeRect(canvas, "label", {0, 500}, {300, 100});
    label->node->AddComponent<UIImage>()->raycastTarget = false;

    const struct {
        const char* what;
        glm::vec2 at;
        bool over;
    } cases[] = {
        {"inside", kCentre, true},
        {"on the edge", kCentre + glm::vec2(150, 0), true},
        {"just outside", kCentre + glm::vec2(151, 0), false},
        {"over a graphic that is not a target", kCentre + glm::vec2(0, 500), false},
    };
    for (const auto& c : cases) {
        Input::BeginFrame();
        Input::PointerMove(c.at);
        EXPECT_EQ(UI::IsPointerOverUI(), c.over) << c.what;
        EXPECT_FALSE(UI::IsPointerOverUI(0)) << "no touch while the pointer is up";
    }

    Input::PointerDown(kCentre);
    EXPECT_TRUE(UI::IsPointerOverUI(0));
    EXPECT_FALSE(UI::IsPointerOverUI(1));
    EXPECT_FALSE(UI::IsPointerOverUI(-1));
    image->SetEnabled(false);
    EXPECT_FALSE(UI::IsPointerOverUI());
    image->SetEnabled(true);
    panel->node->SetActive(false);
    EXPECT_FALSE(UI::IsPointerOverUI(0));
    panel->node->SetActive(true);
    canvas->SetActive(false);
    EXPECT_FALSE(UI::IsPointerOverUI());
}

TEST_F(UIInput, OnlyTheVisiblePartOfAWidgetTakesThePointer) {
    // A button half off the left edge of the screen, and a masked strip whose buttons reach past
    // its mask and past an inner mask nested in it.
    Node* canvas = MakeCanvas();
    MakeButton(canvas, "edge", {-540, -800}, {200, 200});  // spans x -100 .. 100 on the screen
    RectTransform* view = MakeRect(canvas, "view", {0, 0}, {400, 200});  // x 340 .. 740
    view->node->AddComponent<RectMask>();
    MakeButton(view->node, "wide", {0, 0}, {800, 100});  // x 140 .. 940, y 1210 .. 1310
    RectTransform* inner = MakeRect(view->node, "inner", {-100, 60}, {200, 80});  // x 340 .. 540, y 1280 .. 1360
    inner->node->AddComponent<RectMask>();
    MakeButton(inner->node, "deep", {0, 0}, {400, 400});  // x 240 .. 640, y 1080 .. 1480

    const struct {
        const char* what;
        glm::vec2 at;
        const char* hit;  // nullptr: nothing
    } cases[] = {
        {"the visible part of the edge button", {50, 460}, "edge"},
        {"its part beyond the left edge", {-50, 460}, nullptr},
        {"the screen's left edge itself", {0, 460}, "edge"},
        {"a point not a number", {NAN, 460}, nullptr},
        {"inside the mask", {700, 1260}, "wide"},
        {"the button beyond the mask's right side", {800, 1260}, nullptr},
        {"the button beyond the mask's left side", {200, 1260}, nullptr},
        {"inside both masks", {400, 1300}, "deep"},
        {"inside the inner mask's rectangle above the outer one", {400, 1365}, nullptr},
        {"the deep button inside the outer mask only", {600, 1300}, "wide"},
        {"the deep button outside both masks", {300, 1450}, nullptr},
        {"below the bottom edge", {540, -1}, nullptr},
        {"beyond the right edge", {1081, 1260}, nullptr},
        {"above the top edge", {540, 2521}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Node* hit = UI::Raycast(c.at);
        if (c.hit) {
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->name, c.hit);
        } else {
            EXPECT_EQ(hit, nullptr) << hit->name;
        }
        Input::BeginFrame();
        Input::PointerMove(c.at);
        EXPECT_EQ(UI::IsPointerOverUI(), c.hit != nullptr);
    }

    // A press and release where nothing is seen clicks nothing; on the seen part it clicks.
    Click({-50, 460});
    Click({800, 1260});
    Click({400, 1365});
    EXPECT_TRUE(clicks.empty());
    Click({50, 460});
    Click({400, 1300});
    EXPECT_EQ(clicks, (std::vector<std::string>{"edge", "deep"}));
}

TEST_F(UIInput, ScriptClicksFindTheTopmostActiveNodeByName) {
    Node* canvas = MakeCanvas();
    MakeButton(canvas, "bt_ok", {-100, 0}, {100, 100});
    Button* front = MakeButton(canvas, "bt_ok", {100, 40}, {100, 100});
    auto at = UI::ScreenCenterOf("bt_ok");
    ASSERT_TRUE(at);
    EXPECT_EQ(*at, kCentre + glm::vec2(100, 40));
    front->node->SetActive(false);
    EXPECT_EQ(*UI::ScreenCenterOf("bt_ok"), kCentre + glm::vec2(-100, 0));
    EXPECT_FALSE(UI::ScreenCenterOf("bt_missing"));
}

// ---------------------------------------------------------------- sliders and toggles

TEST_F(UIInput, SliderWholeNumbersRoundHalvesToEven) {
    Node* canvas = MakeCanvas();
    auto* slider = MakeRect(canvas, "slider", {0, 0}, {400, 40})->node->AddComponent<Slider>();
    slider->SetMinValue(-10);
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    const struct {
        float in, out;
    } cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {4.5f, 4}, {5.5f, 6}, {-0.5f, -0.0f}, {-1.5f, -2},
                 {2.4f, 2}, {2.6f, 3}, {99, 10}, {-99, -10}};
    for (const auto& c : cases) {
        slider->SetValueWithoutNotify(7);
        slider->SetValue(c.in);
        EXPECT_EQ(slider->Value(), c.out) << c.in;
        EXPECT_EQ(std::signbit(slider->Value()), std::signbit(c.out)) << c.in;
    }
}

TEST_F(UIInput, SettingASliderInCodeRaisesTheEventWhenTheValueChanges) {
    Node* canvas = MakeCanvas();
    auto* slider = MakeRect(canvas, "slider", {0, 0}, {400, 40})->node->AddComponent<Slider>();
    slider->SetMaxValue(20);
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    slider->SetValue(4.5f);
    slider->SetValue(4.5f);                // unchanged: no event
    slider->SetValueWithoutNotify(8);      // quiet
    slider->SetWholeNumbers(true);         // 8 stays 8: no event
    slider->SetValue(5.5f);                // rounds to 6
    slider->SetMaxValue(3);                // clamps 6 to 3
    slider->SetValue(NAN);                 // ignored
    EXPECT_EQ(seen, (std::vector<float>{4.5f, 6, 3}));
    EXPECT_EQ(slider->Value(), 3);
}

TEST_F(UIInput, DraggingASliderSetsItsValueAndMovesItsHandle) {
    Node* canvas = MakeCanvas();
    RectTransform* rt = MakeRect(canvas, "slider", {0, 0}, {400, 40});
    rt->node->AddComponent<UIImage>();
    RectTransform* area = RectTransform::Require(Node::Create("Handle Slide Area", rt->node));
    area->Stretch();
    RectTransform* handle = MakeRect(area->node, "Handle", {0, 0}, {20, 40});
    auto* slider = rt->node->AddComponent<Slider>();
    slider->handleRect = handle;
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    Press(kCentre + glm::vec2(100, 0));  // three quarters along: 7.5 rounds to 8
    EXPECT_EQ(slider->Value(), 8);
    EXPECT_NEAR(handle->WorldCenter().x, 540 - 200 + 400 * 0.8f, 1e-3);
    MoveTo(kCentre + glm::vec2(-300, 0));  // past the start
    EXPECT_EQ(slider->Value(), 0);
    Release();
    EXPECT_EQ(seen, (std::vector<float>{8, 0}));
}

TEST_F(UIInput, TogglesFlipOnClickAndAGroupKeepsOneOn) {
    Node* canvas = MakeCanvas();
    auto* group = MakeRect(canvas, "group", {0, 0}, {1000, 1000})->node->AddComponent<ToggleGroup>();
    Toggle* toggles[3];
    std::vector<std::pair<int, bool>> seen;
    for (int i = 0; i < 3; ++i) {
        RectTransform* rt = MakeRect(group->node, "toggle" + std::to_string(i), {i * 200.0f - 200, 0}, {100, 100});
        rt->node->AddComponent<UIImage>();
        RectTransform* check = MakeRect(rt->node, "checkmark", {0, 0}, {50, 50});
        toggles[i] = rt->node->AddComponent<Toggle>();
        toggles[i]->graphic = check->node->AddComponent<UIImage>();
        toggles[i]->onValueChanged.AddListener([&seen, i](bool on) { seen.emplace_back(i, on); });
    }
    toggles[0]->SetIsOn(true);  // alone: nothing else changes
    Frame();
    EXPECT_EQ(toggles[0]->graphic->StateAlpha(), 1.0f);
    EXPECT_EQ(toggles[1]->graphic->StateAlpha(), 0.0f);
    toggles[0]->SetIsOn(true);  // unchanged: no event
    for (int i = 0; i < 3; ++i) toggles[i]->SetGroup(group);
    Click(kCentre + glm::vec2(200, 0));  // toggle 2 on, toggle 0 off
    Click(kCentre + glm::vec2(200, 0));  // the last one on cannot be switched off
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}, {2, true}}));
    EXPECT_TRUE(toggles[2]->IsOn());

    group->allowSwitchOff = true;
    Click(kCentre + glm::vec2(200, 0));
    EXPECT_FALSE(group->AnyTogglesOn());
    toggles[1]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(seen.size(), 4u);
}

// ---------------------------------------------------------------- scroll views

class ScrollView : public UIInput {
protected:
    // A 400 x 200 view at the canvas centre, holding a 1200 x 200 strip of six buttons.
    void SetUp() override {
        UIInput::SetUp();
        Node* canvas = MakeCanvas();
        RectTransform* viewRt = MakeRect(canvas, "view", {0, 0}, {400, 200});
        viewRt->node->AddComponent<UIImage>();
        viewRt->node->AddComponent<RectMask>();
        content = RectTransform::Require(Node::Create("content", viewRt->node));
        content->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {1200, 200});
        for (int i = 0; i < 6; ++i) {
            Button* b = MakeButton(content->node, "bt" + std::to_string(i), {0, 0}, {200, 200});
            b->GetRectTransform()->Set({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {i * 200.0f, 0}, {200, 200});
        }
        scroll = viewRt->node->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->vertical = false;
    }
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    const glm::vec2 firstButton = kCentre + glm::vec2(-100, 0);  // bt0 spans the view's left half
};

TEST_F(ScrollView, ADragFromAButtonScrollsAndDoesNotClick) {
    Press(firstButton);
    MoveTo(firstButton + glm::vec2(-4, 0));  // under the threshold: still a press
    EXPECT_FALSE(scroll->IsDragging());
    EXPECT_EQ(content->AnchoredPosition().x, 0);
    MoveTo(firstButton + glm::vec2(-60, 0));
    EXPECT_TRUE(scroll->IsDragging());
    EXPECT_EQ(content->AnchoredPosition().x, -60);
    EXPECT_NE(content->node->GetChild(0)->GetComponent<Button>()->CurrentState(), Selectable::State::Pressed);
    Release();
    EXPECT_TRUE(clicks.empty());

    // A short wobble is still a click.
    scroll->StopMovement();
    Press(firstButton + glm::vec2(100, 0));
    MoveTo(firstButton + glm::vec2(106, 0));
    Release();
    EXPECT_EQ(clicks, std::vector<std::string>{"bt1"});
}

TEST_F(ScrollView, ItGlidesAfterAFlingAndStopsOrSpringsBackAtTheEnds) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Press(firstButton);
    for (int i = 1; i <= 4; ++i) MoveTo(firstButton + glm::vec2(-40.0f * i, 0));
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -160);  // following the pointer
    EXPECT_LT(scroll->velocity.x, -1000);  // 40 units a frame at 90 frames a second, give or take
    Release();
    const float released = content->AnchoredPosition().x;
    Frames(10);
    EXPECT_LT(content->AnchoredPosition().x, released);  // still going after the release
    Frames(600);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -800);  // stopped at the far end (1200 - 400)
    EXPECT_EQ(scroll->velocity.x, 0);
    EXPECT_NEAR(scroll->NormalizedPosition().x, 1, 1e-5);

    // Elastic: pulled past the start it shows less than the pull, and springs back.
    scroll->movementType = ScrollRect::MovementType::Elastic;
    scroll->SetNormalizedPosition({0, 0});
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, 0);
    Press(firstButton);
    MoveTo(firstButton + glm::vec2(100, 0));
    const float pulled = content->AnchoredPosition().x;
    EXPECT_GT(pulled, 0);
    EXPECT_LT(pulled, 100);
    Release();
    Frames(120);
    EXPECT_NEAR(content->AnchoredPosition().x, 0, 0.5f);
    EXPECT_TRUE(clicks.empty());
}
