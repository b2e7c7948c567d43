#pragma once
// The numbered save slots of the falling-sand grid, as the save and load popups see them. The
// grid lives beside the shell, so it installs its own slots here at start-up; until it does, every
// slot is empty and nothing saves or loads.
//
//   if (SaveSlots* slots = SaveSlots::Current(); slots && slots->IsSlotTaken(2)) slots->LoadStatus(2);

#include <memory>

namespace engine {
struct Sprite;
}

class SaveSlots {
public:
    virtual ~SaveSlots() = default;

    // Writes both files of the slot, then raises GameEvents::onSaveToSlot(_slot). False when the
    // slot could not be written (the old slot stays whole, no event).
    virtual bool SaveStatus(int _slot) = 0;
    // Replaces the grid by the slot's grid file; false (the grid untouched) when it cannot be read.
    virtual bool LoadStatus(int _slot) = 0;
    // The slot's thumbnail, or nullptr when it has none or it cannot be read.
    virtual std::shared_ptr<engine::Sprite> LoadSpriteSave(int _slot) = 0;
    // The grid's picture as it stands, or nullptr without a grid.
    virtual std::shared_ptr<engine::Sprite> GetCurrentSpriteMatrix() = 0;
    // True when the slot holds a save.
    virtual bool IsSlotTaken(int _slot) = 0;

    // The installed slots, or nullptr. Install(nullptr) takes them away; the caller keeps ownership.
    static SaveSlots* Current();
    static void Install(SaveSlots* slots);
};
