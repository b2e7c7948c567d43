/*
 * Registers a builder for the opening scene with the world. When run, the builder makes a still
 * camera, a tile whose texture is painted in code, a title and a start button under its own
 * canvas. No pointers or state are kept here between calls, and the button's listener captures
 * nothing and only writes a log line.
 */
#include "app/boot_scene.h"

#include "engine/gfx/color.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/text.h"
#include "engine/gfx/texture.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_text.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// A small sand-coloured tile with a lighter grain, drawn in code.
std::shared_ptr<Sprite> MakeTile() {
    constexpr int kSize = 16;
    auto tex = std::make_shared<Texture2D>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The test holds when x and y are equal modulo 5, so the grain forms diagonal lines
            // five pixels apart: (1, 1) gives 20 and (6, 1) gives 55, while (2, 1) gives 27 and
            // stays plain.
            bool grain = ((x * 7 + y * 13) % 5) == 0;
            tex->SetPixel(x, y, grain ? Color32{232, 207, 138, 255} : Color32{217, 184, 106, 255});
        }
    tex->Apply();
    return Sprite::FromTexture(tex, kSize / 2.0f);
}

void BuildBootScene() {
    Node* cameraNode = Node::Create("Main Camera");
    cameraNode->tag = "MainCamera";
    cameraNode->SetPosition({0, 0, -10});
    auto* camera = cameraNode->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
    camera->backgroundColor = Color::FromHex("#14161c");

    Node* tile = Node::Create("Tile");
    tile->SetPosition({0, 0.5f, 0});
    tile->AddComponent<SpriteRenderer>()->sprite = MakeTile();

    Node* title = Node::Create("Title");
    title->SetPosition({0, 2.5f, 0});
    auto* text = title->AddComponent<TextRenderer>();
    text->text = "Quarn";
    text->fontSize = 96;
    text->bold = true;
    text->pixelsPerUnit = 100;

    // A start button centred in the lower third of the screen.
    Node* canvas = UIFactory::MakeCanvas("CanvasBoot");
    Button* start = UIFactory::MakeButton(canvas, "bt_start", "Start", {560, 180}, UIFactory::ButtonStyle::Accent);
    // Both anchors are the same point, and 1/6 is the middle of the range from 0 to 1/3.
    start->GetRectTransform()->SetAnchors({0.5f, 1.0f / 6.0f}, {0.5f, 1.0f / 6.0f});
    if (UIText* label = UIFactory::LabelOf(start)) label->fontSize = UIStyle::kTitleSize;
    start->onClick.AddListener([] { Log::Info("Start pressed"); });
}

}  // namespace

void RegisterBootContent() { World::Get().RegisterScene(kBootSceneName, BuildBootScene); }
