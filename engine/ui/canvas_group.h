#pragma once
// Settings for a whole subtree of the UI: its opacity, whether its widgets react, whether it
// takes the pointer at all. Groups nest: alphas multiply, and any group that says no wins.

#include "engine/ui/ui_behaviour.h"

namespace engine {

class CanvasGroup : public UIBehaviour {
public:
    CanvasGroup() { uiKinds = kGroup; }

    float alpha = 1.0f;
    bool interactable = true;
    // False: nothing in the subtree is hit by the pointer (things behind it are).
    bool blocksRaycasts = true;
};

}  // namespace engine
