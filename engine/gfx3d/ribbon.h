#pragma once
// A ribbon: a strip through a list of points, each with its own width and colour, turned about
// its own length to face the camera. Trails and lines draw with it.

#include <glm/glm.hpp>

#include <memory>
#include <span>
#include <vector>

#include "engine/gfx/color.h"

namespace engine {

class Camera;
class DrawContext;
class Texture2D;

struct RibbonPoint {
    glm::vec3 position;
    float width;
    Color32 color;
};

// Who looks at the ribbon: a perspective eye at a point, or an orthographic one along a direction.
struct RibbonViewer {
    glm::vec3 eye{0.0f};
    glm::vec3 forward{0, 0, 1};
    glm::vec3 up{0, 1, 0};
    bool orthographic = false;

    static RibbonViewer Of(const Camera* camera);
};

// Two edge points per ribbon point (left, right), half the point's width to either side, across
// the ribbon's direction and the line of sight. Points in the same place as the one before share
// its edges.
void RibbonEdges(std::span<const RibbonPoint> points, const RibbonViewer& viewer, std::vector<glm::vec3>& edges);

// White, opaque along the middle and fading to nothing at both edges across v: a soft glow for
// ribbons (lightning, trails). Shared.
std::shared_ptr<Texture2D> SoftEdgeTexture();

// Queues the ribbon's quads in the context's batch with the context's blending; u runs along the
// ribbon (0 to 1 over its points), v across it. A null texture draws plain colour.
void DrawRibbon(DrawContext& context, std::span<const RibbonPoint> points, Texture2D* texture,
                std::vector<glm::vec3>& scratch);

}  // namespace engine
