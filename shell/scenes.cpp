#include "shell/scenes.h"

#include <utility>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/text.h"
#include "engine/gfx/texture.h"
#include "engine/scene/node.h"
#include "engine/data/resources.h"
#include "engine/scene/world.h"
#include "services/consent_service.h"
#include "shell/audio_assets.h"
#include "shell/game_mgr.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_style.h"
#include "engine/ui/ui_text.h"
#include "engine/data/sprite_assets.h"
#include "shell/art/shell_sprites.h"
#include "shell/font_mgr.h"
#include "shell/game_data_mgr.h"
#include "shell/loading_mgr.h"
#include "shell/material_mgr.h"
#include "shell/popup_consent.h"
#include "shell/screen_templates.h"
#include "shell/sprite_mgr.h"

using namespace engine;

namespace {

const Color kBackground = Color::FromHex("#14161c");

std::vector<std::function<void()>>& MainSceneBuilders() {
    static std::vector<std::function<void()>> builders;
    return builders;
}

Camera* MakeMainCamera() {
    Node* n = Node::Create("Main Camera");
    n->tag = "MainCamera";
    n->SetPosition({0, 0, -10});
    auto* camera = n->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
    camera->backgroundColor = kBackground;
    return camera;
}

// The start-up overlay: a dark screen with the game's name, over everything until start-up ends.
Node* MakeLoadingCover(Node* canvas, const char* name) {
    Node* cover = UIFactory::MakeRect(canvas, name, {1080, 2520})->node;
    RectTransform::Of(cover)->Stretch();
    UIImage* back = UIFactory::MakePanel(cover, "background", {1080, 2520}, kBackground, kBackground, 0);
    RectTransform::Of(back->node)->Stretch();
    UIText* title = UIFactory::MakeText(cover, "txt_title", "Quarn", {1000, 220}, 150, true);
    RectTransform::Of(title->node)->SetAnchoredPosition({0, 120});
    UIText* hint = UIFactory::MakeText(cover, "txt_loading", "Loading...", {800, 90}, UIStyle::kLabelSize);
    hint->color = Color(1, 1, 1, 0.7f);
    RectTransform::Of(hint->node)->SetAnchoredPosition({0, -60});
    return cover;
}

void BuildLoadingScene() {
    MakeMainCamera();
    MakeLoadingCover(UIFactory::MakeCanvas("CanvasLoadingScene", 10), "cover");
    Node::Create("LoadingMgr")->AddComponent<LoadingMgr>();
}

void BuildMainScene() {
    Camera* camera = MakeMainCamera();
    // The five canvases in drawing order, then the start-up overlay above them all.
    int order = 0;
    for (const char* name : {"CanvasHome", "CanvasPopupHome", "CanvasGameplay", "CanvasPopupGameplay", "CanvasPopupGeneral"})
        Node::DontDestroyOnLoad(UIFactory::MakeCanvas(name, order++));
    Node* loading = UIFactory::MakeCanvas("CanvasLoading", 10);
    MakeLoadingCover(loading, "firstLoading")->SetActive(false);

    // The holders of the score fonts and of the materials, kept across scene loads.
    auto* fonts = Node::Create("FontMgr")->AddComponent<FontMgr>();
    fonts->FontScoreColor = {{true, UIStyle::kTitleSize}, {true, UIStyle::kLabelSize}, {true, UIStyle::kSmallSize}};
    Node::Create("MaterialMgr")->AddComponent<MaterialMgr>();

    Node* quarnObject = Node::Create("QuarnObject");
    quarnObject->SetActive(false);

    for (auto& build : MainSceneBuilders()) build();

    // The root is built inactive so that its fields are set before its creation hook runs.
    Node* root = Node::Create("GameMgr");
    root->SetActive(false);
    auto* gameMgr = root->AddComponent<GameMgr>();
    gameMgr->mainCamera = camera;
    gameMgr->quarnObject = quarnObject;
    root->SetActive(true);
}

}  // namespace

void AddMainSceneBuilder(std::function<void()> build) {
    if (build) MainSceneBuilders().push_back(std::move(build));
}

void RegisterShellContent() {
    RegisterAudioContent();
    RegisterScreenTemplates();
    // The consent service asks through the game's own popup.
    ConsentService::SetFormPresenter(PopupConsent::Present);
    ShellSprites::Register();
    SpriteMgr::RegisterTemplate();
    // The tables' rows name their pictures by path; they are loaded with the tables, while the root
    // is built.
    GameDataMgr::SetSpriteLoader([](const std::string& path) { return SpriteAssets::Load(path); });
    World::Get().RegisterScene(kLoadingSceneName, BuildLoadingScene);
    World::Get().RegisterScene(kMainSceneName, BuildMainScene);
}
