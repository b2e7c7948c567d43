#pragma once
// Game time stops at time scale 0; real time does not.

namespace engine {

class Time {
public:
    // Seconds of game time since start, and the game-time length of the current frame.
    static float time();
    static float deltaTime();
    // Seconds of real time since start, and the real length of the current frame.
    static float realtimeSinceStartup();
    static float unscaledDeltaTime();
    // Fixed length of a physics step in game time: 0.02 s (50 steps a second) unless set.
    static float fixedDeltaTime();
    // Lengths outside (0, 1] s are refused with a logged error and change nothing.
    static void SetFixedDeltaTime(float seconds);
    // The same clocks in double precision (for waits that must not drift).
    static double timeExact();
    static double realtimeExact();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    // Driven by the frame loop (and by tests): advances both clocks by one frame of `realSeconds`.
    static void Advance(float realSeconds);
    static void Reset();
};

}  // namespace engine
