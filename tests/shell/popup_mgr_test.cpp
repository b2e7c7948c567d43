// The popup manager's home canvases given the scene's camera, and a catalogue row whose screen
// has no template.

#include <gtest/gtest.h>

#include <string>

#include "engine/data/prefs.h"
#include "engine/gfx/camera.h"
#include "engine/scene/log.h"
#include "engine/ui/canvas.h"
#include "shell/popup_mgr.h"
#include "started_game_fixture.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Node;

namespace {

engine::Canvas* CanvasOf(Node* n) { return n ? n->GetComponent<engine::Canvas>() : nullptr; }

class PopupMgrTest : public StartedGameTest {};

TEST_F(PopupMgrTest, TheHomeCanvasesTakeTheFirstCameraOfTheSceneAndNoOtherCanvasDoes) {
    PopupMgr& popups = *root->popupMgr;
    ASSERT_NE(root->mainCamera, nullptr);
    for (Node* n : {popups.trCanvasHome, popups.trCanvasPopupHome, popups.trCanvasGameplay}) ASSERT_NE(CanvasOf(n), nullptr);
    EXPECT_EQ(CanvasOf(popups.trCanvasHome)->renderCamera.Get(), nullptr);

    popups.SetCanvasHomeRenderCamera();
    EXPECT_EQ(engine::Camera::First(), root->mainCamera);
    EXPECT_EQ(CanvasOf(popups.trCanvasHome)->renderCamera.Get(), root->mainCamera);
    EXPECT_EQ(CanvasOf(popups.trCanvasPopupHome)->renderCamera.Get(), root->mainCamera);
    for (Node* n : {popups.trCanvasGameplay, popups.trCanvasPopupGameplay, popups.trCanvasPopupGeneral})
        EXPECT_EQ(CanvasOf(n)->renderCamera.Get(), nullptr) << n->name;

    // The canvases now cover the camera's part of the screen.
    root->mainCamera->viewportRect = {0.0f, 0.5f, 1.0f, 0.5f};
    Frame();
    const glm::vec4 area = CanvasOf(popups.trCanvasHome)->ScreenArea();
    EXPECT_EQ(area, root->mainCamera->PixelRect());
    EXPECT_EQ(CanvasOf(popups.trCanvasGameplay)->ScreenArea().w, 2.0f * area.w);
    root->mainCamera->viewportRect = {0.0f, 0.0f, 1.0f, 1.0f};
}

TEST_F(PopupMgrTest, EveryScreenOfTheCatalogueHasATemplateAndAMissingOneIsAnError) {
    for (const auto& [name, info] : root->popupMgr->uiPrefabs)
        EXPECT_TRUE(engine::Resources::HasTemplate(info.uiResoucePath)) << EnumName(name);
    // A row whose template is missing is a fault of the build: logged, nothing shown.
    root->popupMgr->uiPrefabs[PopupName::PopupChangeWeapon] = {nullptr, "UI/NoSuchPopup"};
    LogCapture log;
    EXPECT_EQ(root->popupMgr->ShowPopup(PopupName::PopupChangeWeapon, CanvasType::CanvasPopupGeneral), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_FALSE(root->popupMgr->CheckPopupActive(PopupName::PopupChangeWeapon));
}

}  // namespace
