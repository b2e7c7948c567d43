#pragma once
// The game's sound content, made in code: the mixer "MainMixed" (groups "Music" and "Sound",
// exposed as "MusicVolume" and "SoundVolume") and the sound templates the game plays by path.

inline constexpr const char* kMixerName = "MainMixed";
inline constexpr const char* kMusicGroup = "Music";
inline constexpr const char* kSoundGroup = "Sound";
inline constexpr const char* kSoundClick = "Sounds/click";
inline constexpr const char* kSoundExplosion = "Sounds/explosion";

// Registers the mixer (afresh, at its authored levels of 0 dB) and the templates. Each clip is
// synthesised the first time its template is built.
void RegisterAudioContent();
