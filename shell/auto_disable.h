#pragma once
// Switches its own object off a while after each activation (an overlay that shows for a moment).
//
//   node->AddComponent<AutoDisable>()->timeDelay = 0.6f;   // off 0.6 s of game time after each showing
//
// The wait counts game time (it stands still at time scale 0) unless ignoreTimescale is set; it
// starts afresh at every activation, and an object switched off early by someone else stops it.

#include "engine/scene/component.h"

class AutoDisable : public engine::Behaviour {
public:
    float timeDelay = 1.0f;
    bool ignoreTimescale = false;

    void OnActivate() override;

private:
    engine::Routine ieDisable(float seconds, bool realTime);
};
