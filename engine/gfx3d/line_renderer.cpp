/*
 * Turns a list of points into a camera-facing ribbon. Draw rebuilds the ribbon from the current
 * points, widths and colours on each call, so changes need no marking, and hands it to DrawRibbon;
 * the ribbon and edge lists are members so that their storage is reused.
 */
#include "engine/gfx3d/line_renderer.h"

#include <algorithm>

#include "engine/gfx3d/mesh.h"
#include "engine/scene/node.h"

namespace engine {

void LineRenderer::SetPosition(int index, glm::vec3 position) {
    if (index < 0 || index >= PositionCount()) return;
    positions[static_cast<size_t>(index)] = position;
}

void LineRenderer::SetPositionCount(int count) {
    const glm::vec3 fill = positions.empty() ? glm::vec3(0.0f) : positions.back();
    positions.resize(static_cast<size_t>(std::max(count, 0)), fill);
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return glm::vec3(0.0f);
    return positions[static_cast<size_t>(index)];
}

void LineRenderer::BuildRibbon(std::vector<RibbonPoint>& out) const {
    out.clear();
    if (positions.empty()) return;
    const glm::mat4 toWorld = useWorldSpace || !node ? glm::mat4(1.0f) : node->LocalToWorld();
    float total = 0;
    glm::vec3 previous{0.0f};
    for (size_t i = 0; i < positions.size(); ++i) {
        const glm::vec3 p = glm::vec3(toWorld * glm::vec4(positions[i], 1.0f));
        if (i > 0) total += glm::distance(previous, p);
        out.push_back({p, total, {}});  // the width holds the length so far until the total is known
        previous = p;
    }
    // Second pass, now that the total is known: points at lengths 0, 1 and 4 get f = 0, 0.25 and
    // 1, so widths from 0.2 to 0.6 give 0.3 at the middle point.
    for (RibbonPoint& point : out) {
        // A line of no length (every point in one place) shows its start all along.
        const float f = total > 0 ? point.width / total : 0.0f;
        point.width = startWidth + (endWidth - startWidth) * f;
        point.color = Color::Lerp(startColor, endColor, f).ToColor32();
    }
}

void LineRenderer::Draw(DrawContext& context) {
    BuildRibbon(ribbon);
    // A single point has no direction to span a ribbon along.
    if (ribbon.size() < 2) return;
    context.SetBlend(blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::Alpha);
    DrawRibbon(context, ribbon, texture.get(), edges);
}

glm::vec3 LineRenderer::SortPosition() const {
    // Sorts by the centre of the box round the world-space points, since these may lie far from
    // the node itself.
    Bounds bounds;
    const glm::mat4 toWorld = useWorldSpace || !node ? glm::mat4(1.0f) : node->LocalToWorld();
    for (const glm::vec3& p : positions) bounds.Encapsulate(glm::vec3(toWorld * glm::vec4(p, 1.0f)));
    return bounds.empty ? Renderer::SortPosition() : bounds.Center();
}

}  // namespace engine
