#pragma once
// The grid manager's save slots handed to the shell's save and load popups.

// Installs the slots (once; safe to call again). They work on GridMgr::instance: without a grid
// nothing saves or loads and no slot has a picture of the live grid.
void InstallGridSaveSlots();
