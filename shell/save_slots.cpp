/*
 * Holds the installed slots as a plain pointer, null at first.
 */
#include "shell/save_slots.h"

namespace {
SaveSlots* installed = nullptr;
}

SaveSlots* SaveSlots::Current() { return installed; }

void SaveSlots::Install(SaveSlots* slots) { installed = slots; }
