#pragma once
// Renderers are what cameras draw; the render system finds them by walking the scene (so a
// renderer needs no registration: hang it on a node) and draws a frame.

#include <glm/glm.hpp>

#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "engine/data/image.h"

namespace engine {

class Camera;
class DrawContext;

// The three parts of a camera's drawing, in the order they run:
//   Opaque       solid 3D geometry: depth tested and written, nearest first
//   Transparent  blended 3D (glass, particles, trails, lines): depth tested, not written, farthest first
//   Sprites      sprites and text, as sorted below, without depth unless DepthTested()
enum class RenderQueue { Opaque, Transparent, Sprites };

class Renderer : public Component {
public:
    int sortingLayer = 0;
    int sortingOrder = 0;
    bool enabled = true;

    // Queues this renderer's drawing for the context's camera and queue (context.Queue()).
    virtual void Draw(DrawContext& context) = 0;
    // Whether Draw is called in that queue; a renderer may draw in more than one.
    virtual bool InQueue(RenderQueue queue) const { return queue == RenderQueue::Sprites; }
    // Where the renderer is for sorting by distance: its node's world position.
    virtual glm::vec3 SortPosition() const;
    // In the sprite queue: whether to draw with the depth test (sprites and text say no).
    virtual bool DepthTested() const { return false; }
};

// Draws the scene: every enabled camera on an active node by ascending depth, each drawing the
// renderers its culling mask lets through, queue by queue (RenderQueue), each queue sorted by
// (sortingLayer, sortingOrder, distance along the camera's forward: nearer first for opaque
// geometry, farther first otherwise, scene-tree order); then the overlay passes (the UI) by
// ascending order, over everything the cameras drew.
//
// A frame:   RenderSystem::Render();  [RenderSystem::SaveScreenshot(path);]  Window::Swap();
class RenderSystem {
public:
    // Needs the window's GL context. Compiles the shader once; errors are logged once.
    static bool Init();
    // Frees the GL objects; call before Window::Close().
    static void Shutdown();
    static bool Ready();

    static void Render();

    // Passes run after the cameras, lower order first (equal orders in the order added).
    // While passes run, a pass added runs from the next frame; a pass removed stops at once.
    static int AddOverlayPass(int order, std::function<void()> pass);
    static void RemoveOverlayPass(int id);

    // For overlay passes: the whole screen, one unit per pixel, origin at the bottom-left.
    static DrawContext& BeginPixelSpace();
    // For overlay passes: the camera's viewport and matrices, without clearing.
    static DrawContext& BeginCamera(const Camera& camera);

    // The back buffer as drawn so far (call after Render, before Window::Swap), top row first,
    // opaque. False, with one logged error, without a window.
    static bool ReadPixels(Image& out);
    static bool SaveScreenshot(const std::string& path);

    struct FrameStats {
        int cameras = 0;
        int renderersDrawn = 0;
        int drawCalls = 0;
        int triangles3D = 0;  // mesh triangles drawn (not counting particles, trails and lines)
    };
    static FrameStats LastFrame();
};

}  // namespace engine
