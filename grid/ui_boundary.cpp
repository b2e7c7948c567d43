/*
 * Hands the bottom margin on to the grid's own boundary layout.
 */
#include "grid/ui_boundary.h"

#include "grid/grid_scene.h"

void UIBoundary::ResizeBoundary(float alignBottom) { LayoutGridBoundary(node, alignBottom); }
