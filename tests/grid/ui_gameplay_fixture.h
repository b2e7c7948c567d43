/*
 * Drives the whole game from its loading scene into the falling-sand mode, then lets a test press,
 * drag and release a pointer and read back what the toolbar shows. SetUp leaves the managers and
 * the toolbar in shared pointers that the query helpers read, so those helpers work only after it
 * has succeeded. Pointer helpers each run the game forward, so a query made after one sees the
 * state that frame left behind.
 */
#pragma once
// The falling-sand toolbar in the game's main scene: the whole start-up (it ends on the home
// screen), then the mode entered on a 540 x 1170 screen, with the pointer driven frame by frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/window.h"
#include "engine/scene/input.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"
#include "grid/grid_mgr.h"
#include "grid/grid_scene.h"
#include "grid/ui_gameplay.h"
#include "shell/game_config.h"
#include "shell/game_mgr.h"
#include "shell/mode_registry.h"
#include "shell/popup_mgr.h"
#include "shell/popup_text.h"
#include "shell/scene_mgr.h"
#include "shell/scenes.h"
#include "shell/transform_ultil.h"
#include "shell/ui_mgr.h"
#include "tests/shell/shell_fixture.h"

class UIGameplayTest : public ShellTest {
protected:
    // Borrowed pointers, null until SetUp fills them; the fixture never deletes them.
    GameMgr* root = nullptr;
    GridMgr* grid = nullptr;
    UIGameplay* ui = nullptr;
    std::vector<ElementType> savedLocks;

    void SetUp() override {
        ShellTest::SetUp();
        // Copied before the first assertion, because TearDown runs even when SetUp fails and
        // writes this copy back over the shared lock list.
        savedLocks = GameConfig::elementQuarnLock();
        engine::Screen::SetSizeForTests(540, 1170);
        engine::Random::InitState(7);
        RegisterShellContent();
        RegisterGridContent();
        // Through the loading scene and the whole start-up, which ends on the home screen.
        engine::World::Get().LoadScene(kLoadingSceneName);
        // Stops at the first frame where start-up is complete, or after 400 frames. The instance
        // is tested first since it may still be null, and the assertions below catch a run that
        // used up its frames.
        for (int i = 0; i < 400 && !(GameMgr::instance && GameMgr::instance->StartupCompleted()); ++i) Frame();
        root = GameMgr::instance;
        grid = GridMgr::instance;
        ASSERT_TRUE(root && grid);
        ASSERT_TRUE(root->StartupCompleted());
        root->sceneMgr->LoadGameplayQuarn();
        // One frame runs between the request for the mode and the read of its toolbar pointer.
        Frame();
        ui = root->uiMgr->uiGameplay;
        ASSERT_NE(ui, nullptr);
    }
    void TearDown() override {
        GameConfig::elementQuarnLock() = savedLocks;
        engine::Input::Reset();
        ModeRegistry::Clear();
        engine::Screen::SetSizeForTests(0, 0);
        ShellTest::TearDown();
    }

    engine::Node* Child(engine::Node* n, const char* name) { return TransformUltil::FindTransformRecursive(n, name); }
    engine::Node* ButtonOf(ElementType e) { return ui->dictButtonElement.at(e)->node; }
    // A null node counts as hidden, so a missing marker and an inactive one both give false.
    bool Shown(engine::Node* n) { return n && n->ActiveSelf(); }
    bool Marked(ElementType e) { return Shown(Child(ButtonOf(e)->GetChild(0), "active")); }
    bool EraserMarked() { return Shown(Child(ui->bt_eraser->node->GetChild(0), "active")); }
    bool PumpIconShown(ElementType e) { return Shown(ButtonOf(e)->FindChild("pump_icon")); }
    // Empty when the toast is hidden or has no text object.
    std::string Toast() { return ui->txt_toast && Shown(ui->go_toast) ? ui->txt_toast->text : std::string(); }
    // The text toasts on the general popup canvas that are showing now.
    std::vector<std::string> PopupTexts() {
        std::vector<std::string> out;
        engine::Node* canvas = root->popupMgr->trCanvasPopupGeneral;
        // Looks at direct children only and keeps their order.
        for (int i = 0; i < canvas->ChildCount(); ++i) {
            engine::Node* n = canvas->GetChild(i);
            auto* t = n->GetComponent<PopupText>();
            if (t && n->ActiveSelf() && t->txt_content) out.push_back(t->txt_content->text);
        }
        return out;
    }
    float ContentX() { return ui->rectContentElement->AnchoredPosition().x; }
    float ToolX() { return ui->rectTool->AnchoredPosition().x; }
    glm::vec2 CentreOf(engine::Node* n) { return engine::RectTransform::Of(n)->WorldCenter(); }

    // The pointer, one frame per call.
    void Down(glm::vec2 p) {
        // Input's frame is opened before the event is fed in, and the game frame runs last. Down,
        // Move, Up therefore takes three frames.
        engine::Input::BeginFrame();
        engine::Input::PointerDown(p);
        Frame();
    }
    void Move(glm::vec2 p) {
        engine::Input::BeginFrame();
        engine::Input::PointerMove(p);
        Frame();
    }
    void Up() {
        engine::Input::BeginFrame();
        engine::Input::PointerUp();
        Frame();
    }
    // Sends no pointer event, so Idle(3) between Down and Up puts three frames between press and
    // release.
    void Idle(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine::Input::BeginFrame();
            Frame();
        }
    }
};
