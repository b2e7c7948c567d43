#pragma once
// A game started through the loading scene and the whole start-up, ending on the home screen.

#include <gtest/gtest.h>

#include "engine/data/resources.h"
#include "engine/ui/rect_transform.h"
#include "shell/base_ui.h"
#include "shell/game_mgr.h"
#include "shell/scenes.h"
#include "shell_fixture.h"

class StartedGameTest : public ShellTest {
protected:
    GameMgr* root = nullptr;

    void SetUp() override {
        ShellTest::SetUp();
        BeforeStart();
        RegisterShellContent();
        RegisterMoreContent();
        // The grid mode's own toolbar lives with the grid; the shell's tests stand a plain one in.
        if (!engine::Resources::HasTemplate("UI/UIGameplay"))
            engine::Resources::RegisterTemplate("UI/UIGameplay", [](engine::Node* r) {
                engine::RectTransform::Require(r)->Stretch();
                r->AddComponent<BaseUI>();
            });
        engine::World::Get().LoadScene(kLoadingSceneName);
        for (int i = 0; i < 400 && !(GameMgr::instance && GameMgr::instance->StartupCompleted()); ++i) Frame();
        root = GameMgr::instance;
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(root->StartupCompleted());
    }
    // Runs before anything is registered (screen sizes, stored preferences).
    virtual void BeforeStart() {}
    // Registers the content of a game folder after the shell's (its templates and scene parts).
    virtual void RegisterMoreContent() {}
};
