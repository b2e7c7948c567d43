#pragma once
// Plays a clip on one channel of the device, into a group of a mixer. Its level is
// volume x the group's gain. A source stops when its node is deactivated or destroyed.
// Without an open device every call is accepted and nothing plays.

#include <memory>
#include <string>

#include "engine/scene/component.h"

namespace engine {

class AudioClip;
class AudioMixer;

class AudioSource : public Behaviour {
public:
    ~AudioSource() override;

    std::shared_ptr<AudioClip> Clip() const { return clip; }
    // A new clip stops what is playing.
    void SetClip(std::shared_ptr<AudioClip> value);
    // The group the source plays into; no mixer plays at the source's own volume.
    void SetOutput(std::shared_ptr<AudioMixer> mixer, std::string group);
    AudioMixer* Mixer() const { return mixer.get(); }
    const std::string& Group() const { return group; }

    bool loop = false;
    float Volume() const { return volume; }
    // In [0, 1]; applied at once to a playing sound.
    void SetVolume(float value);

    // Starts the clip from its beginning; a sound already playing restarts. Ignored (with a
    // warning) when the node is not active.
    void Play();
    void Stop();
    bool IsPlaying();
    // The device channel in use, or -1.
    int Channel() const { return channel; }

    // Pushes volume x group gain to the channel (the mixer calls this when a group changes).
    void ApplyVolume();
    // The channel's sound ended: give the channel back (the channel table calls this).
    void OnChannelFinished();

    void OnDeactivate() override;
    void OnDetach() override;

private:
    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<AudioMixer> mixer;
    std::string group;
    float volume = 1.0f;
    int channel = -1;
};

}  // namespace engine
