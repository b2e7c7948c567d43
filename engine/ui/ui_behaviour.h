#pragma once
// The base of the UI's components: each lives on a node with a RectTransform (added when missing).

#include "engine/scene/component.h"

namespace engine {

class RectTransform;

class UIBehaviour : public Behaviour {
public:
    RectTransform* GetRectTransform() const { return rectTransform; }
    void OnAttach() override;

protected:
    // What the UI's tree walk looks for, so that it casts once per component.
    enum Kind : unsigned { kGraphic = 1, kMask = 2, kSelectable = 4, kGroup = 8 };
    unsigned uiKinds = 0;
    RectTransform* rectTransform = nullptr;

    friend struct UIWalker;
};

}  // namespace engine
