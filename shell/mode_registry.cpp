/*
 * Keeps one table of callbacks by mode. Entering or leaving a mode that is unregistered, or whose
 * callback is empty, does nothing.
 */
#include "shell/mode_registry.h"

#include <map>

namespace {
std::map<GameMode, ModeRegistry::Mode>& Modes() {
    // Created on first use, whichever operation comes first.
    static std::map<GameMode, ModeRegistry::Mode> modes;
    return modes;
}
}  // namespace

// Registering a mode again replaces both its callbacks.
void ModeRegistry::Register(GameMode mode, Mode operations) { Modes()[mode] = std::move(operations); }

void ModeRegistry::Enter(GameMode mode) {
    auto it = Modes().find(mode);
    if (it != Modes().end() && it->second.enter) it->second.enter();
}

void ModeRegistry::Leave(GameMode mode) {
    auto it = Modes().find(mode);
    if (it != Modes().end() && it->second.leave) it->second.leave();
}

void ModeRegistry::Clear() { Modes().clear(); }
