#include "shell/mode_toolbar.h"

#include "shell/game_events.h"
#include "shell/game_mgr.h"
#include "shell/popup_mgr.h"

void ModeToolbar::OnActivate() { AlignFooterWithBanner(); }

void ModeToolbar::SetUIEvents() {
    BaseUI::SetUIEvents();
    const GameMode m = mode;
    Bind("bt_pause", [m] {
        GameMgr* root = GameMgr::instance;
        if (!root) return;
        // The city pauses through the popup alone; the others raise the pause event first. The
        // falling-sand popup sits on the gameplay popup canvas, the others on the general one.
        if (m != GameMode::CityDestroy) root->gameEvents->onPauseGame.Raise();
        root->popupMgr->ShowPopup(PopupName::PopupPause,
                                  m == GameMode::Quarn ? CanvasType::CanvasPopupGameplay : CanvasType::CanvasPopupGeneral);
    });
}
