/*
 * Puts a line in a toast and returns its node to SimplePool; the showing count rises even without
 * a text node.
 */
#include "shell/popup_text.h"

#include "engine/ui/ui_text.h"
#include "shell/simple_pool.h"

void PopupText::GetAllComponents() {
    BaseUI::GetAllComponents();
    txt_content = FindText("txt_content");
}

void PopupText::SetContent(const std::string& _content) {
    ++showing;
    if (txt_content) txt_content->text = _content;
}

void PopupText::Despawn() { SimplePool::Despawn(node); }
