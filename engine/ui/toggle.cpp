/*
 * Keeps a toggle's on/off state and enforces the exclusion between the toggles of a group. A
 * change enters through Toggle::Set, which asks the group whether it may stand, and the group
 * answers by calling back into Set on the other members. Active toggles register themselves with
 * their group and leave it when deactivated, so the group's rules consider just the registered
 * ones.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/ui/toggle_group.h"

namespace engine {

// ---- Toggle

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
    const bool old = isOn;
    if (old == value) return;
    // Stored before the group is asked, so that AnyTogglesOn already counts the new state. When
    // the last lit toggle is switched off and that is not allowed, isOn goes back to true, equals
    // old, and no event is raised.
    isOn = value;
    ToggleGroup* g = group.Get();
    if (g && IsActiveAndEnabled()) {
        if (isOn || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn = true;
            g->NotifyToggleOn(this, notify);
        }
    }
    ShowState();
    if (notify && isOn != old) onValueChanged.Invoke(isOn);
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    ToggleGroup* old = group.Get();
    if (old == newGroup) return;
    if (old) old->Unregister(this);
    group = newGroup;
    if (newGroup && IsActiveAndEnabled()) {
        newGroup->Register(this);
        if (isOn) newGroup->NotifyToggleOn(this, true);
    }
}

void Toggle::ShowState() {
    if (Graphic* g = graphic.Get()) g->SetStateAlpha(isOn ? 1.0f : 0.0f);
}

void Toggle::UpdateVisual() {
    Selectable::UpdateVisual();
    ShowState();
}

void Toggle::OnPointerClick(PointerEvent&) {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::OnActivate() {
    Selectable::OnActivate();
    if (ToggleGroup* g = group.Get()) g->Register(this);
    ShowState();
}

void Toggle::OnDeactivate() {
    if (ToggleGroup* g = group.Get()) g->Unregister(this);
    Selectable::OnDeactivate();
}

// ---- ToggleGroup

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles.begin(), toggles.end(), [](const Toggle* t) { return t->IsOn(); });
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allowed = allowSwitchOff;
    // Lifted for the loop, as Set would otherwise turn the last member back on.
    allowSwitchOff = true;
    const std::vector<Toggle*> members = toggles;  // events may change the group
    for (Toggle* t : members) {
        if (notify)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = allowed;
}

void ToggleGroup::Register(Toggle* toggle) {
    if (std::find(toggles.begin(), toggles.end(), toggle) == toggles.end()) toggles.push_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) { std::erase(toggles, toggle); }

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    // Listeners may change the membership, so the loop runs over a copy and skips toggles that
    // have since left the live list.
    const std::vector<Toggle*> members = toggles;
    for (Toggle* t : members) {
        if (t == on || std::find(toggles.begin(), toggles.end(), t) == toggles.end()) continue;
        if (notify)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

}  // namespace engine
