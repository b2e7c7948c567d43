/*
 * Pairs a getter with a setter for each stored value and keeps the keys beside them as constants.
 * The object holds no values itself, so any instance sees what another has written. Its const
 * string members mean that it cannot be assigned to.
 */
#pragma once
// Typed access to every preference key of the game.

#include <string>

class GameMgr;

class PrefsMgr {
public:
    explicit PrefsMgr(GameMgr* gameMgr) : gameMgr(gameMgr) {}

    // These strings are the names the values are stored under. Changing one leaves the old value
    // behind under the old name, and the getter then acts as if nothing had been stored.
    const std::string PrefFirstPlay = "firstplay";
    const std::string PrefTutorial = "tutorial";
    const std::string PrefMusicVolume = "PrefMusicVolume";
    const std::string PrefSoundVolume = "PrefSoundVolume";
    const std::string PrefGraphicQuality = "GraphicQuality";
    const std::string PrefSoundOn = "SoundOn";
    const std::string PrefMusicOn = "MusicOn";
    const std::string PrefRateGame = "RateGame";
    const std::string PrefBrushSize = "BrushSize";
    const std::string PrefEraserSize = "EraserSize";
    const std::string PrefSlotSave = "Slot{0}";
    const std::string PrefAndroidConfig = "android_config";
    const std::string PrefIOSConfig = "ios_config";
    const std::string PrefDislikeGame = "dislikegame";
    const std::string PrefSessionPlay = "sessionplay";
    // Not owned, and may be null; it is used only to reach the audio manager.
    GameMgr* gameMgr;

    // True while "firstplay" is absent; setting it (to anything) stores 1.
    bool IsFirstPlay() const;
    void SetIsFirstPlay(bool value);
    bool IsTutorialDone() const;
    void SetIsTutorialDone(bool value);
    float MusicVolume() const;
    void SetMusicVolume(float value);
    float SoundVolume() const;
    void SetSoundVolume(float value);
    // 1 until a quality has been stored.
    int GraphicQuality() const;
    void SetGraphicQuality(int value);
    // On when the stored value is exactly 1. Setting stores 1 or 0 and applies it to the mixer.
    bool SoundOn() const;
    void SetSoundOn(bool value);
    bool MusicOn() const;
    // Stores and applies the music switch in the same way as SetSoundOn.
    void SetMusicOn(bool value);
    bool IsRateGame() const;
    void SetIsRateGame(bool value);
    int BrushSize() const;
    // Stored as given, without a range check, so limits are up to the caller. The same goes for
    // SetEraserSize.
    void SetBrushSize(int value);
    int EraserSize() const;
    void SetEraserSize(int value);
    std::string AndroidConfig() const;
    void SetAndroidConfig(const std::string& value);
    std::string IOSConfig() const;
    void SetIOSConfig(const std::string& value);
    int DislikeGame() const;
    void SetDislikeGame(int value);
    int SessionPlay() const;
    void SetSessionPlay(int value);

    // Replaces what the slot held before.
    void SaveToSlot(int slot, const std::string& xmldoc);
    std::string LoadSlot(int slot) const;
    // "Slot{0}" with the slot number.
    std::string SlotKey(int slot) const;
};
