/*
 * Passes the delay settings as they stand at activation to a coroutine that waits, then switches
 * the node off.
 */
#include "shell/auto_disable.h"

#include "engine/scene/node.h"
#include "engine/scene/routine.h"

void AutoDisable::OnActivate() { StartRoutine(ieDisable(timeDelay, ignoreTimescale)); }

engine::Routine AutoDisable::ieDisable(float seconds, bool realTime) {
    if (realTime)
        co_await engine::WaitRealSeconds{seconds};
    else
        co_await engine::WaitSeconds{seconds};
    node->SetActive(false);
}
