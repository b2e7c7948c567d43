/*
 * Builds a strip of camera-facing quads in two stages: RibbonEdges widens each point into a pair
 * of edge points, then DrawRibbon joins neighbouring pairs into quads for the batch. The pair for
 * point i sits at 2i and 2i+1 of a vector the caller owns, and the second stage relies on that
 * layout. The view comes from the context's current camera, or from a fixed screen-space one when
 * there is none.
 */
#include "engine/gfx3d/ribbon.h"

#include <cmath>

#include "engine/gfx/camera.h"
#include "engine/gfx/draw_context.h"
#include "engine/gfx/quad_batch.h"
#include "engine/gfx/texture.h"
#include "engine/scene/node.h"

namespace engine {

namespace {

constexpr float kTiny = 1e-6f;

// Gives zero instead of NaN for a vector too short to have a direction; RibbonEdges tests for
// exactly zero to choose its fallbacks.
glm::vec3 Unit(glm::vec3 v) {
    const float length = glm::length(v);
    return length > kTiny ? v / length : glm::vec3(0.0f);
}

}  // namespace

RibbonViewer RibbonViewer::Of(const Camera* camera) {
    RibbonViewer viewer;
    if (!camera || !camera->node) {
        viewer.orthographic = true;  // screen space: looking along +z
        return viewer;
    }
    viewer.eye = camera->node->Position();
    viewer.forward = camera->node->Forward();
    viewer.up = camera->node->Up();
    viewer.orthographic = camera->orthographic;
    return viewer;
}

void RibbonEdges(std::span<const RibbonPoint> points, const RibbonViewer& viewer, std::vector<glm::vec3>& edges) {
    edges.clear();
    const size_t n = points.size();
    // Used until some point yields a side of its own, so a ribbon whose points all coincide still
    // gets a width.
    glm::vec3 lastSide = viewer.up;
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 p = points[i].position;
        const glm::vec3 previous = points[i > 0 ? i - 1 : i].position;
        const glm::vec3 next = points[i + 1 < n ? i + 1 : i].position;
        // The line between both neighbours evens out the direction at a bend. It is zero where the
        // path doubles back, as at B in A, B, A, so the outgoing and then the incoming segment is
        // tried.
        glm::vec3 along = Unit(next - previous);
        if (along == glm::vec3(0.0f)) along = Unit(next - p);
        if (along == glm::vec3(0.0f)) along = Unit(p - previous);
        const glm::vec3 toViewer = viewer.orthographic ? -viewer.forward : Unit(viewer.eye - p);
        // Looking straight down the ribbon (or a ribbon with no direction) keeps the last side.
        const glm::vec3 side = Unit(glm::cross(along, toViewer));
        if (side != glm::vec3(0.0f)) lastSide = side;
        const glm::vec3 offset = lastSide * (points[i].width * 0.5f);
        edges.push_back(p - offset);
        edges.push_back(p + offset);
    }
}

void DrawRibbon(DrawContext& context, std::span<const RibbonPoint> points, Texture2D* texture,
                std::vector<glm::vec3>& scratch) {
    if (points.size() < 2) return;
    Texture2D* used = texture ? texture : Texture2D::White().get();
    const unsigned textureId = used->GlId();
    if (!textureId) return;
    RibbonEdges(points, RibbonViewer::Of(context.CurrentCamera()), scratch);
    // The size check above keeps this from being zero. With 5 points it is 4, and the quad from
    // point 1 spans u 0.25 to 0.5.
    const float last = static_cast<float>(points.size() - 1);
    QuadBatch& batch = context.Batch();
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const float u0 = static_cast<float>(i) / last, u1 = static_cast<float>(i + 1) / last;
        // The corners go round the quad; the uvs and colours below must keep the same order.
        const glm::vec3 corners[4] = {scratch[2 * i], scratch[2 * i + 2], scratch[2 * i + 3], scratch[2 * i + 1]};
        const glm::vec2 uvs[4] = {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}};
        const Color32 colors[4] = {points[i].color, points[i + 1].color, points[i + 1].color, points[i].color};
        batch.AddCorners(corners, uvs, textureId, colors);
    }
}

std::shared_ptr<Texture2D> SoftEdgeTexture() {
    static const std::shared_ptr<Texture2D> edge = [] {
        constexpr int kRows = 16;
        auto t = std::make_shared<Texture2D>(1, kRows);
        t->name = "SoftEdge";
        t->smooth = true;
        for (int y = 0; y < kRows; ++y) {
            // Sampled at texel centres: row 0 gives 0.9375 and an alpha of 4, row 7 gives 0.0625
            // and full alpha.
            const float across = std::abs((static_cast<float>(y) + 0.5f) / kRows * 2 - 1);  // 0 mid, 1 edge
            const float a = 1.0f - glm::smoothstep(0.2f, 1.0f, across);
            t->SetPixel(0, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255))});
        }
        return t;
    }();
    return edge;
}

}  // namespace engine
