// Tweens of UI values: fill amounts, colours and anchored positions.

#include <gtest/gtest.h>

#include "engine/anim/tween.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_tweens.h"
#include "tests/engine/ui/ui_test_fixture.h"

using namespace engine;

// Runs tweens on one image with frames of 1/90 second, so a frame count gives an exact time to
// check values against. Each tween is started through UITween and advanced by Frames().
class UITweens : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        image = MakeRect(MakeCanvas(), "img_overlay", {0, 0}, {100, 100})->node->AddComponent<UIImage>();
    }
    void TearDown() override {
        // Tweens are ended before the base teardown, while their image is still there.
        Tween::KillAll();
        UITest::TearDown();
    }
    UIImage* image = nullptr;
};

TEST_F(UITweens, FillAmountRunsDownAndStopsWhenKilledOrItsNodeGoes) {
    image->SetFillAmount(1);
    UITween::FillAmount(image, 0, 1).SetEase(Ease::Linear);
    Frames(45, 1.0f / 90);
    // 45 frames are half a second, so a linear run from 1 to 0 is halfway.
    EXPECT_NEAR(image->FillAmount(), 0.5f, 0.02f);
    EXPECT_EQ(Tween::KillTarget(image), 1);
    Frames(10, 1.0f / 90);
    // Still running, it would be near 0.39 by now.
    EXPECT_NEAR(image->FillAmount(), 0.5f, 0.02f);

    UITween::FillAmount(image, 1, 1).SetEase(Ease::Linear);
    Frames(10, 1.0f / 90);
    const float before = image->FillAmount();
    image->node->SetActive(false);
    Frames(10, 1.0f / 90);
    image->node->SetActive(true);
    Frames(10, 1.0f / 90);
    // Deactivating the node ends the tween rather than pausing it, so nothing resumes.
    EXPECT_EQ(image->FillAmount(), before);
    EXPECT_EQ(Tween::CountActive(image), 0);
}

TEST_F(UITweens, ColourFadeAndAnchoredPositionReachTheirGoals) {
    image->color = Color::White();
    UITween::Fade(image, 0, 0.5f);
    RectTransform* rt = image->GetRectTransform();
    UITween::AnchorPos(rt, {300, -40}, 0.5f).SetEase(Ease::Linear).SetRealTime();
    Time::SetTimeScale(0);  // the real-time slide goes on, the game-time fade waits
    Frames(60, 1.0f / 90);
    // Time stopped before the first frame, so alpha is still exactly 1.
    EXPECT_EQ(image->color.a, 1.0f);
    EXPECT_EQ(rt->AnchoredPosition(), glm::vec2(300, -40));
    Time::SetTimeScale(1);
    Frames(60, 1.0f / 90);
    EXPECT_EQ(image->color, Color(1, 1, 1, 0));
}
