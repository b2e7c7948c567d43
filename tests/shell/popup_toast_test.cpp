// The element toast: its text, its fade in and out on the template's "show" state, and the
// animation event at the end of "show" that switches it off, also while the game is paused.

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/scene/node.h"
#include "engine/scene/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_text.h"
#include "shell/enums.h"
#include "shell/game_config.h"
#include "shell/popup_mgr.h"
#include "shell/popup_toast_element.h"
#include "shell/toast_ui_animator_event.h"
#include "started_game_fixture.h"

using engine::Node;

namespace {

class PopupToastTest : public StartedGameTest {
protected:
    PopupToastElement* Show() {
        Node* n = root->popupMgr->ShowPopup(PopupName::PopupToastElement, CanvasType::CanvasPopupGeneral);
        return n ? n->GetComponent<PopupToastElement>() : nullptr;
    }
    static float Alpha(const PopupToastElement* toast) { return toast->node->GetComponent<engine::CanvasGroup>()->alpha; }
};

TEST_F(PopupToastTest, TheTemplateHasItsPartsAndTakesNoTaps) {
    PopupToastElement* toast = Show();
    ASSERT_NE(toast, nullptr);
    ASSERT_NE(toast->textContent, nullptr);
    EXPECT_EQ(toast->textContent->node->name, "txt_content");
    ASSERT_EQ(toast->m_animator, toast->node->GetComponent<engine::Animator>());
    EXPECT_NE(toast->node->GetComponent<ToastUIAnimatorEvent>(), nullptr);
    EXPECT_FALSE(toast->node->GetComponent<engine::CanvasGroup>()->blocksRaycasts);
    EXPECT_EQ(toast->node->Parent(), root->popupMgr->trCanvasPopupGeneral);
}

TEST_F(PopupToastTest, SetContentPlaysShowFromTheStartAndSetsTheText) {
    PopupToastElement* toast = Show();
    ASSERT_NE(toast, nullptr);
    Frames(45);  // half a second into the state the template starts in
    ASSERT_GT(toast->m_animator->StateTime(), 0.4f);

    toast->SetContent("Limit Element");
    EXPECT_EQ(toast->textContent->text, "Limit Element");
    EXPECT_TRUE(toast->m_animator->IsInState("show"));
    EXPECT_EQ(toast->m_animator->StateTime(), 0.0f);
    EXPECT_EQ(Alpha(toast), 0.0f);

    // Fades in over the first 15 % of 1.5 s, holds, fades out over the last 25 %.
    struct Step {
        int frames;  // more frames of 1/90 s
        float alpha;
    };
    const Step steps[] = {{9, 0.1f / 0.225f}, {18, 1.0f}, {63, 1.0f}, {27, 1.0f - 0.175f / 0.375f}};
    int total = 0;
    for (const Step& s : steps) {
        Frames(s.frames);
        total += s.frames;
        EXPECT_NEAR(Alpha(toast), s.alpha, 1e-3f) << "after " << total << " frames";
        EXPECT_TRUE(toast->node->ActiveSelf());
    }
}

TEST_F(PopupToastTest, TheEndOfShowSwitchesTheToastOffEvenWhilePausedAndItComesBackFromThePool) {
    PopupToastElement* toast = Show();
    ASSERT_NE(toast, nullptr);
    toast->SetContent("Sand");
    engine::Time::SetTimeScale(0);  // the game is paused: the toast runs in real time
    const int lastFrame = static_cast<int>(GameConfig::TIME_HIDE_POPUP_TEXT * 90);  // 135
    Frames(lastFrame - 1);
    EXPECT_TRUE(toast->node->ActiveSelf());
    EXPECT_GT(Alpha(toast), 0.0f);
    Frame();
    EXPECT_FALSE(toast->node->ActiveSelf());
    EXPECT_EQ(Alpha(toast), 0.0f);
    engine::Time::SetTimeScale(1);

    // The next toast reuses the switched-off instance and starts over.
    PopupToastElement* again = Show();
    ASSERT_EQ(again, toast);
    again->SetContent("Water");
    Frames(lastFrame - 1);
    EXPECT_TRUE(again->node->ActiveSelf());
    EXPECT_EQ(again->textContent->text, "Water");
    Frame();
    EXPECT_FALSE(again->node->ActiveSelf());
}

TEST_F(PopupToastTest, AutoDisableAnswersOnlyItsOwnEvent) {
    PopupToastElement* toast = Show();
    ASSERT_NE(toast, nullptr);
    auto* relay = toast->node->GetComponent<ToastUIAnimatorEvent>();
    relay->OnMessage("SpawnBullets");
    EXPECT_TRUE(toast->node->ActiveSelf());
    relay->OnMessage("AutoDisable");
    EXPECT_FALSE(toast->node->ActiveSelf());

    PopupToastElement* again = Show();
    ASSERT_EQ(again, toast);
    again->AutoDisable();
    EXPECT_FALSE(again->node->ActiveSelf());
}

}  // namespace
