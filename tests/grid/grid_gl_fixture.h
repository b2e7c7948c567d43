#pragma once
// The grid's drawing tests: a headless window of the default size (opened once per suite), the
// game's main scene entered the way the home screen enters the grid mode, and frames drawn and
// read back as the game draws them.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/data/image.h"
#include "engine/gfx/color.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/window.h"
#include "engine/scene/random.h"
#include "engine/scene/world.h"
#include "grid/grid_mgr.h"
#include "grid/grid_scene.h"
#include "shell/game_mgr.h"
#include "shell/mode_registry.h"
#include "shell/scene_mgr.h"
#include "shell/scenes.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/headless_window.h"

class GridGlTest : public ShellTest {
public:
    static constexpr int kWidth = 540, kHeight = 1170;
    // The play area starts 364 of 2520 canvas units up: 169 pixels.
    static constexpr int kPlayBottom = 169;

    // Counted from the bottom-left, as the screen counts.
    static engine::Color32 At(const engine::Image& image, int x, int y) {
        const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(image.height - 1 - y) * image.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

protected:
    // `seed` seeds the engine's random generator before the scene is built.
    explicit GridGlTest(unsigned seed) : seed_(seed) {}

    static void SetUpTestSuite() { ASSERT_TRUE(OpenHeadlessWindow(kWidth, kHeight)); }
    static void TearDownTestSuite() { CloseHeadlessWindow(); }
    void SetUp() override {
        if (!engine::Window::IsOpen()) GTEST_SKIP() << "no window";
        ShellTest::SetUp();
        engine::Random::InitState(seed_);
    }
    void TearDown() override {
        ModeRegistry::Clear();
        ShellTest::TearDown();
    }

    // Loads the main scene, lets start-up complete (one second after the root is made) and enters
    // the grid mode as the home screen's button does. Null (with a failure) when that fails.
    static GridMgr* EnterGridMode() {
        RegisterShellContent();
        RegisterGridContent();
        engine::World::Get().LoadScene(kMainSceneName);
        Frames(95);
        GameMgr* root = GameMgr::instance;
        EXPECT_NE(root, nullptr);
        if (!root) return nullptr;
        EXPECT_TRUE(root->StartupCompleted());
        root->sceneMgr->LoadGameplayQuarn();
        EXPECT_TRUE(root->quarnObject->ActiveInHierarchy());
        EXPECT_NE(GridMgr::instance, nullptr);
        return GridMgr::instance;
    }

    // Draws the frame as the game does and reads it back.
    static engine::Image Draw() {
        engine::RenderSystem::Render();
        engine::Image image;
        EXPECT_TRUE(engine::RenderSystem::ReadPixels(image));
        engine::Window::Swap();
        return image;
    }

private:
    unsigned seed_;
};
