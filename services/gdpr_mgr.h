#pragma once
// The privacy-consent form.

class GameMgr;

class GDPRMgr {
public:
    explicit GDPRMgr(GameMgr* gameMgr) : gameMgr(gameMgr) {}
    GameMgr* gameMgr;
    bool isRequested = false;

    void RequestConsendForm();
    // Shows the cached form while consent is still required (nothing is cached until the
    // consent service is wired in).
    void ShowConsendForm() {}
    // Whether the form must still be shown before play (never, until consent is wired in).
    bool IsConsentRequired() const { return false; }
};
