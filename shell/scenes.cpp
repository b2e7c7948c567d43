#include "shell/scenes.h"

#include "engine/color.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/text.h"
#include "engine/gfx/texture.h"
#include "engine/node.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "shell/game_mgr.h"
#include "shell/loading_mgr.h"

using namespace engine;

namespace {

const Color kBackground = Color::FromHex("#14161c");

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
void MakeLoadingCover(Node* parent) {
    Node* cover = Node::Create("Cover", parent);
    auto* sprite = cover->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::FromTexture(Texture2D::White(), 1);
    sprite->color = kBackground;
    sprite->sortingOrder = 1000;
    cover->SetLocalScale({40, 40, 1});

    Node* title = Node::Create("Title", parent);
    title->SetLocalPosition({0, 1.0f, 0});
    auto* text = title->AddComponent<TextRenderer>();
    text->text = "Quarn";
    text->fontSize = 110;
    text->bold = true;
    text->sortingOrder = 1001;

    Node* hint = Node::Create("Hint", parent);
    hint->SetLocalPosition({0, -0.2f, 0});
    auto* small = hint->AddComponent<TextRenderer>();
    small->text = "Loading...";
    small->fontSize = 40;
    small->color = Color(1, 1, 1, 0.7f);
    small->sortingOrder = 1001;
}

void BuildLoadingScene() {
    MakeMainCamera();
    Node* canvas = Node::Create("CanvasLoadingScene");
    MakeLoadingCover(canvas);
    Node::Create("LoadingMgr")->AddComponent<LoadingMgr>();
}

void BuildMainScene() {
    Camera* camera = MakeMainCamera();
    for (const char* name : {"CanvasHome", "CanvasPopupHome", "CanvasGameplay", "CanvasPopupGameplay", "CanvasPopupGeneral"})
        Node::DontDestroyOnLoad(Node::Create(name));
    Node* loading = Node::Create("CanvasLoading");
    Node* firstLoading = Node::Create("firstLoading", loading);
    MakeLoadingCover(firstLoading);
    firstLoading->SetActive(false);

    Node* quarnObject = Node::Create("QuarnObject");
    quarnObject->SetActive(false);

    // The root is built inactive so that its fields are set before its creation hook runs.
    Node* root = Node::Create("GameMgr");
    root->SetActive(false);
    auto* gameMgr = root->AddComponent<GameMgr>();
    gameMgr->mainCamera = camera;
    gameMgr->quarnObject = quarnObject;
    root->SetActive(true);
}

}  // namespace

void RegisterShellContent() {
    Resources::RegisterTemplate("Manager/SpriteMgrPrefab", [](Node* root) { root->AddComponent<SpriteMgr>(); });
    World::Get().RegisterScene(kLoadingSceneName, BuildLoadingScene);
    World::Get().RegisterScene(kMainSceneName, BuildMainScene);
}
