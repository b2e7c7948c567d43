// UI drawing in a small offscreen window, read back: the look of a panel and a button, the
// pressed state, fills and masks.

#include <gtest/gtest.h>

#include "tests/support/headless_window.h"

#include <cstdlib>

#include "engine/gfx/camera.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/text.h"
#include "engine/data/image.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "tests/engine/ui/ui_test_fixture.h"

using namespace engine;

class UIDraw : public UITest {
protected:
    // 504 pixels high: 0.2 screen pixels per canvas unit; the canvas is 1080 units wide.
    static constexpr int kWidth = 216, kHeight = 504;

    static void SetUpTestSuite() { ASSERT_TRUE(OpenHeadlessWindow(kWidth, kHeight)); }
    static void TearDownTestSuite() { CloseHeadlessWindow(); }
    void SetUp() override {
        if (!Window::IsOpen()) GTEST_SKIP() << "no window";
        UITest::SetUp();
        Node* cam = Node::Create("Main Camera");
        cam->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->backgroundColor = kBackground;
    }

    static Image Draw() {
        RenderSystem::Render();
        Image image;
        EXPECT_TRUE(RenderSystem::ReadPixels(image));
        Window::Swap();
        return image;
    }
    // Counted from the bottom-left, as the screen counts.
    static Color32 At(const Image& image, int x, int y) {
        const uint8_t* p = &image.rgba[(static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    static bool Near(Color32 a, Color e, int tolerance = 4) {
        const Color32 b = e.ToColor32();
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    static std::string Show(Color32 c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }

    static constexpr Color kBackground{0.08f, 0.086f, 0.11f, 1};
};

TEST_F(UIDraw, PanelAndButtonInTheLookAndTheButtonDarkensAndShrinksWhilePressed) {
    Node* canvas = UIFactory::MakeCanvas("Canvas");
    UIFactory::MakePanel(canvas, "panel", {1000, 600});  // 200 x 120 pixels: x 8..208, y 192..312
    // 160 x 80 pixels: x 28..188, y 212..292; its face starts 14 units (2.8 pixels) above the bottom.
    Button* button = UIFactory::MakeButton(canvas, "bt_start", "Start", {800, 400}, UIFactory::ButtonStyle::Accent);
    Frame();

    const Color panel = Color::Lerp(kBackground, UIStyle::kPanel.WithAlpha(1), UIStyle::kPanel.a);
    Image normal = Draw();
    EXPECT_TRUE(Near(At(normal, 15, 300), panel)) << Show(At(normal, 15, 300));
    EXPECT_TRUE(Near(At(normal, 40, 270), UIStyle::kAccent)) << Show(At(normal, 40, 270));
    EXPECT_TRUE(Near(At(normal, 30, 255), UIStyle::kAccent)) << "2 pixels inside the left edge";
    EXPECT_TRUE(Near(At(normal, 3, 252), kBackground)) << "outside the panel";
    // The label is white text in the middle of the face.
    int white = 0;
    for (int x = 88; x < 128; ++x)
        for (int y = 245; y < 260; ++y) white += At(normal, x, y).r > 240 && At(normal, x, y).b > 240;
    EXPECT_GT(white, 10);

    Press({40, 270});
    ASSERT_EQ(button->CurrentState(), Selectable::State::Pressed);
    Image pressed = Draw();
    const Color darker = UIStyle::kAccent * button->pressedColor;
    EXPECT_TRUE(Near(At(pressed, 40, 270), darker)) << Show(At(pressed, 40, 270));
    EXPECT_TRUE(Near(At(pressed, 30, 255), panel)) << "at 96 % the edge moved in by 3 pixels";
    EXPECT_TRUE(Near(At(pressed, 15, 300), panel));

    Release();
    Image after = Draw();
    EXPECT_TRUE(Near(At(after, 40, 270), UIStyle::kAccent)) << Show(At(after, 40, 270));
}

TEST_F(UIDraw, FillsShowTheirShareAndMasksClip) {
    Node* canvas = UIFactory::MakeCanvas("Canvas");
    // Left: a radial fill of half, starting at the top, clockwise: the right half of its square.
    RectTransform* dial = MakeRect(canvas, "dial", {-270, 0}, {400, 400});  // x 14..94, y 212..292
    auto* image = dial->node->AddComponent<UIImage>();
    image->color = Color::Red();
    image->type = UIImage::Type::Filled;
    image->fillMethod = UIImage::FillMethod::Radial360;
    image->fillOrigin = UIImage::kRadialTop;
    image->SetFillAmount(0.5f);
    // Right: a 400 x 400 mask with a child twice as wide as it, so half the child shows.
    RectTransform* mask = MakeRect(canvas, "mask", {270, 0}, {400, 400});  // x 122..202
    mask->node->AddComponent<RectMask>();
    RectTransform* wide = MakeRect(mask->node, "wide", {200, 0}, {800, 400});
    wide->node->AddComponent<UIImage>()->color = Color::Green();
    Frame();

    Image frame = Draw();
    EXPECT_TRUE(Near(At(frame, 80, 240), Color::Red()));
    EXPECT_TRUE(Near(At(frame, 25, 240), kBackground)) << Show(At(frame, 25, 240));
    EXPECT_TRUE(Near(At(frame, 190, 240), Color::Green()));
    EXPECT_TRUE(Near(At(frame, 210, 240), kBackground)) << "clipped at the mask's edge";

    image->fillClockwise = false;  // the left half now
    image->SetFillAmount(0.25f);   // and only its upper quarter
    frame = Draw();
    EXPECT_TRUE(Near(At(frame, 25, 280), Color::Red()));
    EXPECT_TRUE(Near(At(frame, 25, 220), kBackground));
    EXPECT_TRUE(Near(At(frame, 80, 280), kBackground));
}
