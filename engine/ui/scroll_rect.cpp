/*
 * Moves a content rectangle inside a view, by dragging and by motion applied each frame.
 * ComputeBounds brings both rectangles into the units of the content's parent, and CalculateOffset
 * tells how far the content must move to close a gap at an end; OnDrag and Step both build on it.
 * During a drag OnDrag places the content while Step measures its velocity, and after the release
 * Step uses that velocity to glide or spring back. Step also compares the position with the
 * previous frame's, so moves made by code are reported through onValueChanged too.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Holds plain pointers without owning them; OnActivate adds a view and OnDeactivate takes it out.
std::vector<ScrollRect*>& Registry() {
    static std::vector<ScrollRect*> all;
    return all;
}

// A critically damped spring towards `target` over about `smoothTime` seconds; `speed` carries
// over between frames.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for a long frame, so the spring does not blow
    // up. From 0 towards 10 at speed 0, with smoothTime 0.1 and dt 0.05, x is 1, decay about 0.368
    // and out about 2.63.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((target - current > 0) == (out > target)) {  // passed the target: stop on it
        out = target;
        speed = 0;
    }
    return out;
}

// How far content pulled `overStretch` past an end shows: less and less the further it goes.
float RubberDelta(float overStretch, float viewSize) {
    if (!(viewSize > 0)) return 0;
    // The result approaches viewSize but never passes it: in a view of 100, a pull of 100 shows as
    // about 35.5 and a pull of 200 as about 52.4.
    return (1.0f - 1.0f / (std::abs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

}  // namespace

const std::vector<ScrollRect*>& ScrollRect::Active() { return Registry(); }

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return rectTransform;
}

bool ScrollRect::ComputeBounds(Bounds& view, Bounds& contentBounds) const {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return false;
    Node* parent = c->node->Parent();
    if (!parent) return false;
    const glm::mat4 toParent = parent->WorldToLocal();
    auto box = [&](const RectTransform& rt, Bounds& out) {
        glm::vec3 corners[4];
        rt.GetWorldCorners(corners);
        out.min = out.max = glm::vec2(toParent * glm::vec4(corners[0], 1));
        for (int i = 1; i < 4; ++i) {
            const glm::vec2 p(toParent * glm::vec4(corners[i], 1));
            out.min = glm::min(out.min, p);
            out.max = glm::max(out.max, p);
        }
    };
    box(*v, view);
    box(*c, contentBounds);
    // Content smaller than the view counts as the view's size, grown around its pivot.
    const glm::vec2 size = contentBounds.max - contentBounds.min;
    const glm::vec2 viewSize = view.max - view.min;
    const glm::vec2 pivot = c->Pivot();
    for (int axis = 0; axis < 2; ++axis)
        if (size[axis] < viewSize[axis]) {
            // A view from 0 to 100 and content from 40 to 100 with pivot 1 give diff 40, all added
            // at the lower end: the bounds become 0 to 100 and no offset is needed. The pivot thus
            // decides where short content rests.
            const float diff = viewSize[axis] - size[axis];
            contentBounds.min[axis] -= diff * pivot[axis];
            contentBounds.max[axis] += diff * (1 - pivot[axis]);
        }
    return true;
}

glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) return offset;
    Bounds view, cb;
    if (!ComputeBounds(view, cb)) return offset;
    // With the view from 0 to 100 and content from -50 to 150, a delta of 70 puts the left edge at
    // 20, and the offset is -20. Content counts as at least the view's size, so a gap opens at one
    // end at a time.
    const glm::vec2 min = cb.min + delta, max = cb.max + delta;
    if (horizontal) {
        if (min.x > view.min.x)
            offset.x = view.min.x - min.x;
        else if (max.x < view.max.x)
            offset.x = view.max.x - max.x;
    }
    if (vertical) {
        if (max.y < view.max.y)
            offset.y = view.max.y - max.y;
        else if (min.y > view.min.y)
            offset.y = view.min.y - min.y;
    }
    return offset;
}

void ScrollRect::SetContentPosition(glm::vec2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    const glm::vec2 current = c->AnchoredPosition();
    // A locked axis keeps its current value here, so callers may pass a full position.
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position != current && std::isfinite(position.x) && std::isfinite(position.y)) c->SetAnchoredPosition(position);
}

bool ScrollRect::PointerInContentParent(glm::vec2 screen, glm::vec2& local) const {
    RectTransform* c = content.Get();
    if (!c || !c->node->Parent()) return false;
    return ScreenToNodeLocal(*c->node->Parent(), screen, local);
}

glm::vec2 ScrollRect::NormalizedPosition() {
    Bounds view, cb;
    if (!ComputeBounds(view, cb)) return glm::vec2(0.0f);
    glm::vec2 out(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        // The view from 0 to 100 over content from -50 to 150 hides 100 units, and (0 + 50) / 100
        // gives 0.5.
        const float hidden = (cb.max[axis] - cb.min[axis]) - (view.max[axis] - view.min[axis]);
        if (hidden > 0) out[axis] = (view.min[axis] - cb.min[axis]) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 value) {
    Bounds view, cb;
    RectTransform* c = content.Get();
    if (!c || !ComputeBounds(view, cb)) return;
    glm::vec2 position = c->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        // NaN marks an axis to leave alone, which is how the single-axis setters work.
        if (std::isnan(value[axis])) continue;
        const float hidden = (cb.max[axis] - cb.min[axis]) - (view.max[axis] - view.min[axis]);
        const float wantedMin = view.min[axis] - value[axis] * hidden;
        // Bounds and anchored position share the same units, so a shift of one is a shift of the
        // other. In the example above, 0.25 wants the minimum at -25 and moves the content by 25.
        position[axis] += wantedMin - cb.min[axis];
    }
    SetContentPosition(position);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition({value, NAN}); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalizedPosition({NAN, value}); }

void ScrollRect::Step(float dt) {
    RectTransform* c = content.Get();
    // Written so that NaN is refused along with zero and negative values; dt is a divisor below.
    if (!c || !(dt > 0)) return;
    Bounds view, cb;
    if (!ComputeBounds(view, cb)) return;
    glm::vec2 position = c->AnchoredPosition();
    glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
    if (!dragging && (offset != glm::vec2(0.0f) || velocity != glm::vec2(0.0f))) {
        for (int axis = 0; axis < 2; ++axis) {
            if (!(axis == 0 ? horizontal : vertical)) {
                velocity[axis] = 0;
                continue;
            }
            if (movementType == MovementType::Elastic && offset[axis] != 0) {
                // The spring starts from the glide's velocity, so content running past an end
                // slows down smoothly before it turns back.
                float speed = velocity[axis];
                position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, dt);
                if (std::abs(speed) < 1) speed = 0;
                velocity[axis] = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the glide independent of the frame rate: 1000 units
                // per second fall to 135 after one second, however many steps that took.
                velocity[axis] *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                if (std::abs(velocity[axis]) < 1) velocity[axis] = 0;
                position[axis] += velocity[axis] * dt;
            } else {
                velocity[axis] = 0;
            }
        }
        // The position is not applied yet, so the pending move is passed as the delta and cut back
        // before the content is written.
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->AnchoredPosition());
        SetContentPosition(position);
    }
    const glm::vec2 now = c->AnchoredPosition();
    if (dragging && inertia && hasPrevious) {
        const glm::vec2 measured = (now - previousPosition) / dt;
        // Blends the measured speed in to smooth out jitter: a sixth of it at 60 frames per
        // second, the whole of it once dt reaches 0.1.
        velocity = glm::mix(velocity, measured, std::min(dt * 10.0f, 1.0f));
    }
    const bool moved = hasPrevious && now != previousPosition;
    previousPosition = now;
    hasPrevious = true;
    // Comes last, with the previous position already stored, so a listener that moves the content
    // causes a new report on the next Step.
    if (moved) onValueChanged.Invoke(NormalizedPosition());
}

// A press stops a glide even when no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEvent&) { velocity = glm::vec2(0.0f); }

void ScrollRect::OnBeginDrag(PointerEvent& event) {
    RectTransform* c = content.Get();
    // From the press, so the content stays under the pointer once the drag threshold is passed.
    if (!c || !PointerInContentParent(event.pressPosition, pointerStart)) return;
    contentStart = c->AnchoredPosition();
    dragging = true;
}

void ScrollRect::OnDrag(PointerEvent& event) {
    RectTransform* c = content.Get();
    glm::vec2 local;
    if (!dragging || !c || !PointerInContentParent(event.position, local)) return;
    // Measured from the start of the drag instead of adding up deltas, so errors do not build up
    // and the content returns with the pointer.
    glm::vec2 position = contentStart + (local - pointerStart);
    const glm::vec2 offset = CalculateOffset(position - c->AnchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        Bounds view, cb;
        if (ComputeBounds(view, cb))
            for (int axis = 0; axis < 2; ++axis)
                if (offset[axis] != 0) position[axis] -= RubberDelta(offset[axis], view.max[axis] - view.min[axis]);
    }
    SetContentPosition(position);
}

// Velocity is left alone, for Step to carry on from.
void ScrollRect::OnEndDrag(PointerEvent&) { dragging = false; }

void ScrollRect::OnActivate() {
    auto& all = Registry();
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
    // Makes the next Step only record the position, so a move made while the view was inactive is
    // not reported as a change.
    hasPrevious = false;
}

void ScrollRect::OnDeactivate() {
    std::erase(Registry(), this);
    // Keeps the view from coming back in mid-drag or still gliding.
    dragging = false;
    velocity = glm::vec2(0.0f);
}

}  // namespace engine
