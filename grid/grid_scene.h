#pragma once
// The grid's part of the main scene (the manager, the quad that shows the grid, the play-area
// boundary) and its templates (the sprites that ride on bomb, meteor and nuclear-bomb cells).

namespace engine {
class Node;
}
class GridMgr;

// The reference canvas is matched on height: one canvas unit is screen height / 2520 pixels.
inline constexpr float kReferenceCanvasHeight = 2520.0f;
// The play area's default bottom margin in canvas units: the 359 of the toolbar plus the 5 of the
// bar under it with no banner shown. The top of the play area is the top of the screen.
inline constexpr float kDefaultPlayAreaBottom = 364.0f;

// Registers the grid's templates, adds its part to the main scene and registers the mode's entry
// and leave (GridMgr::EnterGame, GridMgr::BackToHome) with the shell. Safe to call again.
void RegisterGridContent();

// Places the boundary's children for the current screen size: the play area fills the screen
// except for a bottom margin of `alignBottom` canvas units. Child 0 is the area's centre, 1 its
// left edge, 2 its right edge, 3 its top edge, 4 its bottom edge; world positions are screen
// pixels from the bottom-left. Missing children are made.
void LayoutGridBoundary(engine::Node* boundary, float alignBottom = kDefaultPlayAreaBottom);

// Builds the grid's scene objects: the boundary "Boundary" under `canvasGameplay`, the quad
// "GridQuad" under `quarnObject` and the root "GridMgr" with its manager, wired together.
GridMgr* BuildGridScene(engine::Node* quarnObject, engine::Node* canvasGameplay);
