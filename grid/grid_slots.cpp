// Save slots of the grid: the two files of a slot and their thumbnails.

#include "engine/gfx/sprite.h"
#include "grid/grid_mgr.h"

bool GridMgr::SaveStatus(int) { return false; }
bool GridMgr::LoadStatus(int) { return false; }
std::shared_ptr<engine::Sprite> GridMgr::LoadSpriteSave(int) const { return nullptr; }
std::shared_ptr<engine::Sprite> GridMgr::GetCurrentSpriteMatrix() const { return nullptr; }
bool GridMgr::IsSlotTaken(int) { return false; }
