/*
 * Fits a root node and its rectangle to an area of the screen. Refresh compares the current area
 * and settings with those it last used, and on a difference derives a new scale and writes the
 * transform and rectangle from it. ScaleOf climbs to the root to read that scale.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/camera.h"
#include "engine/gfx/window.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"

namespace engine {

float Canvas::ScaleFactorFor(glm::vec2 screen, glm::vec2 reference, float match) {
    if (!(screen.x > 0) || !(screen.y > 0) || !(reference.x > 0) || !(reference.y > 0)) return 1.0f;
    // std::clamp would pass a NaN through, so it counts as 1, matching the height.
    match = std::isnan(match) ? 1.0f : std::clamp(match, 0.0f, 1.0f);
    if (match == 1.0f) return screen.y / reference.y;
    if (match == 0.0f) return screen.x / reference.x;
    const float byWidth = std::log2(screen.x / reference.x);
    const float byHeight = std::log2(screen.y / reference.y);
    // Blending logarithms makes opposite ratios cancel: twice the reference width and half its
    // height give 1 at match 0.5, where a plain average gives 1.25.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

float Canvas::ScaleOf(const Node* node) {
    if (!node) return 1.0f;
    const Node* root = node;
    while (root->Parent()) root = root->Parent();
    const Canvas* canvas = root->GetComponent<Canvas>();
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

void Canvas::OnAttach() {
    UIBehaviour::OnAttach();
    if (node->Parent())
        Log::Warning("The canvas on " + Log::Escape(node->name) + " is not on a root node; it is laid out and drawn only as a root");
    UI::Install();
    Refresh();
}

glm::vec4 Canvas::ScreenArea() const {
    const glm::vec4 whole(0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    const Camera* camera = renderCamera.Get();
    if (!camera || !camera->enabled || !camera->node->ActiveInHierarchy()) return whole;
    const glm::vec4 view = camera->PixelRect();
    // A camera that shows nothing leaves the canvas on the whole screen.
    return view.z > 0 && view.w > 0 ? view : whole;
}

void Canvas::Refresh() {
    if (node->Parent()) return;
    const glm::vec4 now = ScreenArea();
    const glm::vec3 origin(now.x, now.y, 0.0f);
    const bool same = now == area && referenceResolution == laidOutReference && matchWidthOrHeight == laidOutMatch;
    const glm::vec3 wantScale(scale);
    // Position and scale are compared too, so a change made to them from elsewhere is undone.
    if (same && node->LocalPosition() == origin && node->LocalScale() == wantScale) return;
    area = now;
    laidOutReference = referenceResolution;
    laidOutMatch = matchWidthOrHeight;
    const glm::vec2 size(now.z, now.w);
    // With the default settings an area of 1080 by 1260 pixels gives scale 0.5 and a rectangle of
    // 2160 by 2520 units.
    scale = ScaleFactorFor(size, referenceResolution, matchWidthOrHeight);
    node->SetLocalPosition(origin);
    node->SetLocalRotation(glm::quat(1, 0, 0, 0));
    node->SetLocalScale(glm::vec3(scale));
    // A root's anchored position is its node's position: the corner of the area.
    rectTransform->Set({0, 0}, {0, 0}, {0, 0}, {now.x, now.y}, size / scale);
}

}  // namespace engine
