#pragma once
// XML text of plain records, for developer code. No game code serializes records as XML.

class GameMgr;

class XMLMgr {
public:
    explicit XMLMgr(GameMgr* gameMgr) : gameMgr(gameMgr) {}
    GameMgr* gameMgr;
};
