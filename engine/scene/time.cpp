/*
 * Keeps the game and real clocks in one shared state that Advance moves on once per frame. The
 * totals are summed in double; time() and realtimeSinceStartup() narrow them to float, while the
 * Exact versions return them unrounded.
 */
#include "engine/scene/time.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/log.h"

namespace engine {

namespace {
struct TimeState {
    double time = 0;
    double realTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    int frameCount = 0;
    int targetFrameRate = 90;
    float fixedDeltaTime = 0.02f;
};
TimeState& S() {
    static TimeState s;
    return s;
}
}  // namespace

float Time::time() { return static_cast<float>(S().time); }
float Time::deltaTime() { return S().deltaTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(S().realTime); }
float Time::unscaledDeltaTime() { return S().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return S().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
    // A step of 0 would never reduce the backlog in World::PhysicsStepsFor, and NaN would never
    // compare as due.
    if (!std::isfinite(seconds) || seconds <= 0 || seconds > 1) {
        Log::Error("A physics step of " + std::to_string(seconds) + " s is refused (it must lie in (0, 1] s)");
        return;
    }
    S().fixedDeltaTime = seconds;
}
double Time::timeExact() { return S().time; }
double Time::realtimeExact() { return S().realTime; }
float Time::timeScale() { return S().timeScale; }
void Time::SetTimeScale(float scale) { S().timeScale = std::max(0.0f, scale); }
int Time::frameCount() { return S().frameCount; }
int Time::targetFrameRate() { return S().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }

// At scale 0.5 a real frame of 0.02 s adds 0.01 s of game time. The frame count rises even at
// scale 0, so NextFrame waits still end while game time stands still.
void Time::Advance(float realSeconds) {
    auto& s = S();
    s.unscaledDeltaTime = realSeconds;
    s.deltaTime = realSeconds * s.timeScale;
    s.realTime += realSeconds;
    s.time += s.deltaTime;
    ++s.frameCount;
}

// Also restores the settings: scale 1, target rate 90 and a physics step of 0.02 s.
void Time::Reset() { S() = TimeState{}; }

}  // namespace engine
