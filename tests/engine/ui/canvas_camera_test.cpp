// A canvas with a render camera covers that camera's part of the screen, and goes back to the
// whole screen when the camera is off or gone; the first camera of the scene is found in tree order.

#include <gtest/gtest.h>

#include "engine/gfx/camera.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_test_fixture.h"

using namespace engine;

namespace {

class CanvasCameraTest : public UITest {
protected:
    static Camera* MakeCamera(const std::string& name, Node* parent = nullptr) {
        return Node::Create(name, parent)->AddComponent<Camera>();
    }
};

TEST_F(CanvasCameraTest, TheCanvasCoversItsCamerasViewport) {
    Node* n = MakeCanvas();
    auto* canvas = n->GetComponent<Canvas>();
    Camera* camera = MakeCamera("camera");
    UI::Refresh();
    EXPECT_EQ(canvas->ScreenArea(), glm::vec4(0, 0, 1080, 2520));
    EXPECT_EQ(RectTransform::Of(n)->Size(), glm::vec2(1080, 2520));

    // The upper half of the screen, right of a quarter.
    camera->viewportRect = {0.25f, 0.5f, 0.75f, 0.5f};
    canvas->renderCamera = camera;
    UI::Refresh();
    EXPECT_EQ(canvas->ScreenArea(), glm::vec4(270, 1260, 810, 1260));
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);  // matched on the height: 1260 / 2520
    EXPECT_EQ(n->LocalPosition(), glm::vec3(270, 1260, 0));
    EXPECT_EQ(RectTransform::Of(n)->Size(), glm::vec2(1620, 2520));
    // A child at the canvas's origin sits at the viewport's corner on the screen.
    RectTransform* corner = RectTransform::Require(Node::Create("corner", n));
    corner->Set({0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
    UI::Refresh();
    EXPECT_EQ(glm::vec2(corner->node->Position()), glm::vec2(270, 1260));

    // Off, or on an inactive node: the whole screen again.
    camera->enabled = false;
    UI::Refresh();
    EXPECT_EQ(canvas->ScreenArea(), glm::vec4(0, 0, 1080, 2520));
    EXPECT_EQ(n->LocalPosition(), glm::vec3(0));
    camera->enabled = true;
    camera->node->SetActive(false);
    UI::Refresh();
    EXPECT_EQ(canvas->ScreenArea(), glm::vec4(0, 0, 1080, 2520));
    camera->node->SetActive(true);
    UI::Refresh();
    EXPECT_EQ(canvas->ScreenArea().x, 270.0f);

    // Gone: the canvas forgets it.
    Node::Destroy(camera->node);
    Frame();
    EXPECT_EQ(canvas->renderCamera.Get(), nullptr);
    EXPECT_EQ(canvas->ScreenArea(), glm::vec4(0, 0, 1080, 2520));
}

TEST_F(CanvasCameraTest, AViewportOfNoSizeLeavesTheWholeScreen) {
    auto* canvas = MakeCanvas()->GetComponent<Canvas>();
    Camera* camera = MakeCamera("camera");
    camera->viewportRect = {0.5f, 0.5f, 0.0f, 0.3f};
    canvas->renderCamera = camera;
    UI::Refresh();
    EXPECT_EQ(canvas->ScreenArea(), glm::vec4(0, 0, 1080, 2520));
}

TEST_F(CanvasCameraTest, TheFirstCameraIsTheFirstLiveOneInTreeOrderTaggedOrNot) {
    EXPECT_EQ(Camera::First(), nullptr);
    Node* group = Node::Create("group");
    Camera* late = MakeCamera("late");
    late->node->tag = "MainCamera";
    Camera* nested = MakeCamera("nested", group);  // made later, but its root comes first
    EXPECT_EQ(Camera::First(), nested);
    EXPECT_EQ(Camera::Main(), late);
    nested->enabled = false;
    EXPECT_EQ(Camera::First(), late);
    nested->enabled = true;
    group->SetActive(false);
    EXPECT_EQ(Camera::First(), late);
}

}  // namespace
