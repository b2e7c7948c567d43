#pragma once
// A mixer: named groups that sources play into, each with a volume in decibels exposed under a
// parameter name ("MusicVolume"). A change reaches every channel of the group at once, playing
// or not yet started. Mixers are assets: registered under a name and loaded by it.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioMixer {
public:
    // At or below this a group is silent.
    static constexpr float kSilentDecibels = -80.0f;
    // 10^(dB/20), 0 at or below kSilentDecibels (and for non-numbers).
    static float DecibelsToGain(float decibels);

    explicit AudioMixer(std::string name);
    const std::string& Name() const { return name; }

    // Adds a group whose volume is exposed as `volumeParameter` (starting at `decibels`).
    void AddGroup(const std::string& group, const std::string& volumeParameter, float decibels = 0.0f);
    bool HasGroup(const std::string& group) const;
    // False (and nothing changes) when no group exposes `parameter`.
    bool SetFloat(const std::string& parameter, float decibels);
    bool GetFloat(const std::string& parameter, float& decibels) const;
    // The linear gain of a group; 1 for a group the mixer does not have.
    float GroupGain(const std::string& group) const;

    // ---- the assets
    static void Register(std::shared_ptr<AudioMixer> mixer);
    // The mixer registered under `name`, or nullptr with one logged miss.
    static std::shared_ptr<AudioMixer> Load(const std::string& name);
    static bool Has(const std::string& name);
    // Forgets every mixer (tests).
    static void ClearRegistry();

private:
    struct Group {
        std::string name;
        std::string parameter;
        float decibels = 0.0f;
    };
    std::string name;
    std::vector<Group> groups;
};

}  // namespace engine
