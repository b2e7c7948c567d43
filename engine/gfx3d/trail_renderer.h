#pragma once
// A trail: the path its node has taken over the last `time` seconds, drawn as a ribbon that
// faces the camera, from `startWidth`/`startColor` at the node to `endWidth`/`endColor` at its
// oldest point, or along a width curve and a colour gradient.
//
//   auto* trail = rocket->AddComponent<TrailRenderer>();
//   trail->time = 0.6f;  trail->startWidth = 0.5f;  trail->endWidth = 0;
//   trail->widthCurve = {{0, 0.2f}, {0.15f, 0.5f}, {1, 0}};          // thin at the nozzle, then a taper
//   trail->colorGradient = {{0, hotYellow}, {0.3f, grey}, {1, grey.WithAlpha(0)}};
//   trail->Clear();      // when the pooled rocket is spawned again elsewhere
//
// - Recording runs every frame after the late per-frame hooks, by game time, while the node is
//   active and the renderer enabled: points older than `time` go, then (when `emitting`) the
//   node's world position is added when it lies `minVertexDistance` or more from the newest point.
// - The ribbon runs from the oldest point through the newest to where the node is now.
// - Each ribbon point's place on the curves is the larger of its age over `time` and its distance
//   from the node along the ribbon over the ribbon's length: the oldest point always takes the
//   last values (a young trail tapers too, with no cut end), and a point about to age out has
//   faded already.

#include <glm/glm.hpp>

#include <memory>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/gfx/draw_context.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx3d/ribbon.h"

namespace engine {

class Texture2D;

// A key of a trail's curves: the value at fraction `at` of the way from the node (0) to the
// oldest point (1). Between keys values run straight; before the first and after the last they
// hold. Keys are listed by `at`.
struct TrailWidthKey {
    float at;
    float width;
};
struct TrailColorKey {
    float at;
    Color color;
};

class TrailRenderer : public Renderer {
public:
    ~TrailRenderer() override;

    float time = 5;
    float startWidth = 1, endWidth = 0;
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0);
    std::vector<TrailWidthKey> widthCurve;    // empty: startWidth to endWidth
    std::vector<TrailColorKey> colorGradient;  // empty: startColor to endColor
    float minVertexDistance = 0.1f;
    bool emitting = true;
    BlendMode blend = BlendMode::Alpha;  // Opaque counts as Alpha
    std::shared_ptr<Texture2D> texture;  // none: plain colour

    // Forgets every recorded point.
    void Clear() { points.clear(); }
    // Recorded points, oldest first (without the node's own position).
    int PositionCount() const { return static_cast<int>(points.size()); }
    // The point's world position; the origin outside the list.
    glm::vec3 GetPosition(int index) const;
    // Records one step now (the frame does this; tests and tools may call it).
    void Record();
    // The width and colour at fraction `f` (0 at the node, 1 at the oldest point).
    float WidthAt(float f) const;
    Color ColorAt(float f) const;
    // The ribbon to draw now, oldest point first (empty without points).
    void BuildRibbon(std::vector<RibbonPoint>& out) const;

    void OnAttach() override;
    void OnDetach() override;
    void Draw(DrawContext& context) override;
    bool InQueue(RenderQueue queue) const override { return queue == RenderQueue::Transparent; }

private:
    struct Recorded {
        glm::vec3 position;
        double time;
    };
    std::vector<Recorded> points;
    std::vector<RibbonPoint> ribbon;
    std::vector<glm::vec3> edges;
    mutable std::vector<float> ages, fromNode;  // BuildRibbon's scratch, kept so a frame allocates nothing
};

}  // namespace engine
