/*
 * Works out where a node's rectangle lies from its parent's rectangle and writes the result into
 * the node's local position. Reads of the rectangle and of the anchored position first go through
 * Refresh, which climbs to the parents and calls Relayout when the parent, its version or the
 * global epoch differs from what was cached. Relayout stores the inputs it used and, when the size
 * or pivot changed, raises the version and passes the change down through Cascade. The cached
 * state is mutable, so even a const getter may move the node.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <string>

#include "engine/scene/log.h"
#include "engine/scene/node.h"

namespace engine {

namespace {

// Changes whenever a RectTransform is added anywhere: cached parent lookups are then checked again.
std::uint64_t gEpoch = 1;

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

// Inverts the 2x2 part of the world matrix by its determinant. With scale 2 and origin (100, 50),
// the screen point (110, 70) gives px = 10, py = 20, det = 4 and local = (5, 10). A determinant
// near zero has no inverse, and local is then left as it was.
bool ScreenToNodeLocal(const Node& node, glm::vec2 screen, glm::vec2& local) {
    const glm::mat4& m = node.LocalToWorld();
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    const float det = a * d - b * c;
    if (!std::isfinite(det) || std::abs(det) < 1e-12f) return false;
    const float px = screen.x - m[3][0];
    const float py = screen.y - m[3][1];
    local = {(d * px - b * py) / det, (a * py - c * px) / det};
    return Finite(local);
}

RectTransform* RectTransform::Of(const Node* node) { return node ? node->GetComponent<RectTransform>() : nullptr; }

RectTransform* RectTransform::Require(Node* node) {
    if (!node) return nullptr;
    if (auto* rt = Of(node)) return rt;
    return node->AddComponent<RectTransform>();
}

void RectTransform::OnAttach() {
    // A child that had cached "no parent rectangle" may have one now; the new epoch makes every
    // cached lookup count as stale.
    ++gEpoch;
    laidOut = false;
    anchored = glm::vec2(0.0f);
    Node* p = node->Parent();
    const RectTransform* prt = Of(p);
    if (prt) prt->Refresh();
    Relayout(p, prt, Mode::Place, true);
}

void RectTransform::Refresh() const {
    Node* p = node->Parent();
    const RectTransform* prt;
    if (laidOut && p == layoutParent && epoch == gEpoch)
        prt = parentRect;
    else
        prt = Of(p);
    // The parent goes first because its version is compared below. Its own update may cascade back
    // into this rectangle and lay it out already, so sameParent is worked out only afterwards.
    if (prt) prt->Refresh();
    const bool sameParent = laidOut && p == layoutParent && prt == parentRect;
    if (sameParent && epoch == gEpoch && (!prt || prt->version == parentVersion)) return;
    // Under the same parent the anchored position is kept and the node moves with its reference
    // point. Under a new parent the local position is kept and the anchored position is derived
    // from it.
    Relayout(p, prt, sameParent ? Mode::Shift : Mode::Keep, false);
}

glm::vec2 RectTransform::CurrentAnchored() const {
    const glm::vec2 local(node->LocalPosition());
    // An exact comparison is enough, since writtenLocal is read back from the node. With refPoint
    // (50, 0), a node moved to (60, 0) reports an anchored position of (10, 0).
    if (local != writtenLocal) {
        // Moved by other means: the position is where the node is.
        anchored = local - refPoint;
        writtenLocal = local;
    }
    return anchored;
}

void RectTransform::WriteLocal(glm::vec2 xy) const {
    glm::vec3 local = node->LocalPosition();
    if (local.x != xy.x || local.y != xy.y) node->SetLocalPosition({xy, local.z});
    writtenLocal = glm::vec2(node->LocalPosition());
}

void RectTransform::Relayout(Node* parentNode, const RectTransform* parentRt, Mode mode, bool pivotChanged) const {
    UIRect pr;
    if (parentRt) pr = parentRt->Rect();
    // On one axis, a parent 200 wide with its pivot in the middle has Min -100. Anchors 0 and 1
    // with pivot 0.25 put the reference at -100 + 200 * 0.25 = -50, and a sizeDelta of -20 gives
    // the size 180.
    const glm::vec2 newRef = pr.Min() + pr.Size() * glm::mix(anchorMin, anchorMax, pivot);
    const glm::vec2 newSize = pr.Size() * (anchorMax - anchorMin) + sizeDelta;

    switch (mode) {
        case Mode::Place: WriteLocal(newRef + anchored); break;
        case Mode::Shift: {
            // Has to be read before refPoint changes and before the node is written, because a
            // move by other means is measured against the old reference point.
            const glm::vec2 keep = CurrentAnchored();
            WriteLocal(newRef + keep);
            anchored = keep;
            break;
        }
        case Mode::Keep:
            writtenLocal = glm::vec2(node->LocalPosition());
            anchored = writtenLocal - newRef;
            break;
    }
    refPoint = newRef;
    layoutParent = parentNode;
    parentRect = parentRt;
    parentVersion = parentRt ? parentRt->version : 0;
    epoch = gEpoch;
    const bool first = !laidOut;
    // Layout state is complete before Cascade runs: the children refresh this rectangle again, and
    // that call must find nothing to do or the recursion would not end.
    laidOut = true;
    // A new pivot shifts Rect() even at the same size, so it also counts as a change the children
    // must see.
    if (first || pivotChanged || newSize != size) {
        size = newSize;
        ++version;
        Cascade();
    }
}

void RectTransform::Cascade() const {
    const int count = node->ChildCount();
    // Direct children are enough: one whose size changes cascades further itself, and one of fixed
    // size merely shifts.
    for (int i = 0; i < count; ++i)
        if (const RectTransform* child = Of(node->GetChild(i))) child->Refresh();
}

UIRect RectTransform::Rect() const {
    Refresh();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::AnchoredPosition() const {
    Refresh();
    return CurrentAnchored();
}

glm::vec3 RectTransform::AnchoredPosition3D() const { return {AnchoredPosition(), node->LocalPosition().z}; }

glm::vec2 RectTransform::OffsetMin() const { return AnchoredPosition() - sizeDelta * pivot; }

glm::vec2 RectTransform::OffsetMax() const { return AnchoredPosition() + sizeDelta * (glm::vec2(1.0f) - pivot); }

void RectTransform::Set(glm::vec2 newAnchorMin, glm::vec2 newAnchorMax, glm::vec2 newPivot, glm::vec2 newAnchoredPosition,
                        glm::vec2 newSizeDelta) {
    // One bad component rejects the whole call, so no half-applied layout is left behind.
    if (!Finite(newAnchorMin) || !Finite(newAnchorMax) || !Finite(newPivot) || !Finite(newAnchoredPosition) ||
        !Finite(newSizeDelta)) {
        Log::Error("A UI rectangle of " + Log::Escape(node->name) + " was given a value that is not a number; kept the old one");
        return;
    }
    // Brings parentRect up to date, which the Relayout call below relies on.
    Refresh();
    const bool pivotChanged = newPivot != pivot;
    anchorMin = newAnchorMin;
    anchorMax = newAnchorMax;
    pivot = newPivot;
    sizeDelta = newSizeDelta;
    anchored = newAnchoredPosition;
    Node* p = node->Parent();
    Relayout(p, parentRect, Mode::Place, pivotChanged);
}

void RectTransform::SetAnchorMin(glm::vec2 value) { Set(value, anchorMax, pivot, AnchoredPosition(), sizeDelta); }
void RectTransform::SetAnchorMax(glm::vec2 value) { Set(anchorMin, value, pivot, AnchoredPosition(), sizeDelta); }
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) { Set(min, max, pivot, AnchoredPosition(), sizeDelta); }
void RectTransform::SetPivot(glm::vec2 value) { Set(anchorMin, anchorMax, value, AnchoredPosition(), sizeDelta); }
void RectTransform::SetAnchoredPosition(glm::vec2 value) { Set(anchorMin, anchorMax, pivot, value, sizeDelta); }
void RectTransform::SetSizeDelta(glm::vec2 value) { Set(anchorMin, anchorMax, pivot, AnchoredPosition(), value); }

void RectTransform::SetAnchoredPosition3D(glm::vec3 value) {
    if (!std::isfinite(value.z)) {
        SetAnchoredPosition({value.x, NAN});  // logs and keeps the old value
        return;
    }
    glm::vec3 local = node->LocalPosition();
    if (local.z != value.z) node->SetLocalPosition({local.x, local.y, value.z});
    SetAnchoredPosition({value.x, value.y});
}

void RectTransform::SetOffsetMin(glm::vec2 value) {
    // With pivot 0.5, anchored position 0 and sizeDelta 100, the offsets are -50 and 50. Setting
    // the minimum to -30 gives offset 20, anchored position 10 and sizeDelta 80: the corners are
    // now -30 and 50.
    const glm::vec2 offset = value - OffsetMin();
    Set(anchorMin, anchorMax, pivot, AnchoredPosition() + offset * (glm::vec2(1.0f) - pivot), sizeDelta - offset);
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
    const glm::vec2 offset = value - OffsetMax();
    Set(anchorMin, anchorMax, pivot, AnchoredPosition() + offset * pivot, sizeDelta + offset);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
    Refresh();
    const int i = axis == Axis::Horizontal ? 0 : 1;
    UIRect pr;
    if (parentRect) pr = parentRect->Rect();
    glm::vec2 delta = sizeDelta;
    // If the anchors span half of a parent 200 wide, a wanted size of 150 needs a sizeDelta of 150
    // - 100 = 50.
    delta[i] = value - pr.Size()[i] * (anchorMax[i] - anchorMin[i]);
    SetSizeDelta(delta);
}

void RectTransform::Stretch() { Set({0, 0}, {1, 1}, pivot, {0, 0}, {0, 0}); }

void RectTransform::GetWorldCorners(glm::vec3 (&corners)[4]) const {
    // Taken before the transforms below, as it may move the node.
    const UIRect r = Rect();
    corners[0] = node->TransformPoint({r.x, r.y, 0});
    corners[1] = node->TransformPoint({r.x, r.y + r.height, 0});
    corners[2] = node->TransformPoint({r.x + r.width, r.y + r.height, 0});
    corners[3] = node->TransformPoint({r.x + r.width, r.y, 0});
}

glm::vec2 RectTransform::WorldCenter() const { return glm::vec2(node->TransformPoint({Rect().Center(), 0})); }

bool RectTransform::ScreenToLocal(glm::vec2 screen, glm::vec2& local) const { return ScreenToNodeLocal(*node, screen, local); }

// Tests in local space, so a rotated rectangle is tested by its true shape and not by its bounding
// box.
bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    glm::vec2 local;
    return ScreenToLocal(screen, local) && Rect().Contains(local);
}

}  // namespace engine
