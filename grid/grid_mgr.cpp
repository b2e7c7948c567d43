/*
 * Runs a cell simulation on a two-dimensional grid and shows it as a texture on a quad. OnCreate
 * prepares palettes and neighbour tables, and OnStart subscribes to events, sizes the grid from
 * the play-area boundary and fills it with air. Each OnLateUpdate points the step job at this
 * object's arrays, executes it unless paused, moves the sprites and updates the texture. Grid
 * size, cell store, visit order and texture have to agree, so InitMatrix and ResizeMatrix renew
 * them together. Some cells hold a sprite slot, its number in para1, which must be released before
 * the cell is overwritten.
 */
#include "grid/grid_mgr.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>
#include <string>
#include <thread>
#include <utility>

#include "engine/gfx/camera.h"
#include "engine/gfx/quad_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/scene/log.h"
#include "engine/scene/random.h"
#include "engine/data/resources.h"
#include "engine/scene/time.h"
#include "grid/grid_palettes.h"
#include "grid/sim/step_primitives.h"
#include "grid/ui_gameplay.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"
#include "shell/simple_pool.h"
#include "shell/ui_mgr.h"

using engine::Log;
using engine::Node;

GridMgr* GridMgr::instance = nullptr;

namespace {

using GD = GravityDirection;

// Offsets for the eight GravityDirection slots (Left, Right, Up, Down, UpLeft, UpRight, DownLeft,
// DownRight) for each direction gravity may point in.
const std::pair<GD, std::array<glm::ivec2, 8>> kTileNearby[] = {
    {GD::Down, {{{-1, 0}, {1, 0}, {0, 1}, {0, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}}}},
    {GD::Up, {{{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}}}},
    {GD::Left, {{{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}}},
    {GD::Right, {{{0, 1}, {0, -1}, {-1, 0}, {1, 0}, {-1, 1}, {-1, -1}, {1, 1}, {1, -1}}}},
    {GD::DownLeft, {{{-1, 1}, {1, -1}, {1, 1}, {-1, -1}, {0, 1}, {1, 0}, {-1, 0}, {0, -1}}}},
    {GD::DownRight, {{{-1, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, 0}, {0, 1}, {0, -1}, {1, 0}}}},
    {GD::UpLeft, {{{1, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 0}, {0, -1}, {0, 1}, {-1, 0}}}},
    {GD::UpRight, {{{1, -1}, {-1, 1}, {-1, -1}, {1, 1}, {0, -1}, {-1, 0}, {1, 0}, {0, 1}}}},
};

// The sprite templates that ride on bomb, meteor and nuclear-bomb cells.
const std::pair<ElementType, const char*> kPrefabElements[] = {
    {ElementType::bomb, "Elements/BombPrefab"},
    {ElementType::meteor, "Elements/MeteorPrefab"},
    {ElementType::nuclearBomb, "Elements/NuclearBombPrefab"},
};

Palette View(const std::vector<RGBA32>& colours) { return Palette{colours.data(), static_cast<int>(colours.size())}; }

// A grid side from a length in world units: nearest integer, ties to even; nothing negative, not
// a number or beyond the limit.
int CellsFor(float worldLength, int density) {
    // Under the default rounding mode a product of 2.5 becomes 2 and 3.5 becomes 4.
    const double cells = std::nearbyint(static_cast<double>(worldLength) * density);
    // Written as a negated comparison so that a NaN also ends here. Infinity passes and is cut to
    // the limit on the next line, before any cast to int.
    if (!(cells > 0)) return 0;
    return cells > GridMgr::kMaxGridSide ? GridMgr::kMaxGridSide : static_cast<int>(cells);
}

// Prefers the camera set on the root over the engine's own main camera. Callers test the result
// for null.
engine::Camera* MainCamera() {
    if (GameMgr::instance && GameMgr::instance->mainCamera) return GameMgr::instance->mainCamera;
    return engine::Camera::Main();
}

}  // namespace

GridMgr::GridMgr() = default;

GridMgr::~GridMgr() {
    // Clears the pointer only if it is still this object, so a manager created later keeps its
    // registration.
    if (instance == this) instance = nullptr;
}

// ------------------------------------------------------------------ hooks

void GridMgr::OnCreate() {
    // The single instance and the frame rate. The window keeps the screen awake already (SDL
    // holds the screen saver off while it is open) and a desktop has no gyroscope to switch off.
    instance = this;
    engine::Time::SetTargetFrameRate(90);
    // Has to run before OnStart, whose InitMatrix draws a random palette colour for every cell;
    // without the palettes PaletteOf would fall back to the air colours and log an error.
    BuildPalettes();
    BuildNeighbourTables();
    // Sprite slots: no objects, no flags.
    for (auto& slot : listBombObjects) slot = engine::NodeRef();
    indexObjectScreens.fill(false);
    posXobjects.fill(0);
    posYobjects.fill(0);
    // Sprite templates (a missing one is a logged miss and leaves its entry empty).
    for (const auto& [element, path] : kPrefabElements) dictPrefabElements[element] = engine::Resources::Load(path);
}

void GridMgr::OnStart() {
    if (GameMgr::instance && GameMgr::instance->gameEvents) {
        // Kept so that OnDestroyed can compare it with the root's current bus and unsubscribe only
        // if it is the same one.
        subscribedEvents = GameMgr::instance->gameEvents.get();
        subscribedEvents->onPauseGame.Add(this, &GridMgr::OnPauseGame);
        subscribedEvents->onResumeGame.Add(this, &GridMgr::OnResumeGame);
        subscribedEvents->onPumpChange.Add(this, &GridMgr::OnPumpChange);
        subscribedEvents->onBrushSizeChange.Add(this, &GridMgr::OnBrushSizeChange);
        subscribedEvents->onEraserSizeChange.Add(this, &GridMgr::OnEraserSizeChange);
    }
    InitMatrix();
    ReadToolSizes();
}

void GridMgr::OnLateUpdate() {
    // Stays false while paused, which makes ApplyColors gather the colours itself.
    bool pixelsWritten = false;
    if (!_isPause) {
        rdValueCache = engine::Random::Range(1, 100000);
        // Refilled before every step, since a resize may have replaced the texture, the cells and
        // the visit order since the last frame.
        FillStepJob();
        // On this thread, which would only wait for a worker job: scheduling one woke the worker
        // pool, whose threads looked for work on the cores the step's own threads needed (a frame
        // on fifteen of them then took three times as long as on eight). As a job's would, a
        // failure is logged and the frame goes on.
        try {
            stepJob.Execute();
        } catch (const std::exception& e) {
            Log::Error(std::string("GridMgr: the step failed: ") + Log::Escape(e.what()));
        }
        pixelsWritten = stepJob.pixelsWritten;
        // The flag farReachReported limits this message to one per manager, although the condition
        // is tested every frame.
        if (bandStep && bandStep->FarReachSeen() && !farReachReported) {
            farReachReported = true;
            Log::Error("GridMgr: a rule reached past the rows of its thread; the step runs on one thread from now on");
        }
        // Follows the step, which was given the slot flags and positions, so the sprites are
        // placed by the values that hold after it.
        UpdateSpriteSlots();
    }
    // Paused or not, the texture shows the cells as they are now (tools change them while paused);
    // a step on several threads has written them already.
    ApplyColors(pixelsWritten);
}

void GridMgr::OnDestroyed() {
    // The auto-play runs on the root but works on this manager: it ends with it.
    if (corouAutoplay != 0 && GameMgr::instance) GameMgr::instance->StopRoutine(corouAutoplay);
    // Zero stands for no running auto-play.
    corouAutoplay = 0;
    // The root that owned the bus may already be gone; only a live bus is unsubscribed from.
    if (subscribedEvents && GameMgr::instance && GameMgr::instance->gameEvents.get() == subscribedEvents) {
        subscribedEvents->onPauseGame.Remove(this, &GridMgr::OnPauseGame);
        subscribedEvents->onResumeGame.Remove(this, &GridMgr::OnResumeGame);
        subscribedEvents->onPumpChange.Remove(this, &GridMgr::OnPumpChange);
        subscribedEvents->onBrushSizeChange.Remove(this, &GridMgr::OnBrushSizeChange);
        subscribedEvents->onEraserSizeChange.Remove(this, &GridMgr::OnEraserSizeChange);
    }
    subscribedEvents = nullptr;
    cells.Clear();
    shuffleindexs = {};
    ++shuffleVersion;
    // A raw pointer into the texture's memory. Once it is null, TextureFitsCells is false and
    // ApplyColors gathers nothing more.
    textureColors = nullptr;
    if (instance == this) instance = nullptr;
}

// ------------------------------------------------------------------ mode

void GridMgr::EnterGame() {
    Log::Info("enter quarn");
    if (GameMgr::instance && GameMgr::instance->quarnObject) GameMgr::instance->quarnObject->SetActive(true);
    engine::Camera* camera = MainCamera();
    if (!camera || !camera->node) return;
    Node* cameraNode = camera->node;
    // Resets the camera's parent and grandparent, either of which may be missing, so that they do
    // not shift or turn the local pose given to the camera below.
    for (Node* holder : {cameraNode->Parent(), cameraNode->Parent() ? cameraNode->Parent()->Parent() : nullptr}) {
        if (!holder) continue;
        holder->SetLocalRotation(glm::quat(1, 0, 0, 0));
        holder->SetLocalPosition(glm::vec3(0.0f));
    }
    camera->orthographic = true;
    cameraNode->SetLocalRotation(glm::quat(1, 0, 0, 0));
    // Ten units in front of the plane z = 0; MeasureBoundary takes the absolute z of the camera's
    // position as the depth of that plane.
    cameraNode->SetLocalPosition({0, 0, -10});
}

void GridMgr::BackToHome() {
    // Releases the sprite slots while the cells still tell which ones they hold.
    ClearMatrix();
    StopAllRoutines();
    SelectElement(ElementType::air);
    // Ending the pause also lets UpdateSpriteSlots run again, and that is what despawns the
    // sprites whose slots ClearMatrix has released.
    _isPause = false;
    _isPumpOn = false;
    if (GameMgr::instance && GameMgr::instance->uiMgr)
        if (UIGameplay* ui = GameMgr::instance->uiMgr->uiGameplay) ui->ResetUI();
}

// ------------------------------------------------------------------ cells

int GridMgr::CellIndex(int x, int y) const {
    // The last test covers the time inside a resize when grid_width is already new but the cells
    // still have the old row length; an index computed then would hit the wrong cell. Otherwise,
    // at width 100, cell (3, 2) has index 203.
    if (x < 0 || y < 0 || x >= grid_width || y >= grid_height || grid_width != cells.Width()) return -1;
    const std::int64_t index = static_cast<std::int64_t>(x) + static_cast<std::int64_t>(y) * grid_width;
    return index < cells.Size() ? static_cast<int>(index) : -1;
}

// Gives a copy: a change to it reaches the grid only through SetTile.
std::optional<BaseElement> GridMgr::TileAt(int x, int y) const {
    const int index = CellIndex(x, y);
    if (index < 0) return std::nullopt;
    return cells.Get(index);
}

// False has two causes: a position outside the grid, which is silent, and a cell the store
// refuses, which is logged.
bool GridMgr::SetTile(int x, int y, const BaseElement& cell) {
    const int index = CellIndex(x, y);
    if (index < 0) return false;
    if (cells.Set(index, cell)) return true;
    Log::Error("GridMgr: cell (" + std::to_string(x) + ", " + std::to_string(y) + ") not stored: element " +
               std::to_string(static_cast<int>(cell.elementType)) + " or state " +
               std::to_string(static_cast<int>(cell.substanceState)) + " is not one the grid knows");
    return false;
}

void GridMgr::InitMatrix() {
    // Must come first: it sets grid_width, grid_height and maxTile, from which the cells and the
    // visit order take their lengths.
    SizeGrid();
    cells.Assign(grid_width, grid_height);
    ShuffleIndexs(shuffleindexs, maxTile);
    // The step job gets this number along with the order's address. A reshuffle of the same length
    // stays in the same buffer, so the address alone would not reveal the change.
    ++shuffleVersion;
    for (int x = 0; x < grid_width; ++x)
        for (int y = 0; y < grid_height; ++y) CreateNewTileElement(x, y, ElementType::air);
}

void GridMgr::ResizeMatrix() {
    // The tools start again from the stored sizes, with the pump off.
    ReadToolSizes();
    _isPumpOn = false;
    // Saved because SizeGrid overwrites both, while the old cells can only be read with the old
    // row length.
    const int oldWidth = grid_width;
    const int oldHeight = grid_height;
    SizeGrid();
    ShuffleIndexs(shuffleindexs, maxTile);
    ++shuffleVersion;
    // Cells keep their (x, y); the new columns on the right and rows at the top are air.
    GridCells resized(grid_width, grid_height);
    for (int x = 0; x < grid_width; ++x)
        for (int y = 0; y < grid_height; ++y) {
            const int index = x + y * grid_width;
            // One position has two indices when the width changes: going from 100 to 120 columns,
            // cell (3, 2) moves from 203 to 243. Copying by index would shear the picture.
            const int oldIndex = x + y * oldWidth;
            if (x < oldWidth && y < oldHeight && cells.Contains(oldIndex)) {
                resized.Set(index, cells.Get(oldIndex));
            } else {
                BaseElement cell{};
                cell.SetBaseInfo(x, y, ElementType::air, RandomColorOf(ElementType::air));
                resized.Set(index, cell);
            }
        }
    // A bomb, meteor or nuclear bomb that no longer fits gives its sprite slot back.
    for (int y = 0; y < oldHeight; ++y)
        for (int x = 0; x < oldWidth; ++x) {
            const int oldIndex = x + y * oldWidth;
            if ((x >= grid_width || y >= grid_height) && cells.Contains(oldIndex))
                ReleaseSpriteSlotOf(cells.Get(oldIndex));
        }
    // Done last, as both loops above still read the old cells.
    cells = std::move(resized);
}

void GridMgr::ClearMatrix() {
    for (int x = 0; x < grid_width; ++x)
        for (int y = 0; y < grid_height; ++y) {
            // Before the change to air, after which the element type no longer shows that the cell
            // held a slot.
            if (const std::optional<BaseElement> cell = TileAt(x, y)) ReleaseSpriteSlotOf(*cell);
            ChangeTileElement(x, y, ElementType::air);
        }
}

// Edits a copy of the stored cell and writes it back, keeping whatever SetBaseInfo leaves alone.
// It frees no sprite slot itself, which is why ClearMatrix does so beforehand.
void GridMgr::ChangeTileElement(int x, int y, ElementType _elementType) {
    std::optional<BaseElement> cell = TileAt(x, y);
    if (!cell) return;
    cell->SetBaseInfo(_elementType, RandomColorOf(_elementType));
    SetTile(x, y, *cell);
}

// Same as above with a colour chosen by the caller instead of a random one from the palette.
void GridMgr::ChangeTileElement(int x, int y, ElementType _elementType, RGBA32 _newColor32) {
    std::optional<BaseElement> cell = TileAt(x, y);
    if (!cell) return;
    cell->SetBaseInfo(_elementType, _newColor32);
    SetTile(x, y, *cell);
}

// Unlike ChangeTileElement, starts from a blank cell and sets its position too, so nothing of the
// previous content remains.
void GridMgr::CreateNewTileElement(int x, int y, ElementType _elementType) {
    if (CellIndex(x, y) < 0) return;
    BaseElement cell{};
    cell.SetBaseInfo(x, y, _elementType, RandomColorOf(_elementType));
    SetTile(x, y, cell);
}

// Answers from the gameplay lock flag alone, with no test of what lies under the pointer, and is
// false while the root or its variables are missing.
bool GridMgr::CheckOverGameobject() const {
    return GameMgr::instance && GameMgr::instance->generalVariables && GameMgr::instance->generalVariables->isLockGameplay;
}

// ------------------------------------------------------------------ events

void GridMgr::OnPauseGame() { _isPause = true; }

void GridMgr::OnResumeGame() { _isPause = false; }

// OnPumpChange, OnBrushSizeChange and OnEraserSizeChange are the tools' (grid_tools.cpp).

// ------------------------------------------------------------------ palettes and sprite slots

const std::vector<RGBA32>& GridMgr::PaletteOf(ElementType _elementType) const {
    auto it = dictColorElements.find(_elementType);
    // An empty palette counts as missing, because RandomColorOf would have no entry to pick from
    // it.
    if (it != dictColorElements.end() && !it->second.empty()) return it->second;
    // Shared by all elements and managers: the first missing palette is logged and later ones are
    // not, which keeps a whole grid of such cells from flooding the log.
    static bool logged = false;
    if (!logged) {
        logged = true;
        Log::Error("GridMgr: no palette for element " + std::to_string(static_cast<int>(_elementType)) +
                   "; it is painted with the air colours");
    }
    return GridPalettes::Of(ElementType::air);
}

RGBA32 GridMgr::RandomColorOf(ElementType _elementType) const {
    const std::vector<RGBA32>& palette = PaletteOf(_elementType);
    // Relies on Range leaving out its upper end; the palette's size itself would be one past the
    // last colour.
    return palette[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(palette.size())))];
}

bool GridMgr::HasSpriteSlot(ElementType _elementType) { return Visit::HasSpriteSlot(_elementType); }

// Only lowers the slot's flag. The sprite stays active until UpdateSpriteSlots sees the lowered
// flag and despawns it. The range test keeps a para1 of -1, a cell without a sprite, from being
// used as an index.
void GridMgr::ReleaseSpriteSlotOf(const BaseElement& cell) {
    if (HasSpriteSlot(cell.elementType) && IsSpriteSlot(cell.para1))
        indexObjectScreens[static_cast<std::size_t>(cell.para1)] = false;
}

int GridMgr::TakeSpriteSlot(int x, int y, glm::vec2 worldPos, float angle) {
    std::optional<BaseElement> cell = TileAt(x, y);
    if (!cell || !HasSpriteSlot(cell->elementType)) return -1;
    // Stored before anything can fail, so each later return of -1 leaves the cell without a slot.
    // An old number left here could make ReleaseSpriteSlotOf free a slot that belongs to another
    // cell.
    cell->para1 = -1;
    SetTile(x, y, *cell);
    auto prefab = dictPrefabElements.find(cell->elementType);
    if (prefab == dictPrefabElements.end() || !prefab->second) return -1;
    for (int i = 0; i < kMaxObjectScreenLayer; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        const Node* held = Node::Resolve(listBombObjects[slot]);
        // A slot is free when its node is gone or inactive; the flag is not asked. A released slot
        // therefore stays taken until its sprite has been despawned, and no active sprite loses
        // its reference.
        if (held && held->ActiveInHierarchy()) continue;
        Node* sprite = SimplePool::Spawn(prefab->second, {worldPos.x, worldPos.y, 0.0f},
                                         engine::QuatFromEuler({0.0f, 0.0f, angle}));
        if (!sprite) return -1;
        listBombObjects[slot] = sprite->Ref();
        indexObjectScreens[slot] = true;
        posXobjects[slot] = x;
        posYobjects[slot] = y;
        // The earlier SetTile stored -1, so the cell needs a second write to learn its slot.
        cell->para1 = i;
        SetTile(x, y, *cell);
        return i;
    }
    // Every slot is in use: the cell remains in the grid, but without a sprite.
    return -1;
}

// Makes a random permutation of 0 to count - 1, so a walk through it meets each cell index exactly
// once.
void GridMgr::ShuffleIndexs(std::vector<std::int32_t>& indexs, int count) {
    if (count <= 0) {
        indexs.clear();
        return;
    }
    indexs.resize(static_cast<std::size_t>(count));
    std::iota(indexs.begin(), indexs.end(), 0);
    // Fisher-Yates from the end: position i swaps with some j from 0 to i. The i + 1 lets an entry
    // stay where it is, without which some orders could never come up.
    for (int i = count - 1; i > 0; --i) {
        const int j = engine::Random::Range(0, i + 1);
        std::swap(indexs[static_cast<std::size_t>(i)], indexs[static_cast<std::size_t>(j)]);
    }
}

// ------------------------------------------------------------------ internals

void GridMgr::BuildPalettes() {
    dictColorElements.clear();
    const auto& all = GridPalettes::All();
    // Relies on the element values running from 0 to kElementCount - 1 in the order of the palette
    // list.
    for (int i = 0; i < GridPalettes::kElementCount; ++i) dictColorElements[static_cast<ElementType>(i)] = all[i];
    using E = ElementType;
    // Yields a copy, so each member below owns its colours and a later change to dictColorElements
    // does not reach the step. The lookup with [] would add an empty palette for an element the
    // loop did not cover, which PaletteOf treats as missing.
    auto copy = [this](E e) { return dictColorElements[e]; };
    Color32ElementAir = copy(E::air);
    Color32ElementWater = copy(E::water);
    Color32ElementFire = copy(E::fire);
    Color32ElementVapor = copy(E::vapor);
    Color32ElementDiamond = copy(E::diamond);
    Color32ElementWood = copy(E::wood);
    Color32ElementAsh = copy(E::ash);
    Color32ElementBrick = copy(E::brick);
    Color32ElementAcid = copy(E::acid);
    Color32ElementSand = copy(E::sand);
    Color32ElementIce = copy(E::ice);
    Color32ElementSnow = copy(E::snow);
    Color32ElementSpark = copy(E::spark);
    Color32ElementSoil = copy(E::soil);
    Color32Grass = copy(E::sproutGrass);
    Color32Flower = copy(E::sproutFlower);
    Color32Lava = copy(E::lava);
    Color32Thunder = copy(E::thunder);
    Color32Petrol = copy(E::petrol);
    Color32Gunpowder = copy(E::gunpowder);
    Color32Methane = copy(E::methane);
    Color32FireworkPowder = copy(E::fireworkPowder);
    Color32Firework = copy(E::fireWork);
    Color32Neon = copy(E::neon);
    Color32Liana = copy(E::sproutLiana);
    Color32NaOH = copy(E::NaOH);
    Color32Lotus = copy(E::lotus);
    Color32LotusLeaf = copy(E::lotusLeaf);
    Color32SproutLotus = copy(E::sproutLotus);
    Color32Nitrogen = copy(E::Nitrogen);
    Color32Glass = copy(E::glass);
    Color32MeltingGlass = copy(E::meltingGlass);
    Color32Flame = copy(E::flame);
}

void GridMgr::BuildNeighbourTables() {
    dictTileNearby.clear();
    for (const auto& [gravity, offsets] : kTileNearby) dictTileNearby[gravity] = offsets;
    indexAroundTiles = arrayIndexAroundTiles;
}

// Writes to `out` only once both checks have passed; on failure SizeGrid supplies the values.
bool GridMgr::MeasureBoundary(GridSize& out) const {
    if (!trContainBonndary || trContainBonndary->ChildCount() < 5) {
        Log::Error("GridMgr: the play-area boundary needs five children (centre, left, right, top, bottom)");
        return false;
    }
    engine::Camera* camera = MainCamera();
    if (!camera) {
        Log::Error("GridMgr: no main camera to size the grid with");
        return false;
    }
    // Screen positions to world positions on the plane z = 0 in front of the camera.
    const float depth = camera->node ? std::fabs(camera->node->Position().z) : 10.0f;
    // The boundary nodes carry screen positions, so each passes through the camera at the depth
    // found above; a camera at z = -10 gives a depth of 10.
    auto world = [&](int child) {
        const glm::vec3 screen = trContainBonndary->GetChild(child)->Position();
        return camera->ScreenToWorldPoint({screen.x, screen.y, depth});
    };
    const glm::vec3 centre = world(0), left = world(1), right = world(2), top = world(3), bottom = world(4);
    out.worldWidth = right.x - left.x;
    out.worldHeight = top.y - bottom.y;
    // The cell count is rounded but the world size is kept as measured: 10.04 units at density 10
    // give 100 cells, and the quad still spans 10.04.
    out.width = CellsFor(out.worldWidth, tileDensity);
    out.height = CellsFor(out.worldHeight, tileDensity);
    out.centre = {centre.x, centre.y, 0.0f};
    return true;
}

void GridMgr::SizeGrid() {
    GridSize size;
    if (!MeasureBoundary(size)) {
        // Keep the size the grid has (none before the first sizing).
        size.width = grid_width;
        size.height = grid_height;
        // ApplySize stored the last world size and centre as the quad's scale and position, so
        // reading them back leaves the quad as it was.
        size.worldWidth = targetRender && targetRender->node ? targetRender->node->LocalScale().x : 0.0f;
        size.worldHeight = targetRender && targetRender->node ? targetRender->node->LocalScale().y : 0.0f;
        size.centre = targetRender && targetRender->node ? targetRender->node->Position() : glm::vec3(0.0f);
    }
    ApplySize(size);
}

void GridMgr::ApplySize(const GridSize& size) {
    grid_width = size.width;
    grid_height = size.height;
    maxTile = grid_width * grid_height;
    // A new texture is made only when the size differs; otherwise the old one and its pixels stay
    // in use.
    if (!mainTexture2D || mainTexture2D->width() != grid_width || mainTexture2D->height() != grid_height) {
        mainTexture2D = std::make_shared<engine::Texture2D>(grid_width, grid_height);
        mainTexture2D->name = "GridTexture";
    }
    // Taken anew on each call, since the address belongs to whichever texture is current.
    textureColors = reinterpret_cast<RGBA32*>(mainTexture2D->Data());

    // The quad covers the play area; its first child sits on the centre of cell (0, 0).
    const glm::vec2 halfCell = {grid_width > 0 ? 0.5f / static_cast<float>(grid_width) : 0.0f,
                                grid_height > 0 ? 0.5f / static_cast<float>(grid_height) : 0.0f};
    Node* quad = targetRender ? targetRender->node : nullptr;
    if (quad) {
        targetRender->texture = mainTexture2D;
        // Scale and position are set before the child's world position is read below, because that
        // position follows from them.
        quad->SetLocalScale({size.worldWidth, size.worldHeight, 1.0f});
        quad->SetPosition(size.centre);
        Node* cell00 = quad->GetChild(0);
        if (!cell00) cell00 = Node::Create("Cell00", quad);
        // The quad spans -0.5 to 0.5 in its own space. With 100 columns half a cell is 0.005, so
        // the child sits at -0.495, which on a quad 10 units wide centred at 0 is world x -4.95.
        cell00->SetLocalPosition({-0.5f + halfCell.x, -0.5f + halfCell.y, 0.0f});
        const glm::vec3 root = cell00->Position();
        rootPos = {root.x, root.y};
    } else {
        // The same point worked out directly when there is no quad, taking the play area as
        // unrotated.
        rootPos = {size.centre.x + size.worldWidth * (-0.5f + halfCell.x),
                   size.centre.y + size.worldHeight * (-0.5f + halfCell.y)};
    }
}

// Much of what the job gets is raw addresses into this object's arrays, so none of them may be
// resized between this call and the end of Execute.
void GridMgr::FillStepJob() {
    TranformationTileJob& job = stepJob;
    job.Attach(cells);
    if (!bandStep) {
        // Every core: with the step on the calling thread a whole frame is faster on fifteen
        // threads than on eight.
        constexpr unsigned kMostThreads = 16;
        // Made on the first step and kept. The lower limit of 1 matters because
        // hardware_concurrency may return 0 when the count is unknown.
        bandStep = std::make_unique<BandStep>(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads)));
    }
    job.bands = bandStep.get();
    // The pixel memory is offered only if its size matches the cells, so that writing one pixel
    // per cell stays inside it.
    job.pixelsAfterStep = TextureFitsCells() ? textureColors : nullptr;
    auto nearby = dictTileNearby.find(currentGravity);
    // A gravity direction without a table falls back to the offsets for downward gravity.
    job.nearbyIndexs = nearby != dictTileNearby.end() ? nearby->second.data() : kNearbyIndexsGravityDown.data();
    job.width = grid_width;
    job.height = grid_height;
    job.rdNumber = rdValueCache;
    job.indexObjectScreenLayeer = indexObjectScreens.data();
    job.posXobjects = posXobjects.data();
    job.posYobjects = posYobjects.data();
    // These views use the member copies filled by BuildPalettes, not dictColorElements.
    job.Color32Air = View(Color32ElementAir);
    job.Color32Water = View(Color32ElementWater);
    job.Color32Fire = View(Color32ElementFire);
    job.Color32Vapor = View(Color32ElementVapor);
    job.Color32Diamond = View(Color32ElementDiamond);
    job.Color32Wood = View(Color32ElementWood);
    job.Color32Ash = View(Color32ElementAsh);
    job.Color32Brick = View(Color32ElementBrick);
    job.Color32Acid = View(Color32ElementAcid);
    job.Color32Sand = View(Color32ElementSand);
    job.Color32Ice = View(Color32ElementIce);
    job.Color32Snow = View(Color32ElementSnow);
    job.Color32Spark = View(Color32ElementSpark);
    job.Color32Soil = View(Color32ElementSoil);
    job.Color32Grass = View(Color32Grass);
    job.Color32Flower = View(Color32Flower);
    job.Color32Lava = View(Color32Lava);
    job.Color32Thunder = View(Color32Thunder);
    job.Color32Gunpowder = View(Color32Gunpowder);
    job.Color32Petrol = View(Color32Petrol);
    job.Color32Methane = View(Color32Methane);
    job.Color32FireworkPowder = View(Color32FireworkPowder);
    job.Color32Firework = View(Color32Firework);
    job.Color32Neon = View(Color32Neon);
    job.Color32Liana = View(Color32Liana);
    job.Color32NaOH = View(Color32NaOH);
    job.Color32Lotus = View(Color32Lotus);
    job.Color32LotusLeaf = View(Color32LotusLeaf);
    job.Color32SproutLotus = View(Color32SproutLotus);
    job.Color32Nitrogen = View(Color32Nitrogen);
    job.Color32Glass = View(Color32Glass);
    job.Color32MeltingGlass = View(Color32MeltingGlass);
    job.Color32Flame = View(Color32Flame);
    job.indexAroundTiles = indexAroundTiles.data();
    // The order holds every index below its length, so one left from a larger grid would point
    // past the last cell and one from a smaller grid would miss cells.
    job.shuffleIndexs = shuffleindexs.size() == static_cast<std::size_t>(cells.Size()) ? shuffleindexs.data() : nullptr;
    job.shuffleVersion = shuffleVersion;
    if (!job.shuffleIndexs) job.width = job.height = 0;  // never step without a whole visit order
}

void GridMgr::UpdateSpriteSlots() {
    for (int i = 0; i < kMaxObjectScreenLayer; ++i) {
        Node* sprite = Node::Resolve(listBombObjects[static_cast<std::size_t>(i)]);
        // The reference no longer resolves when the node has been destroyed; clearing it leaves
        // the slot free for TakeSpriteSlot.
        if (!sprite) {
            listBombObjects[static_cast<std::size_t>(i)] = engine::NodeRef();
            continue;
        }
        if (!sprite->ActiveInHierarchy()) continue;
        // A raised flag means a cell still owns the sprite, which then follows that cell; a
        // lowered one sends the sprite back to the pool.
        if (indexObjectScreens[static_cast<std::size_t>(i)]) {
            // rootPos is the centre of cell (0, 0), so whole steps land on cell centres: from
            // -4.95 with sizeTile 0.1, column 3 is at -4.65.
            sprite->SetPosition({rootPos.x + sizeTile * static_cast<float>(posXobjects[static_cast<std::size_t>(i)]),
                                 rootPos.y + sizeTile * static_cast<float>(posYobjects[static_cast<std::size_t>(i)]), 0.0f});
        } else {
            SimplePool::Despawn(sprite);
            listBombObjects[static_cast<std::size_t>(i)] = engine::NodeRef();
        }
    }
}

// Zero until the first step has created the band runner.
int GridMgr::StepsOnThreads() const { return bandStep ? bandStep->StepsOnBands() : 0; }

// Guards every direct write to the pixels. It fails for a grid without cells, after OnDestroyed
// has dropped the pointer, and whenever cells and texture differ in size.
bool GridMgr::TextureFitsCells() const {
    return mainTexture2D && maxTile > 0 && textureColors && cells.Size() == maxTile &&
           mainTexture2D->ByteSize() == static_cast<std::size_t>(maxTile) * sizeof(RGBA32);
}

void GridMgr::ApplyColors(bool pixelsWritten) {
    if (!mainTexture2D) return;
    if (!pixelsWritten && TextureFitsCells()) {
        // Each cell's cold line holds its colour in the texture's pixel layout: one gather pass.
        ApplyColor32TileJob{textureColors, cells.Cold(), maxTile}.Execute();
    }
    // Needed on both paths, as the step and the gather pass each write only to the texture's
    // memory.
    mainTexture2D->Apply();
}
