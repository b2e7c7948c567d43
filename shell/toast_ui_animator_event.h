#pragma once
// Answers the animation event "AutoDisable" of a toast's animation: switches its own object off.
// A toast shown through the pool goes back to it, so the next toast reuses the same object.

#include <string_view>

#include "engine/scene/component.h"

namespace engine {
class Node;
}

class ToastUIAnimatorEvent : public engine::Behaviour {
public:
    static constexpr std::string_view kAutoDisable = "AutoDisable";

    void AutoDisable();
    void OnMessage(std::string_view operation) override;

    // Switches `toast` off: retired to its pool when it came from one, else deactivated.
    static void Disable(engine::Node* toast);
};
