/*
 * Turns sprites and rectangles into quads for the shared batch and keeps GL's depth, blend, cull
 * and scissor state in step with cached copies. Begin forces a known state for a new view; after
 * it the setters compare with the cache and return at once when nothing changes. A real change
 * first draws the queued quads, because a batch is drawn with whatever state GL holds when it is
 * flushed.
 */
#include "engine/gfx/draw_context.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <utility>

#include "engine/gfx/quad_batch.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"

namespace engine {

void DrawContext::Begin(const glm::mat4& viewProjection, glm::ivec4 rect, const Camera* cam) {
    // Quads still queued belong to the previous view, so they go out before its matrix and
    // viewport are replaced. The GL calls below skip the cache comparison, since code outside this
    // class may have left GL in another state.
    batch.Flush();
    viewProj = viewProjection;
    viewport = rect;
    camera = cam;
    batch.SetViewProjection(viewProj);
    glViewport(rect.x, rect.y, rect.z, rect.w);
    depthTest = depthWrite = false;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    blend = BlendMode::Alpha;
    glEnable(GL_BLEND);
    // Alpha has its own factors: 0.5 drawn over an opaque 1 gives 0.5 + 1 * 0.5 = 1, where
    // GL_SRC_ALPHA would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    cullBackFaces = false;
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    queue = RenderQueue::Sprites;
    scissor.reset();
    glDisable(GL_SCISSOR_TEST);
}

void DrawContext::DrawQuad(const glm::mat4& model, glm::vec2 min, glm::vec2 max, Texture2D* texture, glm::vec4 uv,
                           const Color& color) {
    unsigned id = 0;
    if (texture) {
        id = texture->GlId();
    } else {
        id = Texture2D::White()->GlId();
        uv = {0, 0, 1, 1};
    }
    batch.Add(model, min, max, id, uv, color.ToColor32());
}

void DrawContext::DrawSprite(const Sprite& sprite, const glm::mat4& model, const Color& color, bool flipX, bool flipY) {
    if (!sprite.texture) return;
    const glm::vec2 size = sprite.WorldSize();
    glm::vec2 min = -sprite.pivot * size;
    glm::vec2 max = min + size;
    glm::vec4 uv = sprite.UvRect();
    // With a pivot of 0.25 and a width of 4, x runs from -1 to 3, and the flip makes it -3 to 1.
    // Swapping the ends keeps min below max; swapping u as well is what mirrors the picture.
    if (flipX) {
        min.x = -min.x;
        max.x = -max.x;
        std::swap(min.x, max.x);
        std::swap(uv.x, uv.z);
    }
    if (flipY) {
        min.y = -min.y;
        max.y = -max.y;
        std::swap(min.y, max.y);
        std::swap(uv.y, uv.w);
    }
    DrawQuad(model, min, max, sprite.texture.get(), uv, color);
}

void DrawContext::SetDepth(bool test, bool write) {
    if (test == depthTest && write == depthWrite) return;
    batch.Flush();
    if (test != depthTest) {
        if (test) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
    }
    depthTest = test;
    // With the test off GL writes no depth either; the mask still says what the caller asked.
    depthWrite = write;
    glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void DrawContext::SetBlend(BlendMode mode) {
    if (mode == blend) return;
    batch.Flush();
    blend = mode;
    switch (mode) {
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
    }
}

void DrawContext::SetCullBackFaces(bool on) {
    if (on == cullBackFaces) return;
    batch.Flush();
    cullBackFaces = on;
    if (on) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

void DrawContext::SetScissor(std::optional<glm::ivec4> rect) {
    if (rect == scissor) return;
    batch.Flush();
    scissor = rect;
    if (rect) {
        glEnable(GL_SCISSOR_TEST);
        // GL rejects a negative width or height; 0 clips everything instead.
        glScissor(rect->x, rect->y, std::max(rect->z, 0), std::max(rect->w, 0));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void DrawContext::Flush() { batch.Flush(); }

}  // namespace engine
