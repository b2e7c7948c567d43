#pragma once
// The toolbar's toast line: its animator's "show" state fades it in, holds it and fades it out,
// and an animation event at the state's end switches it off ("AutoDisable").

#include <string_view>

#include "engine/scene/component.h"

namespace engine {
class Animator;
class CanvasGroup;
}  // namespace engine

class ToolbarToast : public engine::Behaviour {
public:
    static constexpr float kShowSeconds = 1.6f;
    static constexpr float kFadeInSeconds = 0.15f;
    static constexpr float kFadeOutSeconds = 0.35f;

    // Adds the animator's "show" state (in real time, so toasts also fade while the game is paused).
    static void SetUpAnimator(engine::Animator& animator);
    // The toast's opacity `seconds` into the "show" state.
    static float AlphaAt(float seconds);

    void OnUpdate() override;
    void OnMessage(std::string_view operation) override;

private:
    engine::Animator* animator = nullptr;
    engine::CanvasGroup* group = nullptr;
};
