#pragma once
// A polyline drawn as a ribbon that faces the camera, its width and colour running from start to
// end along its length. Points are world positions, or the node's local ones without
// `useWorldSpace`.
//
//   auto* bolt = node->AddComponent<LineRenderer>();
//   bolt->SetPositions({from, kink, to});
//   bolt->startWidth = bolt->endWidth = 0.2f;  bolt->blend = BlendMode::Additive;

#include <glm/glm.hpp>

#include <memory>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/gfx/draw_context.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx3d/ribbon.h"

namespace engine {

class Texture2D;

class LineRenderer : public Renderer {
public:
    bool useWorldSpace = true;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    BlendMode blend = BlendMode::Alpha;  // Opaque counts as Alpha
    std::shared_ptr<Texture2D> texture;  // none: plain colour

    void SetPositions(std::vector<glm::vec3> value) { positions = std::move(value); }
    // Outside the list: ignored.
    void SetPosition(int index, glm::vec3 position);
    // Grows with copies of the last point (the origin when empty); negative counts as 0.
    void SetPositionCount(int count);
    int PositionCount() const { return static_cast<int>(positions.size()); }
    // The origin outside the list.
    glm::vec3 GetPosition(int index) const;
    const std::vector<glm::vec3>& Positions() const { return positions; }
    // The points in world space, widths and colours spread by length along the line.
    void BuildRibbon(std::vector<RibbonPoint>& out) const;

    void Draw(DrawContext& context) override;
    bool InQueue(RenderQueue queue) const override { return queue == RenderQueue::Transparent; }
    glm::vec3 SortPosition() const override;

private:
    std::vector<glm::vec3> positions;
    std::vector<RibbonPoint> ribbon;
    std::vector<glm::vec3> edges;
};

}  // namespace engine
