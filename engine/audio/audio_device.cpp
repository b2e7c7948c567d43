/*
 * Opens and closes SDL audio and the mixer, and remembers whether a device is open and whether it
 * is the dummy. Open tries the chosen driver first and, if that fails, forces the dummy one and
 * tries again. Open on an open device and Close on a closed one return at once.
 */
#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <string>

#include "engine/scene/log.h"

namespace engine {

namespace {
bool gOpen = false;
bool gSilent = false;

bool TryOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Undoes the init above, so that the retry in Open can start the subsystem on another
        // driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(32);
    return true;
}
}  // namespace

void AudioDevice::Open(bool headless) {
    if (gOpen) return;
    const char* env = std::getenv("SDL_AUDIODRIVER");
    if (headless && !env) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (TryOpen()) {
        gOpen = true;
        const char* driver = SDL_GetCurrentAudioDriver();
        gSilent = driver && std::string(driver) == "dummy";
        return;
    }
    if (!headless) Log::Error(std::string("No sound device could be opened (") + SDL_GetError() + "); playing silently");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    // An environment variable outranks a plain hint, so a preset driver has to be overwritten
    // here.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (TryOpen()) {
        gOpen = true;
        gSilent = true;
        return;
    }
    Log::Error(std::string("The silent sound driver could not start either: ") + SDL_GetError());
}

void AudioDevice::Close() {
    if (!gOpen) return;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gOpen = false;
}

bool AudioDevice::IsOpen() { return gOpen; }
bool AudioDevice::IsSilent() { return gSilent; }

}  // namespace engine
