#pragma once
// The life-box mode's manager: the box the player drops dot elements into, the tools that turn
// the pointer into placements (a jittered stroke brush for matter, a stroke brush on the painting
// grid for stone, a tap placer for creatures and seeds, the eraser), the population limits, and
// the counters and registries that the dot elements update and read.
//
// - One tool runs at a time, as a routine of this manager that takes one step per frame; choosing
//   another kind, the eraser, or a kind without a tool stops it first. Nothing runs on entry.
// - Every element it places comes from the pool and is parented to this manager's node.
// - A refused placement shows the "Limit Element" toast, at most once per 3 s of game time and
//   only for a pointer inside the box.

#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/routine.h"
#include "shell/enums.h"

namespace engine {
class Camera;
class Collider2D;
class Prefab;
}  // namespace engine

class MirelDustMgr : public engine::Behaviour {
public:
    static MirelDustMgr* instance;

    // A stroke places each instance within this distance of its cell's point.
    static constexpr float kSpawnJitter = 0.1f;
    // The free-cell probe of a stroke: a ray this long to the right from the cell's point.
    static constexpr float kFreeCellProbe = 0.0001f;
    // The tap placer's probe at the pointer (a point test: the ray has no direction).
    static constexpr float kTapProbe = 0.001f;
    static constexpr float kRadiusEraser = 0.2f;

    // ---- set by the scene
    // The box; its children "left", "right", "top" and "down" each have a first child whose
    // world position marks that edge.
    engine::Node* trContainBound = nullptr;

    // ---- state
    glm::vec2 minBoundGrid{0.0f}, maxBoundGrid{0.0f};
    float sizeTile = 0.1f;
    DotElementType elementSelected = DotElementType::Water;
    engine::RoutineHandle corouSpawnElement = 0;
    std::vector<engine::Node*> listBugs;
    std::vector<engine::Node*> listGoldfishs;
    std::vector<engine::Node*> listPetFoods;
    // One entry per key of GameConfig::LIMIT_LIFEBOX_ELEMENT, 0 at creation; no other keys.
    std::map<DotElementType, int> dictCountElement;
    int cnt_dot_element = 0;
    int cnt_human_element = 0;
    int cnt_spark_element = 0;
    float lastTimeShowWarningLimit = 0.0f;  // game time of the last "Limit Element" toast

    // ---- operations
    void EnterGamelay();
    void BackToHome();
    // `anchorPosFloor` is a screen position (pixels from the bottom-left): the box's new floor.
    void ResizeRangePlay(glm::vec2 anchorPosFloor);
    void SelectElement(DotElementType elementType);
    void SelectEraser();
    void ClearAll();
    void ShowWarningLimit();
    bool IsPosInsideGrid(glm::vec2 pos) const;
    bool CheckOverGameobject() const;
    void StopCorouSpawnElement();
    void RunCorouSpawnCurrentElement();

    void OnCreate() override;
    void OnDestroyed() override;

    // ---- the tools
    enum class Tool {
        None,
        SpawnElement,   // ieSpawnElement: the jittered stroke brush
        SpawnPlatform,  // ieSpawnPlatform: the stroke brush on the grid (stone)
        SpawnSeed,      // ieSpawnSeed: one placement per press
        Eraser,         // ieEraser
    };
    // The tool that choosing the kind starts; None for the kinds that have none.
    static Tool ToolFor(DotElementType elementType);
    // The tool whose routine runs now.
    Tool RunningTool() const;

    // The painting grid: the index of the cell nearest to v / sizeTile, halves to the even one.
    static int SnapToCell(float v, float sizeTile);
    glm::ivec2 CellOf(glm::vec2 pos) const;
    glm::vec2 CellPoint(glm::ivec2 cell) const;

    // Whether a stroke of `elementType` is refused now (ieSpawnPlatform tests only the matter count).
    bool IsStrokeRefused(DotElementType elementType, bool platform) const;
    // The live count of a limited kind (0 for kinds without an entry).
    int CountOf(DotElementType elementType) const;
    // The primary pointer in world units, through the main camera.
    glm::vec2 PointerWorld() const;
    // The box's corners from its edge markers (creation, ResizeRangePlay), then its walls follow.
    void RecomputeBounds();

private:
    engine::Routine ieSpawnElement(DotElementType elementType);
    engine::Routine ieSpawnPlatform(DotElementType elementType);
    engine::Routine ieStroke(DotElementType elementType, bool platform);
    engine::Routine ieSpawnSeed(DotElementType elementType);
    engine::Routine ieEraser();

    // The stamp of a stroke around a cell: up to four instances in the free cells inside the box.
    void Stamp(glm::ivec2 cell, DotElementType elementType, bool platform, int brushSize);
    // One press of the tap placer at p (inside the box, on a free point).
    void TapPlace(DotElementType elementType, glm::vec2 p);
    // The stroke's toast: only for a pointer inside the box.
    void WarnLimitAt(glm::vec2 p);
    engine::Node* Place(const engine::Prefab* prefab, glm::vec2 pos);
    engine::Node* Place(DotElementType elementType, glm::vec2 pos);
    void StartTool(Tool tool, engine::Routine routine);
    engine::Camera* MainCamera() const;
    engine::Node* Edge(const char* name) const;
    glm::vec3 ScreenToWorld(glm::vec2 screen) const;

    Tool runningTool = Tool::None;
};
