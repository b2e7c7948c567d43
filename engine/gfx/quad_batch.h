#pragma once
// Batched textured quads: vertices are transformed on the CPU into one dynamic vertex buffer and
// drawn with one call per run of quads that share a texture.

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "engine/gfx/color.h"

namespace engine {

struct QuadVertex {
    glm::vec3 position;  // world (or pixel) space
    glm::vec2 uv;
    Color32 color;
};

class QuadBatch {
public:
    static constexpr int kMaxQuads = 4096;  // per draw call; more quads flush early

    QuadBatch() = default;
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    // Compiles the shader and makes the buffers in the current GL context. Errors are logged.
    bool Init();
    // Frees the GL objects (when their context is still the current one).
    void Shutdown();
    bool Ready() const;

    // Flushes what is queued when the matrix changes.
    void SetViewProjection(const glm::mat4& viewProjection);
    const glm::mat4& ViewProjection() const { return viewProj; }

    // The rectangle min..max in the model's xy plane (z = 0), its corners taking uv's
    // (u0, v0) at min and (u1, v1) at max. A texture id of 0 draws nothing.
    void Add(const glm::mat4& model, glm::vec2 min, glm::vec2 max, unsigned texture, glm::vec4 uv, Color32 color);
    // Four corners already placed, in the order bottom-left, bottom-right, top-right, top-left.
    void AddCorners(const glm::vec3 (&corners)[4], const glm::vec2 (&uvs)[4], unsigned texture, Color32 color);
    // The same with a colour per corner (blended across the quad).
    void AddCorners(const glm::vec3 (&corners)[4], const glm::vec2 (&uvs)[4], unsigned texture,
                    const Color32 (&colors)[4]);
    // Draws what is queued.
    void Flush();

    int DrawCalls() const { return drawCalls; }
    int QuadsDrawn() const { return quadsDrawn; }
    void ResetStats() { drawCalls = quadsDrawn = 0; }

private:
    std::vector<QuadVertex> vertices;  // kMaxQuads * 4, reserved once
    unsigned currentTexture = 0;
    glm::mat4 viewProj{1.0f};
    unsigned program = 0, vao = 0, vbo = 0, ibo = 0;
    int viewProjLocation = -1;
    std::uint64_t generation = 0;  // the GL context the objects belong to
    int drawCalls = 0, quadsDrawn = 0;
};

}  // namespace engine
