#pragma once
// What a renderer draws with: the current camera's matrices and viewport, and quad drawing through
// the shared batch. State changes (matrix, depth, blending, culling, scissor) flush what is queued
// first; a renderer that issues GL calls of its own sets its state here, so the context always
// knows what GL holds.

#include <glm/glm.hpp>

#include <optional>

#include "engine/gfx/color.h"

namespace engine {

class Camera;
class QuadBatch;
class Texture2D;
struct Sprite;

enum class RenderQueue;

// How drawn colour meets what is already there: straight-alpha blending, adding (glows, sparks),
// or replacing it (opaque geometry).
enum class BlendMode { Alpha, Additive, Opaque };

class DrawContext {
public:
    explicit DrawContext(QuadBatch& batch) : batch(batch) {}

    // Starts drawing into `viewport` (pixels x, y, w, h from the bottom-left) with the matrix.
    // `camera` is nullptr for screen-space drawing. Depth test off, alpha blending, no culling,
    // no scissor, the sprite queue.
    void Begin(const glm::mat4& viewProjection, glm::ivec4 viewport, const Camera* camera);

    // The rectangle min..max in the model's xy plane, uv = (u0, v0, u1, v1) at min and max.
    // A null texture draws the colour alone.
    void DrawQuad(const glm::mat4& model, glm::vec2 min, glm::vec2 max, Texture2D* texture,
                  glm::vec4 uv = {0, 0, 1, 1}, const Color& color = Color());
    // The sprite's rectangle around its pivot, WorldSize() big; a flip mirrors it about the pivot.
    void DrawSprite(const Sprite& sprite, const glm::mat4& model, const Color& color = Color(), bool flipX = false,
                    bool flipY = false);

    const glm::mat4& ViewProjection() const { return viewProj; }
    glm::ivec4 Viewport() const { return viewport; }
    const Camera* CurrentCamera() const { return camera; }

    // Depth test (less or equal) with depth writes, or neither.
    void SetDepthTest(bool on) { SetDepth(on, on); }
    void SetDepth(bool test, bool write);
    bool DepthTest() const { return depthTest; }
    bool DepthWrite() const { return depthWrite; }
    void SetBlend(BlendMode mode);
    BlendMode Blend() const { return blend; }
    // Back faces are the triangles wound counter-clockwise on the screen (front faces wind
    // clockwise as seen from their front).
    void SetCullBackFaces(bool on);
    bool CullBackFaces() const { return cullBackFaces; }

    // The queue the camera is drawing (set by the render system).
    void SetQueue(RenderQueue q) { queue = q; }
    RenderQueue Queue() const { return queue; }
    // Pixels x, y, w, h from the bottom-left; nullopt for none.
    void SetScissor(std::optional<glm::ivec4> rect);

    // Draws what is queued (before a renderer issues GL calls of its own).
    void Flush();
    QuadBatch& Batch() { return batch; }

    // Draw calls and triangles issued outside the batch, for the frame's statistics.
    void CountDraw(int triangles) {
        ++ownDrawCalls;
        ownTriangles += triangles;
    }
    int OwnDrawCalls() const { return ownDrawCalls; }
    int OwnTriangles() const { return ownTriangles; }
    void ResetStats() { ownDrawCalls = ownTriangles = 0; }

private:
    QuadBatch& batch;
    glm::mat4 viewProj{1.0f};
    glm::ivec4 viewport{0};
    const Camera* camera = nullptr;
    bool depthTest = false;
    bool depthWrite = false;
    BlendMode blend = BlendMode::Alpha;
    bool cullBackFaces = false;
    RenderQueue queue{};
    std::optional<glm::ivec4> scissor;
    int ownDrawCalls = 0, ownTriangles = 0;
};

}  // namespace engine
