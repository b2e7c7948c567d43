#pragma once
// The falling-sand grid's manager: owns the cells, the palettes, the neighbour tables, the grid
// texture and the 30 sprite slots of bombs, meteors and nuclear bombs. It sizes the grid from the
// play-area boundary, steps it and copies its colours into the texture once per frame (after all
// per-frame hooks), and offers the operations through which everything else changes a cell.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/jobs/jobs.h"
#include "engine/scene/node.h"
#include "engine/scene/routine.h"
#include "grid/sim/apply_color_job.h"
#include "grid/sim/band_step.h"
#include "grid/sim/base_element.h"
#include "grid/sim/grid_cells.h"
#include "grid/sim/model_matrix_tile.h"
#include "grid/sim/rgba32.h"
#include "grid/sim/tranformation_tile_job.h"
#include "shell/enums.h"

namespace engine {
class Prefab;
class QuadRenderer;
struct Sprite;
class Texture2D;
}  // namespace engine

class GameEvents;

class GridMgr : public engine::Behaviour {
public:
    // Tests: how many steps have run on several threads.
    int StepsOnThreads() const;
    using BaseElement = ::BaseElement;
    using TranformationTileJob = ::TranformationTileJob;
    using ApplyColor32TileJob = ::ApplyColor32TileJob;
    using ModelMatrixTile = ::ModelMatrixTile;

    // Number of sprite slots (a bomb, meteor or nuclear-bomb cell keeps its slot in para1).
    static constexpr int kMaxObjectScreenLayer = TranformationTileJob::kSpriteSlotCount;
    // Neither side of the grid grows beyond this many cells, whatever the boundary says.
    static constexpr int kMaxGridSide = 2048;

    GridMgr();
    ~GridMgr() override;

    static GridMgr* instance;

    // ---- set by the scene
    // The quad that shows the grid texture; its first child marks the centre of cell (0, 0).
    engine::QuadRenderer* targetRender = nullptr;
    // The play-area boundary: child 0 = where the quad goes, 1 = left edge, 2 = right edge,
    // 3 = top edge, 4 = bottom edge; world positions are screen pixels (origin bottom-left).
    engine::Node* trContainBonndary = nullptr;

    // ---- state
    std::shared_ptr<engine::Texture2D> mainTexture2D;  // grid_width x grid_height, pixel i = cell i
    std::int32_t grid_width = 0;
    std::int32_t grid_height = 0;
    std::int32_t maxTile = 0;
    float angleGyroGravity = 0;  // not used
    bool _isPause = false;
    bool _isPumpOn = false;
    ElementType elementSelected = ElementType::air;
    GravityDirection currentGravity = GravityDirection::Down;
    GridCells cells;  // maxTile cells, (x, y) at x + y * grid_width
    std::map<ElementType, std::vector<RGBA32>> dictColorElements;
    // The palettes the simulation step reads.
    std::vector<RGBA32> Color32ElementAir, Color32ElementWater, Color32ElementFire, Color32ElementVapor,
        Color32ElementDiamond, Color32ElementWood, Color32ElementAsh, Color32ElementBrick, Color32ElementAcid,
        Color32ElementSand, Color32ElementIce, Color32ElementSnow, Color32ElementSpark, Color32ElementSoil,
        Color32Grass, Color32Flower, Color32Lava, Color32Thunder, Color32Petrol, Color32Methane, Color32Gunpowder,
        Color32FireworkPowder, Color32Firework, Color32Neon, Color32Liana, Color32NaOH, Color32Lotus,
        Color32LotusLeaf, Color32SproutLotus, Color32Nitrogen, Color32Glass, Color32MeltingGlass, Color32Flame;
    std::vector<std::int32_t> shuffleindexs;  // a permutation of 0 .. maxTile - 1
    RGBA32* textureColors = nullptr;          // the texture's own pixel memory
    std::map<GravityDirection, std::array<glm::ivec2, 8>> dictTileNearby;
    std::int32_t brushSize = 3;
    std::int32_t eraserSize = 5;
    glm::vec2 rootPos{0.0f};  // world position of the centre of cell (0, 0)
    float sizeTile = 0.02f;
    std::int32_t tileDensity = 50;
    engine::JobHandle handleJobTransformTile, handleJobApplyColor, handleJobCalTemperature;
    std::int32_t rdValueCache = 0;
    std::array<glm::ivec2, 8> arrayIndexAroundTiles = kIndexAroundTiles;
    std::array<glm::ivec2, 8> indexAroundTiles{};
    std::map<ElementType, engine::Prefab*> dictPrefabElements;
    std::array<engine::NodeRef, kMaxObjectScreenLayer> listBombObjects;
    std::array<bool, kMaxObjectScreenLayer> indexObjectScreens{};
    std::array<std::int32_t, kMaxObjectScreenLayer> posXobjects{};
    std::array<std::int32_t, kMaxObjectScreenLayer> posYobjects{};
    std::int32_t maxObjectScreenLayer = kMaxObjectScreenLayer;
    bool isMouseDown = false;
    bool isMouseEnter = false;
    bool isMouseUp = false;
    glm::vec2 fakeMousePos{0.0f};
    engine::RoutineHandle corouAutoplay = 0;

    // ---- hooks
    void OnCreate() override;
    void OnStart() override;
    // The frame: the step unless paused, sprite upkeep, then the colour copy and upload.
    void OnLateUpdate() override;
    void OnDestroyed() override;

    // ---- mode
    void EnterGame();
    void BackToHome();

    // ---- tools (grid_tools.cpp)
    // One tool at a time changes the grid: a routine of this manager that runs once per frame
    // while it is current. Choosing another element or the eraser stops it and starts the next.
    enum class Tool {
        None,
        LooseBrush,  // paints loose matter into gas cells (a few cells per stamp, by chance)
        SolidBrush,  // overwrites every cell of its square: solids and pumps
        Eraser,
        // The placers set one cell at a time.
        ThunderPointPlacer,
        SeedPlacer,
        GrenadePlacer,
        BombPlacer,
        MeteorPlacer,
        NuclearBombPlacer,
    };
    struct ToolChoice {
        Tool tool = Tool::None;
        ElementType element = ElementType::air;  // what the tool paints or places
        bool operator==(const ToolChoice&) const = default;
    };
    // The tool that choosing the element starts, with the manager's pump switch off or on.
    // Elements that are not in the toolbar get none.
    static ToolChoice ToolFor(ElementType _elementType, bool pumpOn);
    // The pump of one of the 14 pumpable elements; air for every other element.
    static ElementType PumpOf(ElementType _elementType);
    static bool IsPumpable(ElementType _elementType) { return PumpOf(_elementType) != ElementType::air; }

    // Reports the element's name as an analytics event, records it in elementSelected, stops the
    // running tool and starts the element's tool (ToolFor with _isPumpOn), or none.
    void SelectElement(ElementType _elementType);
    // With a pumpable element chosen: stops the running tool and starts the solid brush with its
    // pump. Otherwise nothing changes and the current tool keeps running.
    void SwitchPumpElement();
    // Stops the running tool and starts the eraser.
    void Eraser();
    // The tool whose routine runs now; None when none does (nothing chosen yet, air, or the
    // routines stopped by someone else).
    ToolChoice RunningTool() const;
    engine::RoutineHandle toolRoutine = 0;  // the routine of the last tool started

    // The tool routines: they never end by themselves.
    engine::Routine ieSpawnOther(ElementType elementType);     // loose brush
    engine::Routine ieSpawnPlatform(ElementType elementType);  // solid brush
    engine::Routine ieEraser();
    // The placers. Seeds and grenades try once per pace; bombs, meteors and nuclear bombs try every
    // frame and, after a placement, rest their pace and one frame; thunder points go down every
    // frame the pointer is pressed.
    engine::Routine ieSpawnSeed(ElementType elementType);
    engine::Routine ieSpawnGrenade();
    engine::Routine ieSpawnBomb();
    engine::Routine ieSpawnMeteor();
    engine::Routine ieSpawnNuclearBomb();
    engine::Routine ieSpawnThunderPoint();
    // Placer paces, in game seconds.
    static constexpr float kSeedPace = 0.1f;
    static constexpr float kGrenadePace = 0.28f;
    static constexpr float kBombPace = 0.5f;
    static constexpr float kMeteorPace = 0.3f;
    static constexpr float kNuclearBombPace = 1.5f;

    // ---- placers (what the placer routines do each step)
    // The pointer a placer acts on: held (the real button held and no popup over the grid, or the
    // synthetic isMouseEnter) or, with pressOnly, pressed (the real button went down this frame, or
    // the synthetic isMouseDown). True with its world position and cell when it is on the grid.
    bool PlacerCell(bool pressOnly, glm::vec2& worldPos, glm::ivec2& cell) const;
    // A meteor's sprite turn (degrees about the view axis) and flight direction (para3) from the
    // third of the grid its column lies in: right -45 and 0, middle 0 and 1, left +45 and 2.
    struct MeteorHeading {
        float angle;
        std::int32_t para3;
    };
    static MeteorHeading MeteorHeadingAt(int x, int width);
    // One placement each, when held over a gas cell: a seed or grenade with its fixed colour (palette
    // entry 0, lotus seed entry 1); a bomb, meteor or nuclear bomb with a random colour and a sprite
    // slot (-1 in para1 when none is free; a meteor gets its heading's para3 either way). The
    // thunder point goes onto any cell when pressed, giving back the slot of a bomb it replaces.
    // True when a cell was placed.
    bool PlaceLooseSeed(ElementType elementType);
    bool PlaceSpriteElement(ElementType elementType);
    bool PlaceThunderPoint();

    // ---- auto-play (no button starts it)
    // Plays with the grid through the synthetic pointer: a routine on the game's root object (so
    // that tool changes do not stop it), with the real pointer locked out of every tool.
    void StartAutoPlayHome();
    // Stops the tools and the auto-play, switches pumps off (the chosen element's tool starts
    // again), clears the grid and the synthetic pointer, and lets the real pointer in again.
    void StopAutoPlayHome();
    engine::Routine ieAutoPlay();
    // A point on the grid's quad, uniform over its rectangle.
    glm::vec2 RandomQuadPoint() const;
    static constexpr int kAutoPlayOpeningDots = 6;
    // The element of an opening dot for a draw r in 0 .. 99: fire below 50, lightning below 75,
    // methane from 75.
    static ElementType AutoPlayOpeningElement(int r);
    static constexpr std::size_t kAutoPlayQueue = 16;
    std::deque<glm::vec2> autoPlayPoints;  // the start points of the last strokes, oldest first
    int autoPlayOpening = 0;               // opening dots made

    // ---- strokes (what the tool routines do each frame)
    // Stroke state of a stroke tool; a tool starts with both cells at (0, 0).
    struct StrokeState {
        int x_pre = 0, y_pre = 0;    // the previous cell
        int x_next = 0, y_next = 0;  // the next cell
    };
    // A pointer cell coordinate never goes beyond this (a pointer far off the grid or at infinity
    // gives a far cell, not an overflow); a real pointer on any screen stays well below it.
    static constexpr int kMaxPointerCell = 1 << 16;
    // The cell under a world position: it counts only strictly right of and above rootPos; each
    // coordinate is (p - rootPos) / sizeTile to the nearest integer, ties to even. False when the
    // position does not count (also for a position that is not a number, or no usable sizeTile).
    bool PointerToCell(glm::vec2 worldPos, glm::ivec2& cell) const;
    // The real pointer in world units (the main camera's world point of its screen position);
    // false without a camera.
    bool RealPointerWorld(glm::vec2& worldPos) const;
    // The distance a stroke measures between two cells: the square root of the integer sum of
    // squares, in single precision.
    static float StrokeDistance(glm::ivec2 from, glm::ivec2 to);
    // Point m of the walk from `from` towards `to` over `distance` (StrokeDistance): each coordinate
    // from + (to - from) / distance * m in single precision, to the nearest integer, ties to even.
    static glm::ivec2 WalkPoint(glm::ivec2 from, glm::ivec2 to, float distance, int m);
    // Half width of the tool's square: around the pointer after a short move, or around each point
    // of the walk after a long one (the loose brush is one wider there).
    int StampHalfWidth(Tool tool, bool walkPoint) const;
    // One frame of a stroke tool: the press (the previous cell) and the hold (a stamp around the
    // next cell, or the walk from the previous to it), then previous = next.
    void StrokeStep(StrokeState& stroke, ToolChoice tool);
    // The hold's painting from one cell to the next: a stamp around `to` when the move is at most 3
    // cells, else the walk's stamps for m = 0, 1, ... while m < distance (`to` itself is not
    // stamped by the walk).
    void StrokeTo(ToolChoice tool, glm::ivec2 from, glm::ivec2 to);
    // The square (cx + i, cy + j), i = -s .. s (outer), j = -s .. s (inner): each cell inside the
    // grid gets the tool's per-cell action, cells outside are skipped.
    void Stamp(ToolChoice tool, int cx, int cy, int halfWidth);
    // The per-cell actions (the cell must be inside).
    void LooseBrushCell(ElementType elementType, int x, int y);
    void SolidBrushCell(ElementType elementType, int x, int y);
    void EraserCell(int x, int y);

    // Brush and eraser half widths are kept to the settings sliders' range: a stored or raised
    // size outside it is clamped to it, with one logged error.
    static int ClampBrushSize(int size);
    static int ClampEraserSize(int size);
    // brushSize and eraserSize from the preferences, clamped (nothing without preferences).
    void ReadToolSizes();

    // ---- cells (callers check that (x, y) is inside; outside is ignored here all the same)
    void InitMatrix();
    // Re-sizes the grid to the boundary's current layout: cells keep their (x, y), new ones are air.
    void ResizeMatrix();
    void ClearMatrix();
    // The cell becomes the element with a random colour of its palette, or with the given colour;
    // its position, seed, heat countdown and the counters the element does not write stay.
    void ChangeTileElement(int x, int y, ElementType _elementType);
    void ChangeTileElement(int x, int y, ElementType _elementType, RGBA32 _newColor32);
    // Writes a fresh record of the element at (x, y).
    void CreateNewTileElement(int x, int y, ElementType _elementType);
    // True while a popup holds the gameplay lock (the tools then ignore the real pointer).
    bool CheckOverGameobject() const;

    // ---- events
    void OnPauseGame();
    void OnResumeGame();
    // The pump switch (grid_tools.cpp): on switches the chosen element to its pump
    // (SwitchPumpElement), off selects the chosen element again.
    void OnPumpChange(bool _ison);
    // The settings sliders (grid_tools.cpp): the new half widths, clamped to the sliders' range.
    void OnBrushSizeChange(int _size);
    void OnEraserSizeChange(int _size);

    // ---- palettes and sprite slots
    // The element's palette (never empty).
    const std::vector<RGBA32>& PaletteOf(ElementType _elementType) const;
    // A colour drawn uniformly from the element's palette with the engine's random generator.
    RGBA32 RandomColorOf(ElementType _elementType) const;
    // bomb, meteor and nuclearBomb carry a sprite slot in para1.
    static bool HasSpriteSlot(ElementType _elementType);
    static bool IsSpriteSlot(int slot) { return slot >= 0 && slot < kMaxObjectScreenLayer; }
    // Clears the alive flag of the cell's sprite slot when it is a bomb, meteor or nuclear bomb
    // whose para1 names a slot; any other para1 (a cell without a slot, a damaged one) is left alone.
    void ReleaseSpriteSlotOf(const BaseElement& cell);
    // Gives the bomb, meteor or nuclear-bomb cell at (x, y) a sprite slot, as the placers do: the
    // first slot whose sprite is gone or inactive gets a sprite of the element's template from the
    // pool at `worldPos`, turned `angle` degrees about the view axis; the slot is flagged alive, its
    // position is the cell's (so the sprite stays on the cell until the cell first moves) and the
    // cell's para1 names it. Returns the slot; -1 when every slot is busy, the cell is not of such
    // an element or its template is missing: the cell then carries -1 and shows no sprite.
    int TakeSpriteSlot(int x, int y, glm::vec2 worldPos, float angle = 0.0f);

    // ---- save slots (grid_slots.cpp)
    // Slot i is the grid file GeneralVariables.Path_SaveData and the PNG thumbnail
    // Path_SaveImage, each formatted with i. Slots are numbered from 0.
    static constexpr int kMaxSaveSlot = 99;
    // Writes both files of the slot, each replaced atomically, then raises onSaveToSlot(_slot).
    // False (one logged line, no event) when either could not be written: the old slot stays whole.
    bool SaveStatus(int _slot);
    // Replaces the grid by the slot's grid file. The whole file is read, parsed and checked first:
    // false (one logged line) for a missing, unreadable or damaged slot, with the grid untouched.
    bool LoadStatus(int _slot);
    // The slot's thumbnail as a sprite (pivot at the centre, 100 pixels per unit); none when the
    // file is missing, damaged or of an absurd size.
    std::shared_ptr<engine::Sprite> LoadSpriteSave(int _slot) const;
    // A sprite over a copy of the grid texture as it stands (the thumbnail of a slot just saved).
    std::shared_ptr<engine::Sprite> GetCurrentSpriteMatrix() const;
    // True when the slot's grid file exists.
    static bool IsSlotTaken(int _slot);

    // Fills `indexs` with 0 .. count - 1 in a uniformly random order (Fisher-Yates over the engine's
    // random generator: the same distribution as UltilsFuntion::ShuffleList, in linear time).
    static void ShuffleIndexs(std::vector<std::int32_t>& indexs, int count);

    // The cell at (x, y), or nothing outside the grid.
    std::optional<BaseElement> TileAt(int x, int y) const;
    // Stores `cell` at (x, y). Outside the grid nothing is stored; a record whose element or state
    // lies outside its enumeration is refused with a logged error and the slot keeps its cell.
    bool SetTile(int x, int y, const BaseElement& cell);

private:
    // The index of the cell at (x, y), or -1 outside the grid.
    int CellIndex(int x, int y) const;
    struct GridSize {
        int width = 0, height = 0;
        float worldWidth = 0, worldHeight = 0;
        glm::vec3 centre{0.0f};
    };
    // Reads the boundary through the main camera; false (with one logged error) when it cannot.
    bool MeasureBoundary(GridSize& out) const;
    // Sizing shared by InitMatrix and ResizeMatrix: new sizes, texture, quad pose and rootPos.
    void SizeGrid();
    void ApplySize(const GridSize& size);
    void BuildPalettes();
    void BuildNeighbourTables();
    void FillStepJob();
    // Starts the chosen tool's routine (none for Tool::None).
    void StartTool(ToolChoice choice);
    engine::Routine StrokeRoutine(ToolChoice tool);
    engine::Routine FixedPaceRoutine(ElementType elementType, float pace);
    engine::Routine SpriteElementRoutine(ElementType elementType, float pace);
    ToolChoice startedTool;  // the tool of toolRoutine
    void UpdateSpriteSlots();
    // The cells' colours into the texture (unless the step has written them), then the upload.
    void ApplyColors(bool pixelsWritten = false);
    bool TextureFitsCells() const;

    TranformationTileJob stepJob;  // rebuilt before every run
    // The threads the step runs on (made with the first step), and whether a rule reaching past
    // them was reported.
    std::unique_ptr<BandStep> bandStep;
    std::uint64_t shuffleVersion = 0;  // counts the orders drawn
    bool farReachReported = false;
    GameEvents* subscribedEvents = nullptr;
};
