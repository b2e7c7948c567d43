#pragma once
// A camera on a node: it looks along its node's forward (+z), y up, x right.
// Screen points are pixels from the bottom-left corner of the screen.

#include <glm/glm.hpp>

#include <cstdint>

#include "engine/gfx/color.h"
#include "engine/scene/component.h"
#include "engine/gfx/ray.h"

namespace engine {

class Camera : public Component {
public:
    enum class Clear { SolidColor, DepthOnly, Nothing };

    ~Camera() override;

    bool enabled = true;
    bool orthographic = true;
    float orthographicSize = 5;  // half the view's height in world units
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    Clear clearFlags = Clear::SolidColor;
    float depth = 0;                     // lower draws first
    std::uint32_t cullingMask = 0xffffffff;  // bit per node layer
    glm::vec4 viewportRect{0, 0, 1, 1};  // x, y, w, h as parts of the screen

    void OnAttach() override;
    void OnDetach() override;

    // World to view: the inverse of the node's world pose (its scale left out).
    glm::mat4 ViewMatrix() const;
    // View to OpenGL clip space.
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }
    // Width over height of the camera's part of the screen.
    float Aspect() const;
    // The camera's part of the screen in pixels: x, y, w, h (clipped to the screen).
    glm::vec4 PixelRect() const;

    // x, y in pixels; z the distance in front of the camera along its forward.
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    // x, y in pixels; z the distance in front of the camera.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(glm::vec2 screen) const;

    // The first enabled camera on an active node tagged "MainCamera", else the first enabled
    // camera on an active node, else nullptr ("first" in the order of the scene tree).
    static Camera* Main();
    // The first enabled camera on an active node in the order of the scene tree, tag or not;
    // nullptr when there is none.
    static Camera* First();
};

}  // namespace engine
