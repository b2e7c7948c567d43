/*
 * Shows the consent popup from a pooled template and hands the player's choice to the callback
 * given to Present. Either button leads to Answer, which closes the popup and then reports. While
 * the popup is active it holds the shared gameplay lock, and deactivation releases the lock and
 * drops the callback.
 */
#include "shell/popup_consent.h"

#include <utility>

#include "engine/data/resources.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"
#include "shell/game_mgr.h"
#include "shell/general_variables.h"
#include "shell/popup_mgr.h"
#include "shell/simple_pool.h"

using engine::Node;

bool PopupConsent::Present(std::function<void(bool accepted)> answered) {
    GameMgr* root = GameMgr::instance;
    Node* canvas = root && root->popupMgr ? root->popupMgr->trCanvasPopupGeneral : nullptr;
    engine::Prefab* prefab = engine::Resources::Load(kTemplatePath);
    // Checked before anything is spawned, so this failure leaves no popup behind and the callback
    // is never called.
    if (!canvas || !prefab) {
        engine::Log::Error("PopupConsent: no root, canvas or template to show the consent form with");
        return false;
    }
    Node* instance = SimplePool::Spawn(prefab, glm::vec3(0), glm::quat(1, 0, 0, 0));
    auto* popup = instance ? instance->GetComponent<PopupConsent>() : nullptr;
    if (!popup) return false;
    instance->SetParent(canvas, false);
    // Last among its siblings, the popup is drawn over the canvas's other children.
    instance->SetAsLastSibling();
    instance->SetLocalScale(glm::vec3(1));
    if (engine::RectTransform* rect = engine::RectTransform::Of(instance)) rect->Stretch();
    popup->answered = std::move(answered);
    return true;
}

void PopupConsent::SetUIEvents() {
    BaseUI::SetUIEvents();
    Bind("bt_accept", [this] { Answer(true); });
    Bind("bt_decline", [this] { Answer(false); });
}

namespace {
void LockGameplay(bool locked) {
    if (GameMgr* root = GameMgr::instance; root && root->generalVariables) root->generalVariables->isLockGameplay = locked;
}
}  // namespace

void PopupConsent::OnActivate() { LockGameplay(true); }

// A mode that opens under the popup unlocks play as it starts: the lock is taken again every frame.
void PopupConsent::OnUpdate() { LockGameplay(true); }

// Closing by any route releases the lock; without an answer the callback is dropped uncalled.
void PopupConsent::OnDeactivate() {
    LockGameplay(false);
    answered = nullptr;
}

void PopupConsent::Answer(bool accepted) {
    // The answer may show something else; it runs from its own copy after the popup has gone.
    std::function<void(bool)> callback = std::move(answered);
    // Despawning comes after the move above because OnDeactivate clears the member, and before the
    // call so that play is already unlocked when the callback runs.
    SimplePool::Despawn(node);
    if (callback) callback(accepted);
}
