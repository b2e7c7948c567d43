#pragma once
// The running application as game code sees it.

namespace engine {

class Application {
public:
    // Ends the run after the current frame.
    static void Quit();
    static bool QuitRequested();
    static void ResetQuit();
};

}  // namespace engine
