#pragma once
// Music and sound.

class GameMgr;

class AudioMgr {
public:
    explicit AudioMgr(GameMgr* gameMgr) : gameMgr(gameMgr) {}
    GameMgr* gameMgr;
    bool soundOn = true;
    bool musicOn = true;

    void SetSoundOn(bool on) { soundOn = on; }
    void SetMusicOn(bool on) { musicOn = on; }
};
