#pragma once
// Toggles that exclude each other: switching one on switches the others off.

#include <vector>

#include "engine/ui/ui_behaviour.h"

namespace engine {

class Toggle;

class ToggleGroup : public UIBehaviour {
public:
    // False: the last toggle that is on cannot be switched off.
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    // Switches every member off (even when switching off is not allowed), raising their events.
    void SetAllTogglesOff(bool notify = true);
    // The members that are active, in the order they joined.
    const std::vector<Toggle*>& Toggles() const { return toggles; }

private:
    friend class Toggle;
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    void NotifyToggleOn(Toggle* on, bool notify);

    std::vector<Toggle*> toggles;
};

}  // namespace engine
