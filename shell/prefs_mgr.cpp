/*
 * Reads and writes settings, progress marks and save slots straight through engine::Prefs and
 * keeps no copy of the values. First play, tutorial and rating are judged by whether their key
 * exists, not by its value; the other getters pass a default for a key that is absent. The sound
 * and music setters also hand the new state to the audio manager.
 */
#include "shell/prefs_mgr.h"

#include "engine/data/prefs.h"
#include "shell/audio_mgr.h"
#include "shell/game_mgr.h"

using engine::Prefs;

bool PrefsMgr::IsFirstPlay() const { return !Prefs::HasKey(PrefFirstPlay); }
void PrefsMgr::SetIsFirstPlay(bool) { Prefs::SetInt(PrefFirstPlay, 1); }

bool PrefsMgr::IsTutorialDone() const { return Prefs::HasKey(PrefTutorial); }
void PrefsMgr::SetIsTutorialDone(bool value) {
    // A one-way mark: false writes nothing and does not undo an earlier true, since the getter
    // looks only for the key.
    if (value) Prefs::SetInt(PrefTutorial, 1);
}

float PrefsMgr::MusicVolume() const { return Prefs::GetFloat(PrefMusicVolume, 0); }
void PrefsMgr::SetMusicVolume(float value) { Prefs::SetFloat(PrefMusicVolume, value); }
float PrefsMgr::SoundVolume() const { return Prefs::GetFloat(PrefSoundVolume, 0); }
void PrefsMgr::SetSoundVolume(float value) { Prefs::SetFloat(PrefSoundVolume, value); }
int PrefsMgr::GraphicQuality() const { return Prefs::GetInt(PrefGraphicQuality, 1); }
void PrefsMgr::SetGraphicQuality(int value) { Prefs::SetInt(PrefGraphicQuality, value); }

bool PrefsMgr::SoundOn() const { return Prefs::GetInt(PrefSoundOn, 1) == 1; }
void PrefsMgr::SetSoundOn(bool value) {
    Prefs::SetInt(PrefSoundOn, value ? 1 : 0);
    // The choice is stored first, so it is kept even when there is no root or audio manager to
    // apply it to yet.
    if (gameMgr && gameMgr->audioMgr) gameMgr->audioMgr->SetSoundOn(value);
}

bool PrefsMgr::MusicOn() const { return Prefs::GetInt(PrefMusicOn, 1) == 1; }
void PrefsMgr::SetMusicOn(bool value) {
    Prefs::SetInt(PrefMusicOn, value ? 1 : 0);
    if (gameMgr && gameMgr->audioMgr) gameMgr->audioMgr->SetMusicOn(value);
}

bool PrefsMgr::IsRateGame() const { return Prefs::HasKey(PrefRateGame); }
void PrefsMgr::SetIsRateGame(bool value) {
    // One-way like the tutorial mark: once rated, passing false leaves the key in place.
    if (value) Prefs::SetInt(PrefRateGame, 1);
}

int PrefsMgr::BrushSize() const { return Prefs::GetInt(PrefBrushSize, 3); }
void PrefsMgr::SetBrushSize(int value) { Prefs::SetInt(PrefBrushSize, value); }
int PrefsMgr::EraserSize() const { return Prefs::GetInt(PrefEraserSize, 5); }
void PrefsMgr::SetEraserSize(int value) { Prefs::SetInt(PrefEraserSize, value); }

std::string PrefsMgr::AndroidConfig() const { return Prefs::GetString(PrefAndroidConfig, ""); }
void PrefsMgr::SetAndroidConfig(const std::string& value) { Prefs::SetString(PrefAndroidConfig, value); }
std::string PrefsMgr::IOSConfig() const { return Prefs::GetString(PrefIOSConfig, ""); }
void PrefsMgr::SetIOSConfig(const std::string& value) { Prefs::SetString(PrefIOSConfig, value); }

int PrefsMgr::DislikeGame() const { return Prefs::GetInt(PrefDislikeGame, 0); }
void PrefsMgr::SetDislikeGame(int value) { Prefs::SetInt(PrefDislikeGame, value); }
int PrefsMgr::SessionPlay() const { return Prefs::GetInt(PrefSessionPlay, 0); }
void PrefsMgr::SetSessionPlay(int value) { Prefs::SetInt(PrefSessionPlay, value); }

// Slot 2 gives "Slot2". Saving and loading both build their key here, so a change of format would
// cut off the slots already stored.
std::string PrefsMgr::SlotKey(int slot) const { return "Slot" + std::to_string(slot); }
void PrefsMgr::SaveToSlot(int slot, const std::string& xmldoc) { Prefs::SetString(SlotKey(slot), xmldoc); }
// A slot that was never written reads as an empty string, which callers cannot tell from a stored
// empty document.
std::string PrefsMgr::LoadSlot(int slot) const { return Prefs::GetString(SlotKey(slot), ""); }
