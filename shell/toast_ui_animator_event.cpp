/*
 * Switches a toast off, either on its animation's message or through a direct call to Disable.
 */
#include "shell/toast_ui_animator_event.h"

#include "engine/scene/node.h"
#include "shell/simple_pool.h"

void ToastUIAnimatorEvent::Disable(engine::Node* toast) {
    if (!toast) return;
    // Despawn would destroy a toast that has no PoolMember.
    if (toast->GetComponent<SimplePool::PoolMember>())
        SimplePool::Despawn(toast);
    else
        toast->SetActive(false);
}

void ToastUIAnimatorEvent::AutoDisable() { Disable(node); }

void ToastUIAnimatorEvent::OnMessage(std::string_view operation) {
    if (operation == kAutoDisable) AutoDisable();
}
