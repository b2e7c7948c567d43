#pragma once
// Music and sound. One mixer with a music group and a sound group, driven in decibels, and a
// registry of sound objects: a template per resource path whose source plays a clip. A sound is
// addressed by its path; the first play of a path builds its object, which then lives for the run.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/node.h"

namespace engine {
class AudioMixer;
class AudioSource;
class Prefab;
}  // namespace engine

class GameMgr;

class AudioMgr {
public:
    explicit AudioMgr(GameMgr* gameMgr);
    ~AudioMgr();

    GameMgr* gameMgr;
    std::map<std::string, engine::CompRef<engine::AudioSource>> dictAudiosource;
    std::vector<std::string> pathsAudiosource;
    // Empty when the asset is absent.
    std::shared_ptr<engine::AudioMixer> mainMixed;
    const std::string IDMixer_music = "MusicVolume";
    const std::string IDMixer_sound = "SoundVolume";
    std::vector<std::string> musicHomes;
    std::vector<std::string> musicGameplays;
    std::function<void()> callbackLoadAsyncDone;
    int _maxojectloadasync = 0;

    void Init();

    // With ignoreDuplicate the path's one object (re)starts from the beginning, so the same
    // sound never plays twice at once; without it a pooled copy plays and is retired after the
    // clip's length of real time, and copies may overlap.
    void PlaySound(const std::string& soundName, bool ignoreDuplicate);
    // Plays the path's object and stops it `timePlay` seconds of real time later.
    void PlaySoundLoop(const std::string& soundName, float timePlay);
    void StopSound(const std::string& soundName);
    // The registered source of a path; nullptr (with a logged error) when it is not registered.
    engine::AudioSource* GetAudioSource(const std::string& soundName);

    void PlayRandomMusicHome();
    void PlayRandomMusicGameplay();
    void StopAllMusicHome();
    void StopAllMuiscGameplay();

    // Switches: the group at 0 dB when on, at VOLUME_OFF when off.
    void SetMusicOn(bool value);
    void SetSoundOn(bool value);
    // Levels in decibels; at or below the group's minimum the group is off.
    void SetMusicVolume(float value);
    void SetSoundVolume(float value);
    // The stored music and sound switches, applied to the mixer (at start-up).
    void ApplyStoredSwitches();

    // Preloaders: build every path of pathsAudiosource, then call back.
    void LoadAudioSync(std::function<void()> callbackLoadDone);
    void LoadAudioAsync(std::function<void()> callbackLoadDone);
    int MaxObjectLoadAsync() const { return _maxojectloadasync; }
    // Reaching 0 calls the preloader's callback.
    void SetMaxObjectLoadAsync(int value);

    bool IsRegistered(const std::string& soundName) const;

private:
    struct Registered {
        engine::NodeRef object;
        const engine::Prefab* prefab = nullptr;
    };
    // The path's registered source, registering it first when needed; nullptr when it cannot be.
    engine::AudioSource* Register(const std::string& soundName);
    engine::AudioSource* RegisterInstance(const std::string& soundName, const engine::Prefab* prefab);
    GameMgr* Root() const;
    void SetLevel(const std::string& parameter, float decibels);

    std::map<std::string, Registered> registered;
    // Paths already reported missing (each is reported once).
    std::set<std::string> missing;
};
