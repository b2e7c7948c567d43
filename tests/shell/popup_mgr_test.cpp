// The popup manager's home canvases given the scene's camera, and the prompts whose screens are
// not built yet: asked for, they are a note in the log and nothing on screen.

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

TEST_F(PopupMgrTest, TheRatingAndUpdatePromptsAreANoteInTheLogAndShowNothing) {
    for (PopupName prompt : {PopupName::PopupRate, PopupName::PopupUpdateApp}) {
        LogCapture log;
        EXPECT_EQ(root->popupMgr->ShowPopup(prompt, CanvasType::CanvasPopupGeneral), nullptr) << EnumName(prompt);
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << EnumName(prompt);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0) << EnumName(prompt);
        ASSERT_EQ(log.lines.size(), 1u) << EnumName(prompt);
        EXPECT_NE(log.lines[0].text.find(std::string(EnumName(prompt))), std::string::npos) << log.lines[0].text;
        EXPECT_FALSE(root->popupMgr->CheckPopupActive(prompt));
    }
    // Any other screen without a template is still a fault of the build, logged as one.
    LogCapture log;
    EXPECT_EQ(root->popupMgr->ShowPopup(PopupName::PopupChangeWeapon, CanvasType::CanvasPopupGeneral), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// The third launch asks for the rating prompt on the home screen: the player sees nothing of it.
class ThirdLaunchTest : public StartedGameTest {
protected:
    std::unique_ptr<LogCapture> log;
    void BeforeStart() override {
        engine::Prefs::SetInt("sessionplay", 2);
        log = std::make_unique<LogCapture>();
    }
};

TEST_F(ThirdLaunchTest, TheRatingPromptIsAskedForAndOnlyNoted) {
    Frames(3);
    EXPECT_TRUE(log->Contains("PopupRate has no screen yet"));
    EXPECT_EQ(log->Count(LogLevel::Error), 0);
    EXPECT_EQ(root->popupMgr->trCanvasPopupGeneral->ChildCount(), 0);
}

}  // namespace
