// The grid's painting tools: the choice of the tool, the pointer-to-cell conversion, the stroke
// (a stamped square, with the gap between two frames walked for fast moves), the three stroke
// tools (the loose brush, the solid brush and the eraser) and the placers, which set one cell at a
// time at their own pace (seeds, grenades, bombs, meteors, nuclear bombs, thunder points).

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "engine/gfx/camera.h"
#include "engine/gfx/quad_renderer.h"
#include "engine/scene/input.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "engine/scene/world.h"
#include "grid/grid_mgr.h"
#include "services/analytics_log_mgr.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"
#include "shell/matrix_ultil_function.h"
#include "shell/popup_pause.h"
#include "shell/prefs_mgr.h"
#include "shell/ultils_funtion.h"

using engine::Log;

namespace {

using E = ElementType;
using Tool = GridMgr::Tool;
using ToolChoice = GridMgr::ToolChoice;

// The 14 pumpable elements and their pumps.
struct PumpPair {
    E element, pump;
};
// PumpOf scans this table and answers air for an element without a row, so air doubles as "no
// pump". A new pump also has to join the list in SolidBrushCell, or it won't get the shared pump
// colour.
constexpr PumpPair kPumps[] = {
    {E::water, E::pumpWater},   {E::fire, E::pumpFire},
    {E::acid, E::pumpAcid},     {E::sand, E::pumpSand},
    {E::snow, E::pumpSnow},     {E::gunpowder, E::pumpGunpowder},
    {E::petrol, E::pumpPetrol}, {E::methane, E::pumpMethane},
    {E::soil, E::pumpSoil},     {E::lava, E::pumpLava},
    {E::fireworkPowder, E::pumpFireworkPowder},
    {E::neon, E::pumpNeon},     {E::flame, E::pumpFlame},
    {E::thunder, E::pumpThunder},
};

bool IsAnyOf(E e, std::initializer_list<E> list) { return std::find(list.begin(), list.end(), e) != list.end(); }

// What the loose brush needs of a cell and how it paints it.
enum class LooseColour { Random, First, LavaStart };
// The chance is below / range, drawn anew for each fitting cell at each stamp. Holding the brush
// still therefore keeps filling the square: {100, 5} paints about one cell in 20 per stamp, {200,
// 1} about one in 200.
struct LooseRule {
    int range;          // the chance draw is in 0 .. range - 1 ...
    int below;          // ... and paints when it is below this
    bool alsoLiquid;    // fills liquid cells as well as gas cells
    bool notOverItself; // a cell of the same element is left alone
    LooseColour colour;
};

// An element without a rule gives nullopt, and LooseBrushCell then paints nothing. An element that
// ToolFor sends to the loose brush therefore needs a case here as well.
std::optional<LooseRule> LooseRuleOf(E e) {
    using C = LooseColour;
    switch (e) {
        case E::water:
        case E::acid:
        case E::sand:
        case E::gunpowder:
        case E::petrol:
        case E::fireworkPowder:
        case E::liquidNitrogen: return LooseRule{100, 5, false, false, C::Random};
        case E::fire:
        case E::snow:
        case E::methane:
        case E::flame: return LooseRule{100, 10, false, false, C::Random};
        case E::soil: return LooseRule{100, 5, false, false, C::First};  // dry soil
        case E::lava: return LooseRule{100, 5, false, false, C::LavaStart};
        case E::neon: return LooseRule{100, 10, false, true, C::First};  // unlit; lit neon keeps its light
        case E::ant: return LooseRule{120, 1, false, false, C::Random};
        case E::Sodium: return LooseRule{200, 1, true, false, C::Random};
        case E::fish: return LooseRule{200, 1, false, false, C::Random};
        case E::butterfly: return LooseRule{300, 1, false, false, C::Random};
        default: return std::nullopt;
    }
}

// Entry `index` of a patterned palette (the palettes hold the whole pattern; a shorter one repeats).
RGBA32 PatternColour(const std::vector<RGBA32>& palette, int index) {
    // Needs a palette with at least one entry, because the remainder is taken by its size. Index
    // 17 reads entry 17 of a 25-entry palette, but entry 7 of a 10-entry one.
    return palette[static_cast<std::size_t>(index) % palette.size()];
}

// The game root's own camera wins over the engine's main one. The result may still be null, which
// RealPointerWorld checks for.
engine::Camera* MainCamera() {
    if (GameMgr::instance && GameMgr::instance->mainCamera) return GameMgr::instance->mainCamera;
    return engine::Camera::Main();
}

int ClampToolSize(int size, int min, int max, const char* what) {
    if (size >= min && size <= max) return size;
    const int clamped = std::clamp(size, min, max);
    Log::Error(std::string("GridMgr: ") + what + " size " + std::to_string(size) + " is outside " + std::to_string(min) +
               " .. " + std::to_string(max) + "; " + std::to_string(clamped) + " is used");
    return clamped;
}

// A rounded, non-negative pointer coordinate as a cell coordinate, at most kMaxPointerCell.
int ToCell(float rounded) {
    // The limit is compared as a float before the cast, since converting a float that doesn't fit
    // an int is undefined. A pointer far outside the view ends at kMaxPointerCell instead.
    return rounded >= static_cast<float>(GridMgr::kMaxPointerCell) ? GridMgr::kMaxPointerCell : static_cast<int>(rounded);
}

}  // namespace

// ------------------------------------------------------------------ tool choice

ElementType GridMgr::PumpOf(ElementType _elementType) {
    for (const PumpPair& p : kPumps)
        if (p.element == _elementType) return p.pump;
    return E::air;
}

// Thunder is decided first because its tool with the pump off is the point placer, not the loose
// brush that the next line gives a pumpable element. With the pump on, a pumpable element is drawn
// as its pump with the solid brush, so fire becomes pumpFire.
GridMgr::ToolChoice GridMgr::ToolFor(ElementType e, bool pumpOn) {
    if (e == E::thunder) return pumpOn ? ToolChoice{Tool::SolidBrush, E::pumpThunder} : ToolChoice{Tool::ThunderPointPlacer, E::thunderPoint};
    if (IsPumpable(e)) return pumpOn ? ToolChoice{Tool::SolidBrush, PumpOf(e)} : ToolChoice{Tool::LooseBrush, e};
    if (IsAnyOf(e, {E::ant, E::Sodium, E::fish, E::butterfly, E::liquidNitrogen})) return {Tool::LooseBrush, e};
    if (IsAnyOf(e, {E::diamond, E::wood, E::brick, E::ice, E::blackHole, E::metal, E::candleWick, E::tnt, E::coal, E::glass}))
        return {Tool::SolidBrush, e};
    if (IsAnyOf(e, {E::grassSeed, E::flowerSeed, E::lianaSeed, E::lotusSeed})) return {Tool::SeedPlacer, e};
    switch (e) {
        case E::bomb: return {Tool::BombPlacer, e};
        case E::meteor: return {Tool::MeteorPlacer, e};
        case E::nuclearBomb: return {Tool::NuclearBombPlacer, e};
        case E::grenade: return {Tool::GrenadePlacer, e};
        default: return {};
    }
}

// ToolFor reads _isPumpOn here, so a caller that changes the pump state must set the flag before
// selecting. The element is remembered in elementSelected even when a pump is painted in its
// place, which lets the pump be switched on and off later.
void GridMgr::SelectElement(ElementType _elementType) {
    const std::string_view name = EnumName(_elementType);
    if (!name.empty()) AnalyticsLogMgr::LogEvent(std::string(name));
    elementSelected = _elementType;
    StopAllRoutines();
    StartTool(ToolFor(_elementType, _isPumpOn));
}

// elementSelected keeps the plain element rather than the pump, so switching the pump off can go
// back to it.
void GridMgr::SwitchPumpElement() {
    const ElementType pump = PumpOf(elementSelected);
    if (pump == E::air) return;  // not pumpable: the current tool keeps running
    StopAllRoutines();
    StartTool({Tool::SolidBrush, pump});
}

// Leaves elementSelected alone, so a later pump change still acts on the element chosen before the
// eraser.
void GridMgr::Eraser() {
    StopAllRoutines();
    StartTool({Tool::Eraser, E::air});
}

// Doesn't stop the tool that is already running: callers stop all routines first, otherwise two
// tools would react to the same pointer. A toolRoutine of 0 stands for no tool.
void GridMgr::StartTool(ToolChoice choice) {
    toolRoutine = 0;
    switch (choice.tool) {
        case Tool::LooseBrush: toolRoutine = StartRoutine(ieSpawnOther(choice.element)); break;
        case Tool::SolidBrush: toolRoutine = StartRoutine(ieSpawnPlatform(choice.element)); break;
        case Tool::Eraser: toolRoutine = StartRoutine(ieEraser()); break;
        case Tool::ThunderPointPlacer: toolRoutine = StartRoutine(ieSpawnThunderPoint()); break;
        case Tool::SeedPlacer: toolRoutine = StartRoutine(ieSpawnSeed(choice.element)); break;
        case Tool::GrenadePlacer: toolRoutine = StartRoutine(ieSpawnGrenade()); break;
        case Tool::BombPlacer: toolRoutine = StartRoutine(ieSpawnBomb()); break;
        case Tool::MeteorPlacer: toolRoutine = StartRoutine(ieSpawnMeteor()); break;
        case Tool::NuclearBombPlacer: toolRoutine = StartRoutine(ieSpawnNuclearBomb()); break;
        case Tool::None: break;
    }
    startedTool = toolRoutine ? choice : ToolChoice{};
}

GridMgr::ToolChoice GridMgr::RunningTool() const {
    // A non-zero id isn't enough, since the routine may have been stopped after it was started, so
    // the scheduler is asked as well.
    if (toolRoutine == 0 || !engine::World::Get().Routines().IsRunning(toolRoutine)) return {};
    return startedTool;
}

engine::Routine GridMgr::ieSpawnOther(ElementType elementType) { return StrokeRoutine({Tool::LooseBrush, elementType}); }

engine::Routine GridMgr::ieSpawnPlatform(ElementType elementType) { return StrokeRoutine({Tool::SolidBrush, elementType}); }

engine::Routine GridMgr::ieEraser() { return StrokeRoutine({Tool::Eraser, E::air}); }

// The stroke state lives inside the coroutine, so each newly started tool begins without the last
// stroke's cells. The loop has no end of its own and runs until the routine is stopped.
engine::Routine GridMgr::StrokeRoutine(ToolChoice tool) {
    StrokeState stroke;  // both cells at (0, 0)
    while (true) {
        StrokeStep(stroke, tool);
        co_await engine::NextFrame{};
    }
}

// ------------------------------------------------------------------ placers

bool GridMgr::PlacerCell(bool pressOnly, glm::vec2& worldPos, glm::ivec2& cell) const {
    // The lock holds back the real mouse but not the synthetic pointer, so the auto-play can still
    // place elements while real input is blocked. If both are active, the synthetic position is
    // taken.
    const bool locked = CheckOverGameobject();
    const bool synthetic = pressOnly ? isMouseDown : isMouseEnter;
    const bool real = (pressOnly ? engine::Input::GetMouseButtonDown(0) : engine::Input::GetMouseButton(0)) && !locked;
    if (synthetic) {
        worldPos = fakeMousePos;
    } else if (!real || !RealPointerWorld(worldPos)) {
        return false;
    }
    // PointerToCell bounds the cell from below and by kMaxPointerCell, not by the grid size, so
    // the right and top edges are checked here. The cell is written just when that first call
    // succeeds, hence the order.
    return PointerToCell(worldPos, cell) && MatrixUltilFunction::CheckTileInsideMatrix(cell.x, cell.y, grid_width, grid_height);
}

// Splits the grid into thirds. With a width of 300, x = 210 gives {-45, 0}, x = 150 gives {0, 1}
// and x = 50 gives {45, 2}.
GridMgr::MeteorHeading GridMgr::MeteorHeadingAt(int x, int width) {
    const float fx = static_cast<float>(x), w = static_cast<float>(width);
    if (fx > w * 0.6666667f) return {-45.0f, 0};
    if (fx > w * 0.33333334f) return {0.0f, 1};
    return {45.0f, 2};
}

// Works while the button is held and fills gas cells alone, so existing solids and liquids are
// kept. FixedPaceRoutine also uses it for grenades.
bool GridMgr::PlaceLooseSeed(ElementType elementType) {
    glm::vec2 p{0.0f};
    glm::ivec2 cell{0};
    if (!PlacerCell(false, p, cell)) return false;
    const std::optional<BaseElement> tile = TileAt(cell.x, cell.y);
    if (!tile || tile->substanceState != SubstanceState::Gas) return false;
    const std::vector<RGBA32>& palette = PaletteOf(elementType);
    // The lotus seed takes the second palette entry, or the first when there is just one: size 3
    // gives entry 1, size 1 gives entry 0. The palette must not be empty, as size() - 1 would wrap
    // around.
    const std::size_t entry = elementType == E::lotusSeed ? std::min<std::size_t>(1, palette.size() - 1) : 0;
    ChangeTileElement(cell.x, cell.y, elementType, palette[entry]);
    return true;
}

bool GridMgr::PlaceSpriteElement(ElementType elementType) {
    glm::vec2 p{0.0f};
    glm::ivec2 cell{0};
    if (!PlacerCell(false, p, cell)) return false;
    const std::optional<BaseElement> tile = TileAt(cell.x, cell.y);
    if (!tile || tile->substanceState != SubstanceState::Gas) return false;
    // The element is written before the sprite slot is requested, so the cell is changed whether
    // or not a slot is free.
    ChangeTileElement(cell.x, cell.y, elementType);
    if (elementType == E::meteor) {
        const MeteorHeading heading = MeteorHeadingAt(cell.x, grid_width);
        TakeSpriteSlot(cell.x, cell.y, p, heading.angle);
        // The flight direction follows the third of the grid even when no sprite was free.
        if (std::optional<BaseElement> placed = TileAt(cell.x, cell.y)) {
            // The cell is read again because `tile` is a copy from before the change; writing that
            // copy back would undo the placement. Only para3 is altered, and the rest goes back as
            // it now stands.
            placed->para3 = heading.para3;
            SetTile(cell.x, cell.y, *placed);
        }
    } else {
        TakeSpriteSlot(cell.x, cell.y, p);
    }
    return true;
}

bool GridMgr::PlaceThunderPoint() {
    glm::vec2 p{0.0f};
    glm::ivec2 cell{0};
    // Asks for a press rather than a hold, so a real click places one point however long the
    // button stays down. Unlike the other placers, it replaces whatever the cell holds, not just
    // gas.
    if (!PlacerCell(true, p, cell)) return false;
    const std::optional<BaseElement> tile = TileAt(cell.x, cell.y);
    if (!tile) return false;
    // The release gets the cell's old content, read before the change, because the thunder point
    // is about to overwrite it.
    ReleaseSpriteSlotOf(*tile);
    ChangeTileElement(cell.x, cell.y, E::thunderPoint, PaletteOf(E::air)[0]);
    return true;
}

// Tries once per pace and waits equally long whether or not something was placed, so seeds and
// grenades follow a steady beat while the button is held.
engine::Routine GridMgr::FixedPaceRoutine(ElementType elementType, float pace) {
    while (true) {
        PlaceLooseSeed(elementType);
        co_await engine::WaitSeconds{pace};
    }
}

engine::Routine GridMgr::ieSpawnSeed(ElementType elementType) { return FixedPaceRoutine(elementType, kSeedPace); }

engine::Routine GridMgr::ieSpawnGrenade() { return FixedPaceRoutine(E::grenade, kGrenadePace); }

engine::Routine GridMgr::SpriteElementRoutine(ElementType elementType, float pace) {
    while (true) {
        // The pace counts from a successful placement; until then a try is made every frame, so
        // the first press is answered at once. The NextFrame below must stay outside the
        // condition: without it, a failed try would loop without ever suspending.
        if (PlaceSpriteElement(elementType)) co_await engine::WaitSeconds{pace};
        co_await engine::NextFrame{};
    }
}

engine::Routine GridMgr::ieSpawnBomb() { return SpriteElementRoutine(E::bomb, kBombPace); }

engine::Routine GridMgr::ieSpawnMeteor() { return SpriteElementRoutine(E::meteor, kMeteorPace); }

engine::Routine GridMgr::ieSpawnNuclearBomb() { return SpriteElementRoutine(E::nuclearBomb, kNuclearBombPace); }

engine::Routine GridMgr::ieSpawnThunderPoint() {
    while (true) {
        PlaceThunderPoint();
        co_await engine::NextFrame{};
    }
}

// ------------------------------------------------------------------ auto-play

void GridMgr::StartAutoPlayHome() {
    GameMgr* root = GameMgr::instance;
    if (!root) {
        Log::Error("GridMgr: the auto-play needs the game's root object; it is not started");
        return;
    }
    // An auto-play that is already running is stopped first, since two of them would fight over
    // the same synthetic pointer and tool.
    if (corouAutoplay != 0) root->StopRoutine(corouAutoplay);
    // On the root, so that stopping this manager's own routines (every tool change) leaves it running.
    corouAutoplay = root->StartRoutine(ieAutoPlay());
    if (root->generalVariables) root->generalVariables->isLockGameplay = true;
}

void GridMgr::StopAutoPlayHome() {
    StopAllRoutines();
    GameMgr* root = GameMgr::instance;
    if (root && root->gameEvents) root->gameEvents->onPumpChange.Raise(false);
    if (corouAutoplay != 0 && root) root->StopRoutine(corouAutoplay);
    corouAutoplay = 0;
    ClearMatrix();
    // The auto-play can be stopped between raising these flags and lowering them again. Left set,
    // they would make the next tool paint at fakeMousePos without any input, and past the gameplay
    // lock.
    isMouseDown = false;
    isMouseEnter = false;
    isMouseUp = false;
    if (root && root->generalVariables) root->generalVariables->isLockGameplay = false;
}

glm::vec2 GridMgr::RandomQuadPoint() const {
    const engine::Node* quad = targetRender ? targetRender->node : nullptr;
    // Without a quad the result is rootPos itself, which PointerToCell rejects because it asks for
    // a position strictly beyond it, so nothing is painted.
    if (!quad) return rootPos;
    const glm::vec3 at = quad->Position();
    const glm::vec3 scale = quad->LocalScale();
    // The node's position is taken as the centre and its scale as the full size: a width of 8
    // gives offsets from -4 to 4.
    return {at.x + engine::Random::Range(-scale.x / 2.0f, scale.x / 2.0f),
            at.y + engine::Random::Range(-scale.y / 2.0f, scale.y / 2.0f)};
}

// With r drawn from 0 .. 99, fire covers 0 .. 49 (50 %), thunder 50 .. 74 (25 %) and methane 75 ..
// 99 (25 %).
ElementType GridMgr::AutoPlayOpeningElement(int r) { return r < 50 ? E::fire : r < 75 ? E::thunder : E::methane; }

// Drives the ordinary tools instead of painting itself: it sets fakeMousePos and the mouse flags,
// and the tool routines read them in StrokeStep and PlacerCell. Each wait leaves those routines
// time to see the flags before they change.
engine::Routine GridMgr::ieAutoPlay() {
    co_await engine::WaitSeconds{0.1f};
    // Written directly, without the clamps used for the player's sizes. These values stay in force
    // until the sizes are read or changed again.
    brushSize = 5;
    eraserSize = 10;
    autoPlayPoints.clear();
    // The opening: six dots of fire, lightning or methane.
    for (autoPlayOpening = 0; autoPlayOpening < kAutoPlayOpeningDots; ++autoPlayOpening) {
        fakeMousePos = RandomQuadPoint();
        // Has to come before SelectElement, which would otherwise start the pump brush for the
        // chosen element.
        _isPumpOn = false;
        SelectElement(AutoPlayOpeningElement(engine::Random::Range(0, 100)));
        // Press and hold go up together. The press moves the new stroke's previous cell from (0,
        // 0) to the dot, so the hold stamps one square there and doesn't draw a line from the
        // grid's corner.
        isMouseDown = true;
        isMouseEnter = true;
        co_await engine::WaitSeconds{0.1f};
        isMouseDown = false;
        isMouseEnter = false;
    }
    while (true) {
        // A stroke of a random element from one random point to another.
        _isPumpOn = false;
        const glm::vec2 start = RandomQuadPoint();
        fakeMousePos = start;
        autoPlayPoints.push_back(start);
        SelectElement(UltilsFuntion::RandomEnumValue<E>(EnumCount<E>));
        isMouseDown = true;
        co_await engine::WaitSeconds{0.05f};
        fakeMousePos = RandomQuadPoint();
        isMouseEnter = true;
        co_await engine::WaitSeconds{0.3f};
        isMouseDown = false;
        isMouseEnter = false;
        co_await engine::WaitSeconds{engine::Random::Range(0.1f, 0.2f)};
        co_await engine::WaitSeconds{0.1f};
        // Once 16 strokes were started, the oldest start point is rubbed out.
        if (autoPlayPoints.size() >= kAutoPlayQueue) {
            fakeMousePos = autoPlayPoints.front();
            autoPlayPoints.pop_front();
            // Also ends the element's own tool, which would otherwise paint at the old start point
            // once the flags go up again.
            Eraser();
            isMouseDown = true;
            isMouseEnter = true;
            co_await engine::WaitSeconds{0.05f};
            isMouseDown = false;
            isMouseEnter = false;
            co_await engine::WaitSeconds{0.1f};
        }
    }
}

// ------------------------------------------------------------------ strokes

bool GridMgr::PointerToCell(glm::vec2 worldPos, glm::ivec2& cell) const {
    // Written as a negated comparison so that a sizeTile that is not a number fails too. It guards
    // the divisions below.
    if (!(sizeTile > 0.0f) || !std::isfinite(sizeTile)) return false;
    // Strictly right of and above the centre of cell (0, 0); a position that is not a number fails.
    if (!(worldPos.x > rootPos.x && worldPos.y > rootPos.y)) return false;
    // Both quotients are positive here, so the rounded values are at least 0.
    cell.x = ToCell(std::nearbyint((worldPos.x - rootPos.x) / sizeTile));
    // Rounds to the nearest cell centre, with ties going to the even cell in the default rounding
    // mode: for a tile size of 0.5, an offset of 1.3 gives 2.6 and cell 3, while 1.25 gives 2.5
    // and cell 2. The cell may lie past the right or top edge; Stamp clips it and PlacerCell
    // refuses it.
    cell.y = ToCell(std::nearbyint((worldPos.y - rootPos.y) / sizeTile));
    return true;
}

bool GridMgr::RealPointerWorld(glm::vec2& worldPos) const {
    engine::Camera* camera = MainCamera();
    if (!camera) return false;
    const glm::vec2 screen = engine::Input::mousePosition();
    // The depth is the camera's distance from the plane z = 0, so for a camera looking along the z
    // axis the point falls on that plane. Without a node, 10 is assumed.
    const float depth = camera->node ? std::fabs(camera->node->Position().z) : 10.0f;
    const glm::vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, depth});
    worldPos = {world.x, world.y};
    return true;
}

float GridMgr::StrokeDistance(glm::ivec2 from, glm::ivec2 to) {
    // One operand is widened before the subtraction, so the difference can't overflow an int. From
    // (1, 2) to (4, 6) the result is 5.
    const std::int64_t dx = static_cast<std::int64_t>(to.x) - from.x;
    const std::int64_t dy = static_cast<std::int64_t>(to.y) - from.y;
    return std::sqrt(static_cast<float>(dx * dx + dy * dy));
}

// Goes m cells along the line, so distance must not be 0; StrokeTo calls it for distances above 3
// only. From (0, 0) to (6, 8) the distance is 10, and m = 5 gives (3, 4).
glm::ivec2 GridMgr::WalkPoint(glm::ivec2 from, glm::ivec2 to, float distance, int m) {
    const float fm = static_cast<float>(m);
    const float x = static_cast<float>(from.x) + static_cast<float>(to.x - from.x) / distance * fm;
    const float y = static_cast<float>(from.y) + static_cast<float>(to.y - from.y) / distance * fm;
    return {static_cast<int>(std::nearbyint(x)), static_cast<int>(std::nearbyint(y))};
}

int GridMgr::StampHalfWidth(Tool tool, bool walkPoint) const {
    switch (tool) {
        // The loose brush grows by one cell on each side while a fast move is walked: size 5
        // stamps 11 x 11 cells at rest and 13 x 13 on the way. The INT_MAX test keeps the addition
        // from overflowing.
        case Tool::LooseBrush: return walkPoint && brushSize < INT_MAX ? brushSize + 1 : brushSize;
        case Tool::SolidBrush: return brushSize;
        case Tool::Eraser: return eraserSize;
        default: return 0;
    }
}

// The press is handled before the hold because both are true in the frame the button goes down.
// The previous cell then equals the current one, and the stroke opens with a single stamp instead
// of a line from where the last stroke ended.
void GridMgr::StrokeStep(StrokeState& stroke, ToolChoice tool) {
    const bool locked = CheckOverGameobject();
    // The synthetic pointer when its flag is set, else the real one.
    auto pointer = [this](bool synthetic, glm::vec2& out) {
        // The press and the hold each pass their own flag, so each picks its position source
        // independently of the other.
        if (!synthetic) return RealPointerWorld(out);
        out = fakeMousePos;
        return true;
    };
    glm::vec2 p{0.0f};
    glm::ivec2 cell{0};
    // Press: the previous cell is where the pointer went down.
    if ((engine::Input::GetMouseButtonDown(0) && !locked) || isMouseDown) {
        if (pointer(isMouseDown, p) && PointerToCell(p, cell)) {
            stroke.x_pre = cell.x;
            stroke.y_pre = cell.y;
        }
    }
    // Hold: paint from the previous cell to the pointer's.
    if ((engine::Input::GetMouseButton(0) && !locked) || isMouseEnter) {
        if (pointer(isMouseEnter, p) && PointerToCell(p, cell)) {
            stroke.x_next = cell.x;
            stroke.y_next = cell.y;
            StrokeTo(tool, {stroke.x_pre, stroke.y_pre}, {stroke.x_next, stroke.y_next});
        }
        // Off the grid the next cell stays the last one reached, so re-entering draws a line from it.
        stroke.x_pre = stroke.x_next;
        stroke.y_pre = stroke.y_next;
    }
}

void GridMgr::StrokeTo(ToolChoice tool, glm::ivec2 from, glm::ivec2 to) {
    const float d = StrokeDistance(from, to);
    // Up to 3 cells apart, one stamp at the new cell is enough and the gap isn't walked. This
    // includes a pointer at rest, where the distance is 0 and the same square is stamped every
    // frame.
    if (d <= 3.0f) {
        Stamp(tool, to.x, to.y, StampHalfWidth(tool.tool, false));
        return;
    }
    const int s = StampHalfWidth(tool.tool, true);
    // Steps one cell at a time from `from` and stops short of `to`: for (0, 0) to (6, 8), m runs
    // from 0 to 9 and the last stamp is centred on (5, 7). With a half width of 1 or more, that
    // square still reaches (6, 8).
    for (int m = 0; static_cast<float>(m) < d; ++m) {
        const glm::ivec2 q = WalkPoint(from, to, d, m);
        Stamp(tool, q.x, q.y, s);
    }
}

void GridMgr::Stamp(ToolChoice tool, int cx, int cy, int halfWidth) {
    if (halfWidth < 0) return;
    // Only the part of the square that lies on the grid is visited, in the square's own order.
    const std::int64_t s = halfWidth;
    // The limits are 64-bit because the centre can be as far out as kMaxPointerCell. With cx = 2
    // and a half width of 5, x runs from 0 to 7 on a wide enough grid; a square wholly off the
    // grid gives x0 > x1 or y0 > y1 and visits nothing.
    const std::int64_t x0 = std::max<std::int64_t>(cx - s, 0);
    const std::int64_t x1 = std::min<std::int64_t>(cx + s, static_cast<std::int64_t>(grid_width) - 1);
    const std::int64_t y0 = std::max<std::int64_t>(cy - s, 0);
    const std::int64_t y1 = std::min<std::int64_t>(cy + s, static_cast<std::int64_t>(grid_height) - 1);
    for (std::int64_t x = x0; x <= x1; ++x)
        for (std::int64_t y = y0; y <= y1; ++y) {
            const int ix = static_cast<int>(x), iy = static_cast<int>(y);
            if (!MatrixUltilFunction::CheckTileInsideMatrix(ix, iy, grid_width, grid_height)) continue;
            switch (tool.tool) {
                case Tool::LooseBrush: LooseBrushCell(tool.element, ix, iy); break;
                case Tool::SolidBrush: SolidBrushCell(tool.element, ix, iy); break;
                case Tool::Eraser: EraserCell(ix, iy); break;
                default: return;
            }
        }
}

void GridMgr::LooseBrushCell(ElementType elementType, int x, int y) {
    const std::optional<BaseElement> cell = TileAt(x, y);
    const std::optional<LooseRule> rule = LooseRuleOf(elementType);
    if (!cell || !rule) return;
    const bool fits = cell->substanceState == SubstanceState::Gas ||
                      (rule->alsoLiquid && cell->substanceState == SubstanceState::Liquid);
    if (!fits || (rule->notOverItself && cell->elementType == elementType)) return;
    // The draw comes after the fitting test, so cells that can't be painted use up no random
    // numbers. A water brush of size 5 at rest over 121 gas cells fills about 6 of them per stamp.
    if (engine::Random::Range(0, rule->range) >= rule->below) return;
    switch (rule->colour) {
        case LooseColour::Random: ChangeTileElement(x, y, elementType); break;
        case LooseColour::First: ChangeTileElement(x, y, elementType, PaletteOf(elementType)[0]); break;
        case LooseColour::LavaStart: {
            const std::vector<RGBA32>& palette = PaletteOf(elementType);
            // Draws 0 or 1, so lava starts in one of its first two colours; the minimum below
            // falls back to entry 0 if the palette has a single one.
            const int i = engine::Random::Range(0, 2);
            ChangeTileElement(x, y, elementType, palette[std::min<std::size_t>(static_cast<std::size_t>(i), palette.size() - 1)]);
            break;
        }
    }
}

// Has no gas test and no chance draw: every cell of the square is replaced, whatever it held,
// which is why its sprite slot is released first.
void GridMgr::SolidBrushCell(ElementType elementType, int x, int y) {
    const std::optional<BaseElement> cell = TileAt(x, y);
    if (!cell) return;
    ReleaseSpriteSlotOf(*cell);
    switch (elementType) {
        case E::diamond:
        case E::metal:  // a 5 x 5 tile pattern fixed to the grid
            // The index comes from the cell's grid position, so separate strokes join without a
            // seam. Cell (7, 3) gives 2 + 3 * 5 = 17, and the index runs from 0 to 24.
            ChangeTileElement(x, y, elementType, PatternColour(PaletteOf(elementType), x % 5 + y % 5 * 5));
            break;
        case E::brick:  // a 6 x 8 pattern
            ChangeTileElement(x, y, elementType, PatternColour(PaletteOf(elementType), x % 6 + y % 8 * 6));
            // Rows are 6 entries long and repeat every 8 cells: cell (7, 10) gives 1 + 2 * 6 = 13,
            // and the index runs from 0 to 47.
            break;
        case E::tnt: ChangeTileElement(x, y, elementType, PaletteOf(elementType)[0]); break;
        default:
            if (IsAnyOf(elementType, {E::pumpThunder, E::pumpWater, E::pumpFire, E::pumpAcid, E::pumpSand, E::pumpSnow,
                                      E::pumpGunpowder, E::pumpPetrol, E::pumpMethane, E::pumpSoil, E::pumpLava,
                                      E::pumpFireworkPowder, E::pumpNeon, E::pumpFlame})) {
                ChangeTileElement(x, y, elementType, PaletteOf(E::pumpWater)[0]);  // all pumps look alike
            } else {
                ChangeTileElement(x, y, elementType);
            }
            break;
    }
}

void GridMgr::EraserCell(int x, int y) {
    const std::optional<BaseElement> cell = TileAt(x, y);
    if (!cell) return;
    ReleaseSpriteSlotOf(*cell);
    // Erasing means painting air in air's first colour, so an erased area comes out even.
    ChangeTileElement(x, y, E::air, PaletteOf(E::air)[0]);
}

// ------------------------------------------------------------------ sizes and the pump switch

int GridMgr::ClampBrushSize(int size) {
    return ClampToolSize(size, PopupSetting::kBrushMin, PopupSetting::kBrushMax, "brush");
}

int GridMgr::ClampEraserSize(int size) {
    return ClampToolSize(size, PopupSetting::kEraserMin, PopupSetting::kEraserMax, "eraser");
}

void GridMgr::ReadToolSizes() {
    // Without the preferences, the sizes stay as they are. Stored values go through the same
    // clamps as live changes, so an out-of-range one is logged and corrected here.
    if (!GameMgr::instance || !GameMgr::instance->prefsMgr) return;
    brushSize = ClampBrushSize(GameMgr::instance->prefsMgr->BrushSize());
    eraserSize = ClampEraserSize(GameMgr::instance->prefsMgr->EraserSize());
}

void GridMgr::OnBrushSizeChange(int _size) { brushSize = ClampBrushSize(_size); }

void GridMgr::OnEraserSizeChange(int _size) { eraserSize = ClampEraserSize(_size); }

void GridMgr::OnPumpChange(bool _ison) {
    // The flag is stored first because SelectElement chooses the tool from it. With fire selected,
    // on starts the solid brush with pumpFire and off returns to the loose brush with fire. For an
    // element without a pump, on leaves the running tool alone, while off restarts it.
    _isPumpOn = _ison;
    if (_ison)
        SwitchPumpElement();
    else
        SelectElement(elementSelected);
}
