#pragma once
// Opens the sound device for the mixer. Headless runs (and machines without a sound card) use
// SDL's dummy driver, so the mixer works the same with nothing to hear.

namespace engine {

class AudioDevice {
public:
    // Never fails the run: a device that cannot open gives one error line and the dummy driver.
    static void Open(bool headless);
    static void Close();
    static bool IsOpen();
    static bool IsSilent();  // running on the dummy driver
};

}  // namespace engine
