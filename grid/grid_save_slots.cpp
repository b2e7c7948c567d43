/*
 * Forwards the shell's save-slot calls to whichever grid manager exists at the moment of each
 * call, answering false or null when there is none.
 */
#include "grid/grid_save_slots.h"

#include "engine/gfx/sprite.h"
#include "grid/grid_mgr.h"
#include "shell/save_slots.h"

namespace {

class GridSaveSlots final : public SaveSlots {
public:
    bool SaveStatus(int _slot) override { return GridMgr::instance && GridMgr::instance->SaveStatus(_slot); }
    bool LoadStatus(int _slot) override { return GridMgr::instance && GridMgr::instance->LoadStatus(_slot); }
    std::shared_ptr<engine::Sprite> LoadSpriteSave(int _slot) override {
        return GridMgr::instance ? GridMgr::instance->LoadSpriteSave(_slot) : nullptr;
    }
    std::shared_ptr<engine::Sprite> GetCurrentSpriteMatrix() override {
        return GridMgr::instance ? GridMgr::instance->GetCurrentSpriteMatrix() : nullptr;
    }
    // Static and answered from the disk, so it needs no live grid.
    bool IsSlotTaken(int _slot) override { return GridMgr::IsSlotTaken(_slot); }
};

}  // namespace

void InstallGridSaveSlots() {
    // Static storage keeps the address given to Install valid after this function returns.
    static GridSaveSlots slots;
    SaveSlots::Install(&slots);
}
