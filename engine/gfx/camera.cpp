/*
 * Converts between world space and screen pixels for a camera on a node, and finds the camera to
 * use among those attached. Attaching and detaching maintain a shared list of cameras, which Main
 * and First search. PixelRect feeds Aspect, Aspect feeds the projection, and the point conversions
 * combine these with the node's pose. Nothing is cached, so a change to the node, the window or a
 * field shows in the next call.
 */
#include "engine/gfx/camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/gfx/tree_order.h"
#include "engine/gfx/window.h"
#include "engine/scene/node.h"

namespace engine {

namespace {

// Every camera hanging on a node, in the order they were attached.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// Does nothing for a camera that isn't listed, so detaching and then destroying one is fine. The
// list doesn't own its cameras; the destructor's call keeps dangling pointers out of it.
void Unregister(Camera* camera) {
    auto& cameras = Registry();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), camera), cameras.end());
}

bool IsLive(const Camera* camera) {
    return camera->enabled && camera->node && !camera->node->IsDestroyed() && camera->node->ActiveInHierarchy();
}

}  // namespace

Camera::~Camera() { Unregister(this); }

void Camera::OnAttach() {
    // Removing first keeps a camera attached twice from being listed twice.
    Unregister(this);
    Registry().push_back(this);
}

void Camera::OnDetach() { Unregister(this); }

glm::mat4 Camera::ViewMatrix() const {
    if (!node) return glm::mat4(1.0f);
    const glm::quat rotation = node->Rotation();
    const glm::vec3 position = node->Position();
    // inverse(T * R) = R^-1 * T^-1
    return glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(glm::mat4(1.0f), -position);
}

glm::mat4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (orthographic) {
        const float halfHeight = orthographicSize;
        const float halfWidth = orthographicSize * aspect;
        // LH matches a view that looks along +z, and NO gives OpenGL's depth range of -1 to 1.
        // With size 5 and aspect 2 the view spans 20 by 10 world units.
        return glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

glm::vec4 Camera::PixelRect() const {
    const float sw = static_cast<float>(Screen::width());
    const float sh = static_cast<float>(Screen::height());
    const float x0 = std::clamp(viewportRect.x, 0.0f, 1.0f);
    const float y0 = std::clamp(viewportRect.y, 0.0f, 1.0f);
    // The corners are clamped, not the width, so a part hanging off the screen is cut away. With x
    // = -0.25 and width 0.5 on an 800 pixel screen, the result starts at 0 and is 200 wide.
    const float x1 = std::clamp(viewportRect.x + viewportRect.z, 0.0f, 1.0f);
    const float y1 = std::clamp(viewportRect.y + viewportRect.w, 0.0f, 1.0f);
    return {x0 * sw, y0 * sh, std::max(x1 - x0, 0.0f) * sw, std::max(y1 - y0, 0.0f) * sh};
}

float Camera::Aspect() const {
    const glm::vec4 rect = PixelRect();
    // An empty rectangle has no ratio; 1 avoids dividing by zero in the projection.
    if (rect.z <= 0 || rect.w <= 0) return 1.0f;
    return rect.z / rect.w;
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix() * view;
    const glm::vec4 rect = PixelRect();
    // A point in the camera's own plane has no place on a perspective screen: keep it finite.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const float ndcX = clip.x / w;
    const float ndcY = clip.y / w;
    // Maps -1..1 onto the camera's rectangle, so 0 lands in its middle. The third value is the
    // distance in view space, not clip depth, which lets ScreenToWorldPoint take the result back.
    return {rect.x + (ndcX + 1.0f) * 0.5f * rect.z, rect.y + (ndcY + 1.0f) * 0.5f * rect.w, view.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    const glm::vec4 rect = PixelRect();
    const float ndcX = rect.z > 0 ? (screen.x - rect.x) / rect.z * 2.0f - 1.0f : 0.0f;
    const float ndcY = rect.w > 0 ? (screen.y - rect.y) / rect.w * 2.0f - 1.0f : 0.0f;
    const float aspect = Aspect();
    glm::vec3 view;
    if (orthographic) {
        view = {ndcX * orthographicSize * aspect, ndcY * orthographicSize, screen.z};
    } else {
        // Half the view's height at distance z is z * tan(fov / 2): about 5.77 at distance 10 with
        // 60 degrees.
        const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
        view = {ndcX * screen.z * tanHalf * aspect, ndcY * screen.z * tanHalf, screen.z};
    }
    // Without a node, view space stands for world space, as in ViewMatrix.
    if (!node) return view;
    return node->Position() + node->Rotation() * view;
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    // Two points under the same pixel, one unit of depth apart, give the direction for both
    // projections: parallel rays when orthographic, spreading ones in perspective.
    const glm::vec3 nearPoint = ScreenToWorldPoint({screen, nearClipPlane});
    const glm::vec3 fartherPoint = ScreenToWorldPoint({screen, nearClipPlane + 1.0f});
    Ray ray;
    ray.origin = nearPoint;
    const glm::vec3 along = fartherPoint - nearPoint;
    const float length = glm::length(along);
    ray.direction = length > 0 ? along / length : (node ? node->Forward() : glm::vec3(0, 0, 1));
    return ray;
}

Camera* Camera::Main() {
    Camera* tagged = nullptr;
    Camera* any = nullptr;
    // The list is in attach order, so tree positions are compared to find the first. One pass
    // tracks the best tagged camera and the best of any tag.
    for (Camera* camera : Registry()) {
        if (!IsLive(camera)) continue;
        if (!any || TreeOrderBefore(camera->node, any->node)) any = camera;
        if (camera->node->tag == "MainCamera" && (!tagged || TreeOrderBefore(camera->node, tagged->node)))
            tagged = camera;
    }
    return tagged ? tagged : any;
}

Camera* Camera::First() {
    Camera* first = nullptr;
    for (Camera* camera : Registry())
        if (IsLive(camera) && (!first || TreeOrderBefore(camera->node, first->node))) first = camera;
    return first;
}

}  // namespace engine
