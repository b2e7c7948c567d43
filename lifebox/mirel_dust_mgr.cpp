/*
 * Turns the held or pressed pointer into pooled spawns and despawns inside a rectangular box.
 * SelectElement and SelectEraser stop the running coroutine and start another, which reads the
 * input once per frame, converts the pointer to world space, tests it against the box and the
 * limits, and then goes through Stamp, TapPlace or SimplePool::Despawn. The limits are judged from
 * counters that this code only zeroes and reads; placing something does not raise them here. The
 * box corners must have been worked out by RecomputeBounds before a placement can pass
 * IsPosInsideGrid.
 */
#include "lifebox/mirel_dust_mgr.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/geometric.hpp>

#include "engine/gfx/camera.h"
#include "engine/gfx/window.h"
#include "engine/physics2d/physics2d.h"
#include "engine/scene/input.h"
#include "engine/scene/log.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"
#include "lifebox/liana.h"
#include "lifebox/life_box_frame.h"
#include "shell/game_config.h"
#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"
#include "shell/popup_mgr.h"
#include "shell/prefabs_mgr.h"
#include "shell/simple_pool.h"

using engine::Input;
using engine::Node;
using K = DotElementType;

MirelDustMgr* MirelDustMgr::instance = nullptr;

namespace {

constexpr const char* kLimitToast = "Limit Element";
// The camera's distance to the play plane (z 0) when it cannot be worked out from its pose.
constexpr float kDefaultPlaneDistance = 10.0f;

// A kind on this list is bounded by the shared cnt_dot_element in IsStrokeRefused, not by a limit
// of its own.
bool IsListedMatter(K kind) {
    const auto& list = GameConfig::listDotElements();
    return std::find(list.begin(), list.end(), kind) != list.end();
}

// The plant whose count bounds a seed.
std::optional<K> PlantOfSeed(K seed) {
    switch (seed) {
        case K::SeedTree: return K::Tree;
        case K::SeedGrass: return K::Grass;
        case K::FlowerSeed: return K::Flower;
        // TapPlace dereferences the result directly, so a seed added to its seed cases needs a
        // case here as well.
        default: return std::nullopt;
    }
}

// The object a collider belongs to: the node of its body, or its own node when it has none.
Node* ObjectOf(engine::Collider2D* collider) {
    // A collider may sit on a child of the node that carries the body; going through the body
    // makes the eraser remove the whole object instead of that child.
    if (engine::Rigidbody2D* body = collider->AttachedRigidbody()) return body->node;
    return collider->node;
}

}  // namespace

// ------------------------------------------------------------------ life

void MirelDustMgr::OnCreate() {
    instance = this;
    RecomputeBounds();
    // No limit toast can appear in the first 3 s.
    lastTimeShowWarningLimit = engine::Time::time();
    dictCountElement.clear();
    // Creates the full set of keys up front. ClearAll later zeroes the values and keeps the keys,
    // and CountOf reads 0 for a kind that has none.
    for (const auto& [kind, limit] : GameConfig::LIMIT_LIFEBOX_ELEMENT()) dictCountElement[kind] = 0;
}

void MirelDustMgr::OnDestroyed() {
    // The test keeps a manager that is destroyed late from clearing the pointer of one created
    // after it.
    if (instance == this) instance = nullptr;
}

// ------------------------------------------------------------------ the mode

void MirelDustMgr::EnterGamelay() {
    if (trContainBound) trContainBound->SetActive(true);
    engine::Camera* camera = MainCamera();
    if (!camera) return;
    Node* cam = camera->node;
    Node* parent = cam->Parent();
    Node* grandparent = parent ? parent->Parent() : nullptr;
    // Both ancestors are reset so that an offset or rotation left on them does not add to the
    // camera's local pose set below. Either may be absent.
    for (Node* n : {grandparent, parent}) {
        if (!n) continue;
        n->SetLocalRotation(glm::quat(1, 0, 0, 0));
        n->SetLocalPosition(glm::vec3(0.0f));
    }
    camera->orthographic = true;
    cam->SetLocalRotation(glm::quat(1, 0, 0, 0));
    // Ten units in front of the play plane: with a forward z of 1, ScreenToWorld gets -(-10) / 1 =
    // 10, the same as kDefaultPlaneDistance.
    cam->SetLocalPosition({0, 0, -10});
}

void MirelDustMgr::BackToHome() {
    // The routines stop before ClearAll, so no tool can place anything into the box once it has
    // been emptied. The handle and runningTool are reset by hand because StopCorouSpawnElement is
    // not used here.
    StopAllRoutines();
    corouSpawnElement = 0;
    runningTool = Tool::None;
    if (trContainBound) trContainBound->SetActive(false);
    ClearAll();
}

void MirelDustMgr::ClearAll() {
    GameEvents* events = GameMgr::instance ? GameMgr::instance->gameEvents.get() : nullptr;
    // The elements are removed by whoever listens to this event. The resets must stay after it,
    // since handlers may still change the counters and lists while it runs.
    if (events && events->onDespawnAllElement.Count() > 0) events->onDespawnAllElement.Raise();
    // Whatever the handlers did to the counters and lists while the event ran, they end empty.
    cnt_dot_element = 0;
    cnt_human_element = 0;
    cnt_spark_element = 0;
    for (auto& [kind, count] : dictCountElement) count = 0;
    listBugs.clear();
    listGoldfishs.clear();
    listPetFoods.clear();
}

// ------------------------------------------------------------------ the box

Node* MirelDustMgr::Edge(const char* name) const { return trContainBound ? trContainBound->FindChild(name) : nullptr; }

void MirelDustMgr::RecomputeBounds() {
    if (!trContainBound) return;
    // Yields the world position of the edge's first child, or of the edge itself when it has no
    // child; nullopt means that the edge is missing.
    auto mark = [this](const char* name) -> std::optional<glm::vec3> {
        Node* edge = Edge(name);
        if (!edge) return std::nullopt;
        Node* point = edge->GetChild(0);
        return (point ? point : edge)->Position();
    };
    const auto left = mark("left"), right = mark("right"), top = mark("top"), down = mark("down");
    if (!left || !right || !top || !down) {
        engine::Log::Error("MirelDustMgr: the box " + engine::Log::Escape(trContainBound->name) +
                           " lacks one of its edges \"left\", \"right\", \"top\", \"down\"; its corners stay as they were");
        return;
    }
    // Each marker supplies one coordinate only: left and right give x, down and top give y. The
    // corners are overwritten before the test below, so crossed edges leave a minimum above its
    // maximum, which no point can satisfy in IsPosInsideGrid.
    minBoundGrid = {left->x, down->y};
    maxBoundGrid = {right->x, top->y};
    // Written as a negation so that a NaN coordinate is rejected too, as every comparison with NaN
    // is false. The early return leaves the frame at its last fit.
    if (!(minBoundGrid.x < maxBoundGrid.x && minBoundGrid.y < maxBoundGrid.y)) {
        engine::Log::Error("MirelDustMgr: the box's edges cross; nothing can be placed until it is resized");
        return;
    }
    if (auto* frame = trContainBound->GetComponent<LifeBoxFrame>()) frame->Fit(minBoundGrid, maxBoundGrid);
}

void MirelDustMgr::ResizeRangePlay(glm::vec2 anchorPosFloor) {
    if (!trContainBound) return;
    // The play-area boundary's left and right markers: the play area spans the screen's width.
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    const glm::vec2 leftScreen{0.0f, h * 0.5f}, rightScreen{w, h * 0.5f};
    // The top edge is not in the list and keeps its place; only the floor and the two sides follow
    // the screen.
    const std::pair<const char*, glm::vec2> moves[] = {{"down", anchorPosFloor}, {"left", leftScreen}, {"right", rightScreen}};
    for (const auto& [name, screen] : moves)
        if (Node* edge = Edge(name)) edge->SetPosition(ScreenToWorld(screen));
    RecomputeBounds();
}

bool MirelDustMgr::IsPosInsideGrid(glm::vec2 pos) const {
    // Points exactly on an edge count as inside.
    return minBoundGrid.x <= pos.x && pos.x <= maxBoundGrid.x && minBoundGrid.y <= pos.y && pos.y <= maxBoundGrid.y;
}

bool MirelDustMgr::CheckOverGameobject() const {
    // A missing game manager or missing variables count as not locked.
    return GameMgr::instance && GameMgr::instance->generalVariables && GameMgr::instance->generalVariables->isLockGameplay;
}

// nearbyint follows the current rounding mode, by default to nearest with ties to even: with size
// 0.5, 1.25 gives 2.5 and cell 2, while 1.75 gives 3.5 and cell 4. A plain cast would truncate
// toward zero and make the cells around 0 wider than the rest.
int MirelDustMgr::SnapToCell(float v, float size) { return static_cast<int>(std::nearbyint(v / size)); }

glm::ivec2 MirelDustMgr::CellOf(glm::vec2 pos) const { return {SnapToCell(pos.x, sizeTile), SnapToCell(pos.y, sizeTile)}; }

glm::vec2 MirelDustMgr::CellPoint(glm::ivec2 cell) const {
    return {static_cast<float>(cell.x) * sizeTile, static_cast<float>(cell.y) * sizeTile};
}

// ------------------------------------------------------------------ pointer and camera

engine::Camera* MirelDustMgr::MainCamera() const {
    if (GameMgr::instance && GameMgr::instance->mainCamera) return GameMgr::instance->mainCamera;
    return engine::Camera::Main();
}

glm::vec3 MirelDustMgr::ScreenToWorld(glm::vec2 screen) const {
    engine::Camera* camera = MainCamera();
    if (!camera) return {screen, 0.0f};
    const glm::vec3 eye = camera->node->Position();
    const glm::vec3 forward = camera->node->Forward();
    // Solves eye.z + distance * forward.z = 0 for the plane z 0. The threshold avoids dividing by
    // almost nothing when the camera looks along the plane.
    const float distance = std::abs(forward.z) > 1e-6f ? -eye.z / forward.z : kDefaultPlaneDistance;
    glm::vec3 world = camera->ScreenToWorldPoint({screen, distance});
    // Removes the rounding error left in z, so the result lies exactly on the play plane.
    world.z = 0.0f;
    return world;
}

glm::vec2 MirelDustMgr::PointerWorld() const { return glm::vec2(ScreenToWorld(Input::mousePosition())); }

// ------------------------------------------------------------------ limits

int MirelDustMgr::CountOf(DotElementType elementType) const {
    // find is used because operator[] would insert a key for any kind asked about, and the map
    // must hold limited kinds only.
    auto it = dictCountElement.find(elementType);
    return it == dictCountElement.end() ? 0 : it->second;
}

bool MirelDustMgr::IsStrokeRefused(DotElementType elementType, bool platform) const {
    // On whole numbers this is the same as count >= limit. Platform strokes and listed matter
    // share this one total, so a box full of one of them refuses the others too.
    if (platform || IsListedMatter(elementType)) return cnt_dot_element > GameConfig::LIMIT_DOT_ELEMENT - 1;
    // Find gives null for a kind without an entry, and such a kind is never refused.
    if (const int* limit = GameConfig::LIMIT_LIFEBOX_ELEMENT().Find(elementType)) return CountOf(elementType) >= *limit;
    return false;
}

void MirelDustMgr::ShowWarningLimit() {
    const float now = engine::Time::time();
    // OnCreate sets the stored time to the creation time, which is what holds back toasts at the
    // start. Calls that come too early do not restart the wait, so a pointer held on a full box
    // still gets a toast each time the delay has passed.
    if (now - lastTimeShowWarningLimit > GameConfig::TIME_DELAY_SHOW_LIMIT_ELEMENT) {
        lastTimeShowWarningLimit = now;
        if (GameMgr::instance && GameMgr::instance->popupMgr)
            GameMgr::instance->popupMgr->ShowPopupText(kLimitToast, CanvasType::CanvasPopupGeneral);
    }
}

void MirelDustMgr::WarnLimitAt(glm::vec2 p) {
    if (IsPosInsideGrid(p)) ShowWarningLimit();
}

// ------------------------------------------------------------------ choosing the tool

MirelDustMgr::Tool MirelDustMgr::ToolFor(DotElementType elementType) {
    switch (elementType) {
        case K::Water:
        case K::Fire:
        case K::Vapor:
        case K::GunPowder:
        case K::Acid:
        case K::Toxic:
        case K::Virus: return Tool::SpawnElement;
        case K::Stone: return Tool::SpawnPlatform;
        case K::Male:
        case K::Female:
        case K::Ladybug:
        case K::Bird:
        case K::SeedTree:
        case K::GoldFish:
        case K::SeedGrass:
        case K::FlowerSeed:
        case K::Bomb:
        case K::Dog:
        case K::Cat:
        case K::Chicken:
        case K::Dinosaur:
        case K::Shark:
        case K::PetFood:
        case K::LianaSeed:
        case K::Thunder:
        case K::Tiger: return Tool::SpawnSeed;
        default: return Tool::None;
    }
}

MirelDustMgr::Tool MirelDustMgr::RunningTool() const {
    // The stored handle can outlive its routine, so the scheduler is asked before runningTool is
    // believed.
    if (!corouSpawnElement || !engine::World::Get().Routines().IsRunning(corouSpawnElement)) return Tool::None;
    return runningTool;
}

void MirelDustMgr::StopCorouSpawnElement() {
    if (corouSpawnElement) StopRoutine(corouSpawnElement);
    corouSpawnElement = 0;
    runningTool = Tool::None;
}

void MirelDustMgr::StartTool(Tool tool, engine::Routine routine) {
    // A handle of 0 means that nothing was started, and the tool then falls back to None so that
    // both fields agree.
    runningTool = tool;
    corouSpawnElement = StartRoutine(std::move(routine));
    if (!corouSpawnElement) runningTool = Tool::None;
}

void MirelDustMgr::SelectElement(DotElementType elementType) {
    // Stopping comes before the switch so that a kind without a tool also ends the previous one.
    StopCorouSpawnElement();
    switch (ToolFor(elementType)) {
        case Tool::SpawnElement: StartTool(Tool::SpawnElement, ieSpawnElement(elementType)); break;
        case Tool::SpawnPlatform: StartTool(Tool::SpawnPlatform, ieSpawnPlatform(elementType)); break;
        case Tool::SpawnSeed: StartTool(Tool::SpawnSeed, ieSpawnSeed(elementType)); break;
        default: break;
    }
}

void MirelDustMgr::SelectEraser() {
    StopCorouSpawnElement();
    StartTool(Tool::Eraser, ieEraser());
}

// elementSelected is written by the stroke and tap routines, not by SelectElement. Choosing the
// eraser or a kind without a tool therefore leaves it alone, and this call resumes the last kind
// that had a placing tool.
void MirelDustMgr::RunCorouSpawnCurrentElement() { SelectElement(elementSelected); }

// ------------------------------------------------------------------ placing

Node* MirelDustMgr::Place(const engine::Prefab* prefab, glm::vec2 pos) {
    if (!prefab) return nullptr;
    Node* obj = SimplePool::Spawn(prefab, {pos, 0.0f}, glm::quat(1, 0, 0, 0));
    if (obj) obj->SetParent(node);
    return obj;
}

Node* MirelDustMgr::Place(DotElementType elementType, glm::vec2 pos) {
    if (!GameMgr::instance || !GameMgr::instance->prefabMgr) return nullptr;
    return Place(GameMgr::instance->prefabMgr->GetDotElementPrefab(elementType), pos);
}

void MirelDustMgr::Stamp(glm::ivec2 cell, DotElementType elementType, bool platform, int brushSize) {
    // Null for platform strokes, which are held back only by the matter total tested in ieStroke.
    const int* limit = platform ? nullptr : GameConfig::LIMIT_LIFEBOX_ELEMENT().Find(elementType);
    // The range is half open: with brushSize 1 the offsets are -1 and 0, so cell (5, 5) covers
    // cells 4 and 5 on both axes, four in all.
    for (int i = -brushSize; i < brushSize; ++i)
        for (int j = -brushSize; j < brushSize; ++j) {
            const glm::vec2 c = CellPoint(cell + glm::ivec2(i, j));
            // Each cell is tested by itself, so a stamp at the border is clipped rather than
            // dropped.
            if (!IsPosInsideGrid(c)) continue;
            if (engine::Physics2D::Raycast(c, {1, 0}, kFreeCellProbe, LayermaskMgr::maskElement())) continue;
            // Platform pieces go exactly on the cell's point, without jitter, so that neighbours
            // line up on the grid.
            if (platform) {
                Place(elementType, c);
                continue;
            }
            // A limited kind is counted again before each placement.
            if (limit && CountOf(elementType) >= *limit) continue;
            Place(elementType, c + engine::Random::InsideUnitCircle() * kSpawnJitter);
        }
}

engine::Routine MirelDustMgr::ieSpawnElement(DotElementType elementType) { return ieStroke(elementType, false); }

engine::Routine MirelDustMgr::ieSpawnPlatform(DotElementType elementType) { return ieStroke(elementType, true); }

// Runs until its routine is stopped; there is no exit from the loop. The stroke's state lives in
// the coroutine's locals, so choosing a tool again starts with a fresh stroke.
engine::Routine MirelDustMgr::ieStroke(DotElementType elementType, bool platform) {
    elementSelected = elementType;
    const int brushSize = 1;
    glm::vec2 lastMousePos{0.0f};
    // Whether this press's start was taken: a press made while play was locked has none, and its
    // stroke starts where the pointer is once play is unlocked (not from an old position).
    bool strokeStarted = false;
    while (true) {
        const bool locked = CheckOverGameobject();
        if (!Input::GetMouseButton(0)) strokeStarted = false;
        if (Input::GetMouseButtonDown(0) && !locked) {
            lastMousePos = PointerWorld();
            strokeStarted = true;
            // The held branch below warns again in this same frame; the delay in ShowWarningLimit
            // keeps that to one toast.
            if (IsStrokeRefused(elementType, platform)) WarnLimitAt(lastMousePos);
        }
        if (Input::GetMouseButton(0) && !locked) {
            const glm::vec2 p = PointerWorld();
            if (!strokeStarted) {
                lastMousePos = p;
                strokeStarted = true;
            }
            if (IsStrokeRefused(elementType, platform)) {
                WarnLimitAt(p);
            } else {
                const float d = glm::distance(lastMousePos, p);
                if (d > sizeTile * static_cast<float>(brushSize)) {
                    // The gap since the last frame is walked a cell at a time.
                    const float n = d / sizeTile;
                    // With d = 0.35 and sizeTile 0.1, n is 3.5 and k runs 0 to 3, giving t = 0,
                    // 0.29, 0.57 and 0.86. The end point p is not stamped in this pass; it becomes
                    // lastMousePos and is covered by the next frame's step while the button stays
                    // down.
                    for (int k = 0; static_cast<float>(k) < n; ++k) {
                        const float t = std::min(1.0f, static_cast<float>(k) / n);
                        const glm::ivec2 cell = CellOf(lastMousePos + t * (p - lastMousePos));
                        if (IsPosInsideGrid(CellPoint(cell))) Stamp(cell, elementType, platform, brushSize);
                    }
                } else {
                    // A resting or slow pointer stamps its cell again every frame, so cells that
                    // become free under it are filled again.
                    const glm::ivec2 cell = CellOf(p);
                    if (IsPosInsideGrid(CellPoint(cell))) Stamp(cell, elementType, platform, brushSize);
                }
                lastMousePos = p;
            }
        }
        // Hands control back until the next frame; without it the loop would never return to the
        // engine.
        co_await engine::NextFrame{};
    }
}

void MirelDustMgr::TapPlace(DotElementType elementType, glm::vec2 p) {
    PrefabsMgr* prefabs = GameMgr::instance ? GameMgr::instance->prefabMgr.get() : nullptr;
    if (!prefabs) return;
    // A kind without a limit entry yields false, so the default case below shows the toast for it
    // instead of placing it.
    auto below = [this](K counted) {
        const int* limit = GameConfig::LIMIT_LIFEBOX_ELEMENT().Find(counted);
        return limit && CountOf(counted) < *limit;
    };
    switch (elementType) {
        case K::Male:
        case K::Female:
            // Both kinds are measured against one shared human count, not against separate limits.
            if (cnt_human_element <= GameConfig::LIMIT_HUMAN_ELEMENT - 1)
                Place(elementType, p);
            else
                ShowWarningLimit();
            return;
        case K::SeedTree:
        case K::SeedGrass:
        case K::FlowerSeed:
            // The count tested is that of the grown plant, not of the seed: a full quota of trees
            // blocks further tree seeds.
            if (below(*PlantOfSeed(elementType)))
                Place(elementType, p);
            else
                ShowWarningLimit();
            return;
        case K::Dog:
            // The limit is counted for the one dog kind, while the prefab is drawn at random from
            // the dog variants.
            if (below(K::Dog))
                Place(prefabs->GetRandomDog(), p);
            else
                ShowWarningLimit();
            return;
        // Placed without a limit test, so it never leads to the toast.
        case K::Thunder: Place(elementType, p); return;
        default:
            if (below(elementType))
                Place(elementType, p);
            else
                ShowWarningLimit();
            return;
    }
}

engine::Routine MirelDustMgr::ieSpawnSeed(DotElementType elementType) {
    elementSelected = elementType;
    while (true) {
        // True only in the frame of the press, so holding the button places one element. A press
        // made while play is locked is dropped, not remembered.
        if (Input::GetMouseButtonDown(0) && !CheckOverGameobject()) {
            const glm::vec2 p = PointerWorld();
            // A press on an occupied point places nothing and shows no toast.
            if (IsPosInsideGrid(p) && !engine::Physics2D::Raycast(p, {0, 0}, kTapProbe, LayermaskMgr::maskElement()))
                TapPlace(elementType, p);
        }
        co_await engine::NextFrame{};
    }
}

engine::Routine MirelDustMgr::ieEraser() {
    const float radiusEraser = kRadiusEraser;
    while (true) {
        if (Input::GetMouseButton(0)) {
            const glm::vec2 p = PointerWorld();
            if (IsPosInsideGrid(p)) {
                // The hits are gathered before any removal, and one object may appear through
                // several colliders, so the loop has to cope with entries that went away in the
                // meantime.
                for (engine::Collider2D* collider :
                     engine::Physics2D::OverlapCircleAll(p, radiusEraser, LayermaskMgr::maskTriggerEraser())) {
                    // An object that an earlier removal of this step took away is passed over.
                    if (!collider->IsInWorld()) continue;
                    Node* object = ObjectOf(collider);
                    // A liana loses only its pieces near the pointer.
                    if (object->tag == Tags::ElementTag_Liana) {
                        if (auto* liana = object->GetComponent<LianaElement>()) liana->CheckClearFromPos(p, radiusEraser);
                        // Skips the despawn below, which would take the whole plant.
                        continue;
                    }
                    SimplePool::Despawn(object);
                }
            }
        }
        co_await engine::NextFrame{};
    }
}
