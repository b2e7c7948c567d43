/*
 * Looks up the toast's line and animator by name and type, restarts the fade for each new text,
 * and leaves switching off to ToastUIAnimatorEvent. A missing line or animator is skipped.
 */
#include "shell/popup_toast_element.h"

#include "engine/anim/animator.h"
#include "engine/scene/node.h"
#include "engine/ui/ui_text.h"
#include "shell/toast_ui_animator_event.h"

void PopupToastElement::GetAllComponents() {
    BaseUI::GetAllComponents();
    textContent = FindText("txt_content");
    m_animator = node->GetComponent<engine::Animator>();
}

void PopupToastElement::SetContent(const std::string& _content) {
    if (m_animator) m_animator->Play(kShowState, 0, true);
    if (textContent) textContent->text = _content;
}

void PopupToastElement::AutoDisable() { ToastUIAnimatorEvent::Disable(node); }
