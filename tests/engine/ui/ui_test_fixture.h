#pragma once
// A clean world with a screen of a chosen size and no window, and a pointer to drive the UI
// frame by frame.

#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/window.h"
#include "engine/scene/input.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_sprites.h"
#include "tests/engine/world_fixture.h"

class UITest : public WorldTest {
protected:
    // 1080 x 2520: one canvas unit is one screen pixel.
    void SetUp() override {
        WorldTest::SetUp();
        engine::Screen::SetSizeForTests(1080, 2520);
        engine::Input::Reset();
        engine::UI::ResetPointers();
    }
    void TearDown() override {
        WorldTest::TearDown();
        engine::Input::Reset();
        engine::Screen::SetSizeForTests(0, 0);
        engine::UISprites::Clear();
    }

    static engine::Node* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
        engine::Node* n = engine::Node::Create(name);
        n->AddComponent<engine::Canvas>()->sortOrder = sortOrder;
        return n;
    }
    // A rectangle of `size` with its centre at `centre` (canvas units from the parent's centre).
    static engine::RectTransform* MakeRect(engine::Node* parent, const std::string& name, glm::vec2 centre,
                                           glm::vec2 size) {
        auto* rt = engine::RectTransform::Require(engine::Node::Create(name, parent));
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(centre);
        return rt;
    }

    // One frame each: the pointer goes down, moves, comes up.
    static void Press(glm::vec2 at) {
        engine::Input::BeginFrame();
        engine::Input::PointerDown(at);
        Frame();
    }
    static void MoveTo(glm::vec2 at) {
        engine::Input::BeginFrame();
        engine::Input::PointerMove(at);
        Frame();
    }
    static void Release() {
        engine::Input::BeginFrame();
        engine::Input::PointerUp();
        Frame();
    }
    static void Click(glm::vec2 at) {
        Press(at);
        Release();
    }
};
