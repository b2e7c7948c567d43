/*
 * Draws a frame from the scene tree. Render clears the window, collects the enabled renderers and
 * cameras, draws the cameras one after another and then runs the overlay passes in pixel space.
 * Within a camera, renderers are filtered by layer, split into queues and sorted before each is
 * asked to draw. All of this shares one static state, whose batch has to be prepared for the
 * current GL context; Render tries that itself when Init has not been called.
 */
#include "engine/gfx/renderer.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/gfx/camera.h"
#include "engine/gfx/draw_context.h"
#include "engine/gfx/quad_batch.h"
#include "engine/gfx/window.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace engine {

namespace {

// One enabled renderer met on the walk. treeIndex is its place among the collected renderers and
// settles ties in the sort; the position is read once per frame and reused for each camera. The
// pointer does not own the renderer.
struct Found {
    Renderer* renderer;
    int treeIndex;
    glm::vec3 position;
};

struct Sorted {
    Renderer* renderer;
    int treeIndex;
    float distance;  // along the camera's forward
};

struct FoundCamera {
    Camera* camera;
    int treeIndex;
};

struct Pass {
    int id;
    int order;
    std::function<void()> fn;
    bool removed = false;
};

// The context keeps a reference to the batch, so the batch is declared first and outlives it.
struct RenderState {
    QuadBatch batch;
    DrawContext context{batch};
    bool initTried = false;           // for the context in `generation`
    std::uint64_t generation = 0;
    // Kept between frames so a frame allocates nothing once warm.
    std::vector<Found> renderers;
    std::vector<FoundCamera> cameras;
    std::vector<Sorted> visible;      // what the current camera's mask lets through
    std::vector<Sorted> sorted;       // one queue of it
    std::vector<Pass> passes;         // by (order, id)
    // Passes added by a running pass wait here, because growing passes could move the function
    // that is being executed.
    std::vector<Pass> addedWhileRunning;
    bool runningPasses = false;
    int nextPassId = 1;
    RenderSystem::FrameStats stats;
};

RenderState& S() {
    static RenderState s;
    return s;
}

// Depth first, skipping inactive subtrees, in the order of the scene tree.
void Collect(Node* node, RenderState& s) {
    // An inactive or destroyed node hides its whole subtree, as the walk does not go below it.
    if (!node || !node->ActiveSelf() || node->IsDestroyed()) return;
    for (const auto& component : node->Components()) {
        Component* c = component.get();
        if (auto* r = dynamic_cast<Renderer*>(c)) {
            if (r->enabled)
                s.renderers.push_back({r, static_cast<int>(s.renderers.size()), r->SortPosition()});
        } else if (auto* cam = dynamic_cast<Camera*>(c)) {
            if (cam->enabled) s.cameras.push_back({cam, static_cast<int>(s.cameras.size())});
        }
    }
    const int count = node->ChildCount();
    for (int i = 0; i < count; ++i) Collect(node->GetChild(i), s);
}

// The range test comes first because shifting a 32-bit mask by 32 or more, or by a negative count,
// is undefined. A mask of 5 shows layers 0 and 2.
bool LayerVisible(std::uint32_t mask, int layer) {
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

// Rounds the edges and not the size, so that adjoining rectangles neither overlap nor leave a gap.
// Two halves of a 101-pixel window meet at 50.5, which both round to 50 under the default rounding
// mode, giving widths of 50 and 51.
glm::ivec4 ToPixels(glm::vec4 rect) {
    const int x0 = static_cast<int>(std::nearbyint(rect.x));
    const int y0 = static_cast<int>(std::nearbyint(rect.y));
    const int x1 = static_cast<int>(std::nearbyint(rect.x + rect.z));
    const int y1 = static_cast<int>(std::nearbyint(rect.y + rect.w));
    return {x0, y0, x1 - x0, y1 - y0};
}

void DrawCamera(RenderState& s, Camera& camera) {
    const glm::ivec4 viewport = ToPixels(camera.PixelRect());
    // A camera without any pixels is skipped and not counted.
    if (viewport.z <= 0 || viewport.w <= 0) return;
    ++s.stats.cameras;
    s.context.Begin(camera.ViewProjectionMatrix(), viewport, &camera);

    if (camera.clearFlags != Camera::Clear::Nothing) {
        // glClear ignores the viewport, so the scissor keeps it inside this camera's rectangle. It
        // does obey the depth mask, which Begin has switched off. Both are put back afterwards,
        // because the context's cached state says that they are off.
        glEnable(GL_SCISSOR_TEST);
        glScissor(viewport.x, viewport.y, viewport.z, viewport.w);
        glDepthMask(GL_TRUE);
        GLbitfield bits = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
        if (camera.clearFlags == Camera::Clear::SolidColor) {
            const Color& bg = camera.backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, bg.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glClear(bits);
        glDepthMask(GL_FALSE);
        glDisable(GL_SCISSOR_TEST);
    }

    const glm::vec3 eye = camera.node->Position();
    const glm::vec3 forward = camera.node->Forward();
    s.visible.clear();
    for (const Found& f : s.renderers) {
        if (!LayerVisible(camera.cullingMask, f.renderer->node->layer)) continue;
        // Depth along the view direction, not the straight-line distance: something far off to the
        // side sorts with what lies at the same depth in front.
        const float distance = glm::dot(f.position - eye, forward);
        // A broken position must not break the sort's ordering.
        s.visible.push_back({f.renderer, f.treeIndex, std::isfinite(distance) ? distance : 0.0f});
    }
    // Counted per camera, so a renderer that two cameras see adds two.
    s.stats.renderersDrawn += static_cast<int>(s.visible.size());
    // A renderer that reports several queues is drawn once in each, and can tell them apart
    // through the context's Queue().
    for (RenderQueue queue : {RenderQueue::Opaque, RenderQueue::Transparent, RenderQueue::Sprites}) {
        s.sorted.clear();
        for (const Sorted& entry : s.visible)
            if (entry.renderer->InQueue(queue)) s.sorted.push_back(entry);
        if (s.sorted.empty()) continue;
        // Nearest first lets the depth test reject hidden opaque pixels early, while blending
        // needs the farthest first. Distance decides only between equal sorting layers and orders;
        // the tree index then makes the result the same from frame to frame.
        const bool nearerFirst = queue == RenderQueue::Opaque;
        std::sort(s.sorted.begin(), s.sorted.end(), [nearerFirst](const Sorted& a, const Sorted& b) {
            const Renderer& ra = *a.renderer;
            const Renderer& rb = *b.renderer;
            if (ra.sortingLayer != rb.sortingLayer) return ra.sortingLayer < rb.sortingLayer;
            if (ra.sortingOrder != rb.sortingOrder) return ra.sortingOrder < rb.sortingOrder;
            if (a.distance != b.distance) return nearerFirst ? a.distance < b.distance : a.distance > b.distance;
            return a.treeIndex < b.treeIndex;
        });
        s.context.SetQueue(queue);
        // State is set again before each renderer because the previous Draw may have changed it.
        // When nothing differs the setters return without a flush, so neighbours with the same
        // texture still share a draw call.
        for (const Sorted& entry : s.sorted) {
            switch (queue) {
                case RenderQueue::Opaque:
                    s.context.SetDepth(true, true);
                    s.context.SetBlend(BlendMode::Opaque);
                    s.context.SetCullBackFaces(true);
                    break;
                case RenderQueue::Transparent:
                    // Tested but not written: opaque geometry hides transparent surfaces, yet
                    // these do not cut holes in one another.
                    s.context.SetDepth(true, false);
                    s.context.SetBlend(BlendMode::Alpha);
                    s.context.SetCullBackFaces(false);
                    break;
                case RenderQueue::Sprites:
                    s.context.SetDepthTest(entry.renderer->DepthTested());
                    s.context.SetBlend(BlendMode::Alpha);
                    // Quads from the batch wind counter-clockwise when seen unmirrored, which
                    // GL_CW makes back faces, so culling would drop them.
                    s.context.SetCullBackFaces(false);
                    break;
            }
            entry.renderer->Draw(s.context);
        }
    }
    s.context.Flush();
    s.context.SetQueue(RenderQueue::Sprites);
}

// Each pass starts from a fresh pixel-space setup, so state left by one does not reach the next. A
// pass removed meanwhile is only marked, which keeps a function that removes itself alive until it
// returns. Passes added during the run take part from the next frame.
void RunPasses(RenderState& s) {
    s.runningPasses = true;
    for (size_t i = 0; i < s.passes.size(); ++i) {
        if (s.passes[i].removed) continue;
        RenderSystem::BeginPixelSpace();
        s.passes[i].fn();
        s.context.Flush();
    }
    s.runningPasses = false;
    std::erase_if(s.passes, [](const Pass& p) { return p.removed; });
    if (!s.addedWhileRunning.empty()) {
        for (auto& p : s.addedWhileRunning) s.passes.push_back(std::move(p));
        s.addedWhileRunning.clear();
        // Ids rise with each addition, so passes of equal order run in the order they were added.
        std::sort(s.passes.begin(), s.passes.end(),
                  [](const Pass& a, const Pass& b) { return a.order != b.order ? a.order < b.order : a.id < b.id; });
    }
}

}  // namespace

glm::vec3 Renderer::SortPosition() const { return node ? node->Position() : glm::vec3(0.0f); }

bool RenderSystem::Init() {
    auto& s = S();
    const std::uint64_t generation = Window::ContextGeneration();
    if (generation == 0) {
        Log::Error("Could not start drawing: no window is open");
        return false;
    }
    if (s.batch.Ready()) return true;
    // One attempt per context: without this, a shader that does not build would be compiled and
    // logged again on each call. Shutdown clears the flag and so allows another try.
    if (s.initTried && s.generation == generation) return false;  // failed already; logged then
    s.initTried = true;
    s.generation = generation;
    return s.batch.Init();
}

void RenderSystem::Shutdown() {
    auto& s = S();
    s.batch.Shutdown();
    s.initTried = false;
    s.generation = 0;
}

bool RenderSystem::Ready() { return S().batch.Ready(); }

void RenderSystem::Render() {
    auto& s = S();
    // Reset before the early returns, so a frame that draws nothing reports zeros.
    s.stats = {};
    s.batch.ResetStats();
    s.context.ResetStats();
    if (!Window::IsOpen()) return;
    if (!s.batch.Ready()) {
        // A first frame without Init, or a new context: prepare once, quietly retrying nothing.
        if (s.initTried && s.generation == Window::ContextGeneration()) return;
        if (!Init()) return;
    }

    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The scissor and the depth mask both limit glClear, so they are set before it. This clear
    // covers the whole window, including areas that no camera draws to.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, Window::Width(), Window::Height());
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    s.renderers.clear();
    s.cameras.clear();
    for (const auto& root : World::Get().Roots()) Collect(root.get(), s);
    // Lower depth draws first, so cameras with a higher depth end up on top.
    std::sort(s.cameras.begin(), s.cameras.end(), [](const FoundCamera& a, const FoundCamera& b) {
        if (a.camera->depth != b.camera->depth) return a.camera->depth < b.camera->depth;
        return a.treeIndex < b.treeIndex;
    });
    for (const FoundCamera& found : s.cameras) DrawCamera(s, *found.camera);

    RunPasses(s);
    s.context.SetDepthTest(false);
    s.context.SetScissor(std::nullopt);
    // Read after the last flush of the frame; draws that callers issue once Render has returned
    // are not included.
    s.stats.drawCalls = s.batch.DrawCalls() + s.context.OwnDrawCalls();
    s.stats.triangles3D = s.context.OwnTriangles();
}

int RenderSystem::AddOverlayPass(int order, std::function<void()> pass) {
    auto& s = S();
    Pass p{s.nextPassId++, order, std::move(pass)};
    const int id = p.id;
    if (s.runningPasses) {
        s.addedWhileRunning.push_back(std::move(p));
        return id;
    }
    // Inserts behind passes of equal order: with orders 0, 10, 10, a new 10 goes last and a 5 goes
    // second. The list therefore stays sorted without a full sort.
    auto at = std::upper_bound(s.passes.begin(), s.passes.end(), order,
                               [](int o, const Pass& q) { return o < q.order; });
    s.passes.insert(at, std::move(p));
    return id;
}

// An unknown id does nothing. During a run the entry is only marked, and RunPasses erases it at
// the end; a pass still waiting to be added can be erased at once.
void RenderSystem::RemoveOverlayPass(int id) {
    auto& s = S();
    for (auto& p : s.passes)
        if (p.id == id) p.removed = true;
    std::erase_if(s.addedWhileRunning, [id](const Pass& p) { return p.id == id; });
    if (!s.runningPasses) std::erase_if(s.passes, [](const Pass& p) { return p.removed; });
}

DrawContext& RenderSystem::BeginPixelSpace() {
    auto& s = S();
    const int w = Window::Width();
    const int h = Window::Height();
    // One unit is one pixel, with (0, 0) at the bottom-left and y up. The wide z range keeps quads
    // with a z between -10000 and 10000 from being clipped.
    s.context.Begin(glm::orthoLH_NO(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -10000.0f, 10000.0f),
                    {0, 0, w, h}, nullptr);
    return s.context;
}

// Sets the view without clearing anything. What the caller draws stays queued until a flush, a
// state change or the next Begin.
DrawContext& RenderSystem::BeginCamera(const Camera& camera) {
    auto& s = S();
    s.context.Begin(camera.ViewProjectionMatrix(), ToPixels(camera.PixelRect()), &camera);
    return s.context;
}

bool RenderSystem::ReadPixels(Image& out) {
    if (!Window::IsOpen()) {
        Log::Error("Could not read the screen: no window is open");
        return false;
    }
    // Queued quads are not in the back buffer yet and would be absent from the picture.
    S().context.Flush();
    const int w = Window::Width();
    const int h = Window::Height();
    if (w <= 0 || h <= 0) {
        Log::Error("Could not read the screen: it has no size");
        return false;
    }
    std::vector<std::uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    out.width = w;
    out.height = h;
    out.rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(w) * 4;
    // GL returns the bottom row first and the image wants the top row first: with a height of 3,
    // row 0 is copied to row 2.
    for (int y = 0; y < h; ++y)
        std::memcpy(out.rgba.data() + static_cast<size_t>(h - 1 - y) * row, bottomUp.data() + static_cast<size_t>(y) * row,
                    row);
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;  // the screen is opaque
    return true;
}

// Returns false both when the screen cannot be read and when SavePng reports failure; nothing is
// written in the first case.
bool RenderSystem::SaveScreenshot(const std::string& path) {
    Image image;
    if (!ReadPixels(image)) return false;
    return SavePng(path, image);
}

RenderSystem::FrameStats RenderSystem::LastFrame() { return S().stats; }

}  // namespace engine
