/*
 * Sets the save and image paths under the data folder, leaving {0} unfilled.
 */
#include "shell/general_variables.h"

#include "engine/data/files.h"

GeneralVariables::GeneralVariables(GameMgr* gameMgr)
    : gameMgr(gameMgr),
      Path_SaveData(engine::Files::DataDir() + "/DataQuarn/Slot{0}"),
      Path_SaveImage(engine::Files::DataDir() + "/DataQuarn/ImageSlot{0}") {}
