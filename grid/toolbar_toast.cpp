/*
 * Turns the time spent in the animator's "show" state into the canvas group's opacity, and
 * switches the node off when the state's closing event arrives.
 */
#include "grid/toolbar_toast.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas_group.h"

void ToolbarToast::SetUpAnimator(engine::Animator& animator) {
    animator.useRealTime = true;
    animator.AddState("show", kShowSeconds, false);
    animator.AddEvent("show", 1.0f, "AutoDisable");
}

float ToolbarToast::AlphaAt(float seconds) {
    const float in = seconds / kFadeInSeconds;
    const float out = (kShowSeconds - seconds) / kFadeOutSeconds;
    // The lower ramp wins: 0.075 s gives 0.5 fading in, and 1.425 s gives 0.5 fading out.
    return std::clamp(std::min(in, out), 0.0f, 1.0f);
}

void ToolbarToast::OnUpdate() {
    if (!animator) animator = node->GetComponent<engine::Animator>();
    if (!group) group = node->GetComponent<engine::CanvasGroup>();
    if (animator && group) group->alpha = AlphaAt(animator->StateTime());
}

void ToolbarToast::OnMessage(std::string_view operation) {
    if (operation == "AutoDisable") node->SetActive(false);
}
