#pragma once
// What a renderer draws with: the current camera's matrices and viewport, and quad drawing through
// the shared batch. State changes (matrix, depth test, scissor) flush what is queued first.

#include <glm/glm.hpp>

#include <optional>

#include "engine/gfx/color.h"

namespace engine {

class Camera;
class QuadBatch;
class Texture2D;
struct Sprite;

class DrawContext {
public:
    explicit DrawContext(QuadBatch& batch) : batch(batch) {}

    // Starts drawing into `viewport` (pixels x, y, w, h from the bottom-left) with the matrix.
    // `camera` is nullptr for screen-space drawing. Depth test off, no scissor.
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

    void SetDepthTest(bool on);
    bool DepthTest() const { return depthTest; }
    // Pixels x, y, w, h from the bottom-left; nullopt for none.
    void SetScissor(std::optional<glm::ivec4> rect);

    // Draws what is queued (before a renderer issues GL calls of its own).
    void Flush();
    QuadBatch& Batch() { return batch; }

private:
    QuadBatch& batch;
    glm::mat4 viewProj{1.0f};
    glm::ivec4 viewport{0};
    const Camera* camera = nullptr;
    bool depthTest = false;
    std::optional<glm::ivec4> scissor;
};

}  // namespace engine
