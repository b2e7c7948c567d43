/*
 * Keeps one long-lived sound object per path and drives playback, music choice and mixer levels.
 * Plays go through Register, which returns the known source, rebuilds one whose object is gone, or
 * instantiates the template. dictAudiosource holds the source and registered holds the prefab that
 * overlapping copies are spawned from, so the two maps must change together. Delayed work is
 * scheduled on the GameMgr found by Root and captures references that may have gone empty by the
 * time it runs. Asynchronous preloading counts its requests down to 0 to call back.
 */
#include "shell/audio_mgr.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/log.h"
#include "engine/scene/random.h"
#include "engine/data/resources.h"
#include "shell/game_config.h"
#include "shell/game_mgr.h"
#include "shell/prefs_mgr.h"
#include "shell/simple_pool.h"

using engine::AudioSource;
using engine::Log;
using engine::Node;

AudioMgr::AudioMgr(GameMgr* gameMgr) : gameMgr(gameMgr) {
    // A missing mixer is logged by the load; the levels are then left alone.
    mainMixed = engine::AudioMixer::Load("MainMixed");
    Init();
}

AudioMgr::~AudioMgr() = default;

void AudioMgr::Init() {
    pathsAudiosource.clear();
    dictAudiosource.clear();
    registered.clear();
    musicHomes.push_back(AudioConfig::Music_bghome);
    musicGameplays.push_back(AudioConfig::Music_bggameplay);
}

// Falls back to the global instance when none was given. Either may be null, so callers test the
// result.
GameMgr* AudioMgr::Root() const { return gameMgr ? gameMgr : GameMgr::instance; }

// An entry alone is not enough: its reference must also test true.
bool AudioMgr::IsRegistered(const std::string& soundName) const {
    auto it = dictAudiosource.find(soundName);
    return it != dictAudiosource.end() && it->second;
}

AudioSource* AudioMgr::RegisterInstance(const std::string& soundName, const engine::Prefab* prefab) {
    Node* object = engine::Resources::Instantiate(prefab);
    if (!object) return nullptr;
    Node::DontDestroyOnLoad(object);
    // The object stays off until a play switches it on.
    object->SetActive(false);
    // The object has just been switched off, so the search must include inactive nodes.
    auto* source = object->GetComponentInChildren<AudioSource>(true);
    if (!source) {
        // insert().second is true only for a path not yet in the set, which keeps repeated plays
        // from logging again.
        if (missing.insert(soundName).second) Log::Error("AudioMgr: the template " + Log::Escape(soundName) + " has no sound");
        Node::Destroy(object);
        return nullptr;
    }
    dictAudiosource[soundName] = source;
    // The prefab is kept so that PlaySound can spawn copies without another lookup.
    registered[soundName] = Registered{object->Ref(), prefab};
    return source;
}

AudioSource* AudioMgr::Register(const std::string& soundName) {
    auto it = dictAudiosource.find(soundName);
    if (it != dictAudiosource.end()) {
        if (AudioSource* source = it->second.Get()) return source;
        // Its object was destroyed from outside (only a reset of the world does that): build again.
        dictAudiosource.erase(it);
        // Erased with the entry above, or a stale record would remain if the rebuild below fails.
        registered.erase(soundName);
    }
    if (!engine::Resources::HasTemplate(soundName)) {
        if (missing.insert(soundName).second) Log::Error("AudioMgr: no sound template at " + Log::Escape(soundName));
        return nullptr;
    }
    return RegisterInstance(soundName, engine::Resources::Load(soundName));
}

// Both modes register first: one needs the source itself, the other the prefab recorded with it.
void AudioMgr::PlaySound(const std::string& soundName, bool ignoreDuplicate) {
    AudioSource* source = Register(soundName);
    if (!source) return;
    if (ignoreDuplicate) {
        // Registered objects start inactive, so activation has to come before Play.
        source->node->SetActive(true);
        source->Play();
        return;
    }
    // Register succeeded, so the path has a record here and operator[] does not add a blank one.
    const engine::Prefab* prefab = registered[soundName].prefab;
    // glm::quat takes w first, so this is the identity rotation.
    Node* copy = SimplePool::Spawn(prefab, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (!copy) return;
    auto* copySource = copy->GetComponentInChildren<AudioSource>();
    if (copySource) copySource->Play();
    // A copy without a source or clip gets length 0 and is still handed back to the pool.
    const float length = copySource && copySource->Clip() ? copySource->Clip()->Length() : 0.0f;
    GameMgr* root = Root();
    if (!root) {
        // Nothing can time the retirement: retire the copy at once rather than keep it forever.
        SimplePool::Despawn(copy);
        return;
    }
    // Captures a reference rather than the pointer, since the copy may be destroyed before the
    // delay ends.
    root->DelayAction(length, [ref = copy->Ref()] {
        if (Node* n = Node::Resolve(ref)) SimplePool::Despawn(n);
    });
}

void AudioMgr::PlaySoundLoop(const std::string& soundName, float timePlay) {
    AudioSource* source = Register(soundName);
    if (!source) return;
    source->node->SetActive(true);
    source->Play();
    // Without a GameMgr no stop is scheduled.
    if (GameMgr* root = Root())
        root->DelayAction(timePlay, [ref = engine::CompRef<AudioSource>(source)] {
            if (AudioSource* s = ref.Get()) s->Stop();
        });
}

// Looks the path up without registering it, so stopping never builds an object. Pooled copies are
// not in the map and play on.
void AudioMgr::StopSound(const std::string& soundName) {
    auto it = dictAudiosource.find(soundName);
    if (it == dictAudiosource.end()) return;
    if (AudioSource* source = it->second.Get()) source->Stop();
}

AudioSource* AudioMgr::GetAudioSource(const std::string& soundName) {
    auto it = dictAudiosource.find(soundName);
    AudioSource* source = it == dictAudiosource.end() ? nullptr : it->second.Get();
    if (!source) Log::Error("AudioMgr: no sound registered at " + Log::Escape(soundName));
    return source;
}

void AudioMgr::PlayRandomMusicHome() {
    if (musicHomes.empty()) return;
    // The index must stay below size(), so this counts on Range leaving out its upper bound. With
    // one path the pick is 0.
    PlaySound(musicHomes[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(musicHomes.size())))], true);
}

void AudioMgr::PlayRandomMusicGameplay() {
    if (musicGameplays.empty()) return;
    PlaySound(musicGameplays[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(musicGameplays.size())))],
              true);
}

void AudioMgr::StopAllMusicHome() {
    // The random pick is not remembered, so every candidate is stopped.
    for (auto& path : musicHomes) StopSound(path);
}

void AudioMgr::StopAllMuiscGameplay() {
    for (auto& path : musicGameplays) StopSound(path);
}

void AudioMgr::SetLevel(const std::string& parameter, float decibels) {
    if (!mainMixed) return;
    if (!mainMixed->SetFloat(parameter, decibels))
        Log::Error("AudioMgr: the mixer has no parameter " + Log::Escape(parameter));
}

void AudioMgr::SetMusicOn(bool value) { SetLevel(IDMixer_music, value ? 0.0f : AudioConfig::VOLUME_OFF); }
void AudioMgr::SetSoundOn(bool value) { SetLevel(IDMixer_sound, value ? 0.0f : AudioConfig::VOLUME_OFF); }

void AudioMgr::SetMusicVolume(float value) {
    SetLevel(IDMixer_music, value <= AudioConfig::MIN_MUSIC_VOLUME ? AudioConfig::VOLUME_OFF : value);
}

void AudioMgr::SetSoundVolume(float value) {
    SetLevel(IDMixer_sound, value <= AudioConfig::MIN_SFX_VOLUME ? AudioConfig::VOLUME_OFF : value);
}

void AudioMgr::ApplyStoredSwitches() {
    GameMgr* root = Root();
    if (!root || !root->prefsMgr) return;
    SetMusicOn(root->prefsMgr->MusicOn());
    SetSoundOn(root->prefsMgr->SoundOn());
}

void AudioMgr::LoadAudioSync(std::function<void()> callbackLoadDone) {
    // A path that cannot be registered does not hold back the callback.
    for (auto& path : pathsAudiosource) Register(path);
    if (callbackLoadDone) callbackLoadDone();
}

void AudioMgr::LoadAudioAsync(std::function<void()> callbackLoadDone) {
    // Stored before any count is set, because setting the count to 0 is what calls it.
    callbackLoadAsyncDone = std::move(callbackLoadDone);
    GameMgr* root = Root();
    // Works on a copy, so the count and the loop stay in step even if the public list changes
    // meanwhile.
    const std::vector<std::string> paths = pathsAudiosource;
    if (!root) {
        for (auto& path : paths) Register(path);
        SetMaxObjectLoadAsync(0);
        return;
    }
    // Set before the first request, as a request that finished at once would already lower it.
    // Three paths count 3, 2, 1, 0; an empty list sets 0 and calls back here.
    SetMaxObjectLoadAsync(static_cast<int>(paths.size()));
    for (auto& path : paths)
        root->LoadObjectAsync(path, [this, path](engine::ResourceRequest& request) {
            // A play may have registered the path while the load was under way; building again
            // would leave a second object.
            if (!IsRegistered(path)) {
                if (request.asset) RegisterInstance(path, request.asset);
                else if (missing.insert(path).second) Log::Error("AudioMgr: no sound template at " + Log::Escape(path));
            }
            // Counted on failure too, otherwise one missing template would keep the count from
            // reaching 0.
            SetMaxObjectLoadAsync(MaxObjectLoadAsync() - 1);
        });
}

void AudioMgr::SetMaxObjectLoadAsync(int value) {
    _maxojectloadasync = value;
    // The callback is not cleared, so setting 0 again calls it again.
    if (value == 0 && callbackLoadAsyncDone) callbackLoadAsyncDone();
}
