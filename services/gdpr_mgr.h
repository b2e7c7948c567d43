#pragma once
// The privacy-consent form.

class GameMgr;

class GDPRMgr {
public:
    explicit GDPRMgr(GameMgr* gameMgr) : gameMgr(gameMgr) {}
    GameMgr* gameMgr;
    bool isRequested = false;

    void RequestConsendForm();
    // Whether the form must still be shown before play (never, until consent is wired in).
    bool IsConsentRequired() const { return false; }
};
