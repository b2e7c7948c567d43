#pragma once
// Routines: timed behaviour written as C++20 coroutines owned by a behaviour.
//
//   engine::Routine Blink(float period) {
//       while (true) {
//           co_await engine::WaitSeconds{period};
//           ...
//       }
//   }
//   handle = StartRoutine(Blink(0.5f));
//
// A routine runs at once up to its first wait and is then resumed by the world once per frame
// (never again in the frame it waited in, except for EndOfFrame). Write routines as member
// functions or free functions taking their arguments by value: a lambda's captures do not live
// as long as the coroutine.

#include <coroutine>
#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

// Game-time seconds (stands still at time scale 0).
struct WaitSeconds {
    float seconds;
};
// Real seconds (keeps running while the game is paused).
struct WaitRealSeconds {
    float seconds;
};
struct NextFrame {};
// Resumes after the frame is drawn, in the same frame.
struct EndOfFrame {};
// Checked once per frame.
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

class Routine {
public:
    enum class WaitKind { None, GameTime, RealTime, NextFrame, EndOfFrame, Until, While, Child };

    struct promise_type {
        WaitKind kind = WaitKind::None;
        double until = 0;
        int frame = 0;
        std::function<bool()> condition;
        RoutineHandle child = 0;
        Behaviour* owner = nullptr;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitRealSeconds w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(EndOfFrame);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(WaitWhile w);
        // Runs another routine (owned by the same behaviour) and resumes when it has finished.
        std::suspend_always await_transform(Routine child);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle) handle.destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle) handle.destroy();
    }
    Handle Release() { return std::exchange(handle, {}); }
    bool Valid() const { return static_cast<bool>(handle); }

private:
    Handle handle;
};

// Runs every routine of the world. Owned by the world; behaviours reach it through their
// StartRoutine/StopRoutine calls.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Behaviour* owner, Routine routine);
    // Stops a routine. A routine that stops itself (or deactivates its own node) finishes the
    // segment it is running and is dropped at its next wait.
    void Stop(RoutineHandle handle);
    void StopAll(Behaviour* owner);
    bool IsRunning(RoutineHandle handle) const;
    int Count() const;

    // Resumes routines waiting for time, the next frame or a condition.
    void ResumeTimed();
    // Resumes routines waiting for the end of the frame.
    void ResumeEndOfFrame();
    void Clear();

private:
    struct Entry {
        RoutineHandle id = 0;
        Behaviour* owner = nullptr;
        Routine::Handle handle;
        bool running = false;
        bool stopped = false;
    };
    void Step(std::size_t index);
    bool Ready(const Entry& e, bool endOfFrame) const;
    void Compact();
    int FindIndex(RoutineHandle id) const;

    std::vector<Entry> entries;
    RoutineHandle nextId = 1;
    int depth = 0;
};

}  // namespace engine
