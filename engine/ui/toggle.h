#pragma once
// A switch: a click flips it; its checkmark graphic shows while it is on. In a toggle group at
// most one is on (exactly one unless the group allows switching all off).
//
// Setting the state in code raises onValueChanged when the state changes, as a click does;
// SetIsOnWithoutNotify changes it quietly.

#include "engine/scene/node.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler {
public:
    UIEvent<bool> onValueChanged;
    // Shown (state alpha 1) while on, hidden (state alpha 0) while off.
    CompRef<Graphic> graphic;

    bool IsOn() const { return isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    ToggleGroup* Group() const { return group.Get(); }
    // nullptr leaves the group. Joining while on switches the group's other toggles off.
    void SetGroup(ToggleGroup* newGroup);

    // Shows the state on the checkmark (after `graphic` was set, say); the UI does it every frame.
    void ShowState();
    void UpdateVisual() override;

    void OnPointerClick(PointerEvent& event) override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void Set(bool value, bool notify);

    bool isOn = false;
    CompRef<ToggleGroup> group;
};

}  // namespace engine
