/*
 * Collects quads as vertices on the CPU and draws them with one shader, vertex buffer and fixed
 * index buffer. Init must succeed in the current GL context before quads are accepted. The queue
 * has a single texture and a single matrix at a time, so a change of either flushes it, as does a
 * full buffer. Other GL state is not tracked here: whoever changes blending, depth or the like has
 * to call Flush first.
 */
#include "engine/gfx/quad_batch.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/gfx/shader_program.h"
#include "engine/gfx/window.h"
#include "engine/scene/log.h"

namespace engine {

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uViewProj * vec4(aPosition, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
    outColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace

QuadBatch::~QuadBatch() { Shutdown(); }

// GL names mean nothing in another context, so a program left from an earlier generation counts as
// not ready.
bool QuadBatch::Ready() const { return program && generation == Window::ContextGeneration(); }

// May be called repeatedly: it returns at once when ready, and otherwise drops what is left of an
// earlier context before building anew. If the shader fails to build, program stays 0 and the
// batch stays unready.
bool QuadBatch::Init() {
    if (Ready()) return true;
    Shutdown();
    if (Window::ContextGeneration() == 0) {
        Log::Error("Could not prepare quad drawing: no OpenGL context");
        return false;
    }
    const GLuint prog = BuildShaderProgram("quad", kVertexShader, kFragmentShader);
    if (!prog) return false;
    program = prog;
    generation = Window::ContextGeneration();
    viewProjLocation = glGetUniformLocation(program, "uViewProj");
    glUseProgram(program);
    // Texture unit 0, matching the GL_TEXTURE0 that Flush binds to.
    glUniform1i(glGetUniformLocation(program, "uTexture"), 0);

    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(QuadVertex) * kMaxQuads * 4, nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the bytes to 0..1 for the shader, so 255 arrives as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, color)));

    std::vector<std::uint16_t> indices(static_cast<size_t>(kMaxQuads) * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        // Each quad is two triangles sharing the diagonal from corner 0 to corner 2; quad 1 uses
        // 4, 5, 6 and 4, 6, 7. The highest index is 4096 * 4 - 1 = 16383, which fits 16 bits;
        // raising kMaxQuads above 16384 would overflow them.
        const auto base = static_cast<std::uint16_t>(q * 4);
        std::uint16_t* i = &indices[static_cast<size_t>(q) * 6];
        i[0] = base;
        i[1] = base + 1;
        i[2] = base + 2;
        i[3] = base;
        i[4] = base + 2;
        i[5] = base + 3;
    }
    glGenBuffers(1, &ibo);
    // The vertex array object records this binding, so it must still be bound here. That is why
    // Flush binds only vao before drawing with indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);

    vertices.clear();
    vertices.reserve(static_cast<size_t>(kMaxQuads) * 4);
    currentTexture = 0;
    return true;
}

// Queued quads are discarded, not drawn. Objects of a lost context are merely forgotten, because
// deleting their names now could hit unrelated objects in the current context. Calling it twice
// does no harm, as the names are 0 after the first call.
void QuadBatch::Shutdown() {
    if (program && generation == Window::ContextGeneration()) {
        glDeleteProgram(program);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
    }
    program = vao = vbo = ibo = 0;
    generation = 0;
    viewProjLocation = -1;
    vertices.clear();
    currentTexture = 0;
}

void QuadBatch::SetViewProjection(const glm::mat4& viewProjection) {
    if (viewProjection == viewProj) return;
    // Flush uploads viewProj, so the queued quads must be drawn before it is overwritten.
    Flush();
    viewProj = viewProjection;
}

void QuadBatch::Add(const glm::mat4& model, glm::vec2 min, glm::vec2 max, unsigned texture, glm::vec4 uv,
                    Color32 color) {
    const glm::vec3 corners[4] = {
        glm::vec3(model * glm::vec4(min.x, min.y, 0, 1)),
        glm::vec3(model * glm::vec4(max.x, min.y, 0, 1)),
        glm::vec3(model * glm::vec4(max.x, max.y, 0, 1)),
        glm::vec3(model * glm::vec4(min.x, max.y, 0, 1)),
    };
    const glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    AddCorners(corners, uvs, texture, color);
}

void QuadBatch::AddCorners(const glm::vec3 (&corners)[4], const glm::vec2 (&uvs)[4], unsigned texture,
                           Color32 color) {
    const Color32 colors[4] = {color, color, color, color};
    AddCorners(corners, uvs, texture, colors);
}

void QuadBatch::AddCorners(const glm::vec3 (&corners)[4], const glm::vec2 (&uvs)[4], unsigned texture,
                           const Color32 (&colors)[4]) {
    if (texture == 0 || !Ready()) return;
    // The size test is for a full buffer: at 16384 vertices the queue is drawn before the next
    // quad goes in, so Flush never uploads more than the buffer holds. Clearing keeps the reserved
    // capacity, so these appends do not reallocate.
    if (texture != currentTexture || vertices.size() >= static_cast<size_t>(kMaxQuads) * 4) Flush();
    currentTexture = texture;
    for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], uvs[i], colors[i]});
}

void QuadBatch::Flush() {
    if (vertices.empty()) return;
    // The context went away after the quads were queued; they cannot be drawn any more and must
    // not pile up.
    if (!Ready()) {
        vertices.clear();
        return;
    }
    const auto quads = static_cast<GLsizei>(vertices.size() / 4);
    glUseProgram(program);
    glUniformMatrix4fv(viewProjLocation, 1, GL_FALSE, glm::value_ptr(viewProj));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, currentTexture);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Orphan the old storage so the driver need not wait for the previous draw.
    glBufferData(GL_ARRAY_BUFFER, sizeof(QuadVertex) * kMaxQuads * 4, nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(QuadVertex)), vertices.data());
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
    ++drawCalls;
    quadsDrawn += quads;
    vertices.clear();
}

}  // namespace engine
