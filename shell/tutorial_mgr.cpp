/*
 * Decides at construction whether the classic tutorial applies, and creates the tutorial objects
 * on demand.
 */
#include "shell/tutorial_mgr.h"

#include "engine/data/prefs.h"
#include "engine/data/resources.h"

TutorialMgr::TutorialMgr(GameMgr* gameMgr) : gameMgr(gameMgr) {
    // Either key alone, whatever its value, turns the tutorial off.
    isRunTutClassic = !engine::Prefs::HasKey("firstplay") && !engine::Prefs::HasKey("tutorial");
}

void TutorialMgr::NextStep() {
    // The null checks keep repeated calls from making a second copy.
    if (!tutGobj) tutGobj = engine::Resources::Instantiate(engine::Resources::Load("Others/TutPrefab"));
    if (!handTutGobj) {
        handTutGobj = engine::Resources::Instantiate(engine::Resources::Load("Others/HandTutSteps"), glm::vec3(0),
                                                     glm::quat(1, 0, 0, 0));
        DisableHand();
    }
}

void TutorialMgr::DisableHand() {
    if (!handTutGobj) return;
    // Only the direct children are switched off; the hand's root keeps its own state.
    for (int i = 0; i < handTutGobj->ChildCount(); ++i) handTutGobj->GetChild(i)->SetActive(false);
}
