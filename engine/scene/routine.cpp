/*
 * Runs coroutines on behalf of behaviours. A co_await stores in the routine's promise what it
 * waits for, and the scheduler's passes ask Ready whether that wait is over. Start takes over the
 * coroutine frame and steps it to its first wait; ResumeTimed and ResumeEndOfFrame step it from
 * there on. While a step or pass is active (depth above 0) entries keep their index, and Compact
 * drops the ended ones once depth is back at 0.
 */
#include "engine/scene/routine.h"

#include <exception>
#include <string>

#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"

namespace engine {

namespace {
// A wait of N seconds is over on the first frame whose clock reaches it; the slack absorbs the
// rounding of summed frame lengths (90 frames of 1/90 s are one second).
constexpr double kTimeSlack = 1e-6;
}  // namespace

// Runs inside the handler for whatever escaped the routine's body, so the bare throw rethrows it
// to learn its type. Returning normally leads to the final suspend, where Step sees done() and
// frees the frame while other routines carry on.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A routine stopped on an error: ") + e.what());
    } catch (...) {
        Log::Error("A routine stopped on an unknown error");
    }
}

// The deadline counts from the clock of the frame that begins the wait: 0.5 s begun at 2.0 ends at
// 2.5. The stored frame number keeps even a zero or negative wait from ending before the next
// frame.
std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    kind = WaitKind::GameTime;
    until = Time::timeExact() + w.seconds;
    frame = Time::frameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
    kind = WaitKind::RealTime;
    until = Time::realtimeExact() + w.seconds;
    frame = Time::frameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    kind = WaitKind::NextFrame;
    frame = Time::frameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(EndOfFrame) {
    kind = WaitKind::EndOfFrame;
    frame = Time::frameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    kind = WaitKind::Until;
    condition = std::move(w.condition);
    frame = Time::frameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
    kind = WaitKind::While;
    condition = std::move(w.condition);
    frame = Time::frameCount();
    return {};
}

// The child runs to its first wait right here, inside the parent's step. Its entry lies after the
// parent's, so when it ends during a ResumeTimed pass the parent goes on in the next frame. An
// invalid child gives handle 0, which matches no entry, so the parent also resumes in the next
// frame.
std::suspend_always Routine::promise_type::await_transform(Routine childRoutine) {
    kind = WaitKind::Child;
    frame = Time::frameCount();
    child = World::Get().Routines().Start(owner, std::move(childRoutine));
    return {};
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    if (!routine.Valid()) return 0;
    Routine::Handle h = routine.Release();
    // Set before the first step, because a child awaited in the body is started with this owner.
    h.promise().owner = owner;
    RoutineHandle id = nextId++;
    entries.push_back(Entry{id, owner, h, false, false});
    Step(entries.size() - 1);
    return id;
}

int RoutineScheduler::FindIndex(RoutineHandle id) const {
    // Ids grow with the index, so a binary search finds the entry.
    int lo = 0, hi = static_cast<int>(entries.size()) - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (entries[mid].id == id) return mid;
        if (entries[mid].id < id)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

void RoutineScheduler::Stop(RoutineHandle id) {
    int i = FindIndex(id);
    if (i < 0) return;
    Entry& e = entries[i];
    if (e.stopped) return;
    e.stopped = true;
    // A coroutine must not be destroyed while it is executing, so a running one is only flagged
    // and Step frees it. Otherwise the handle is cleared first, since destructors of the routine's
    // locals may call back into the scheduler.
    if (!e.running && e.handle) {
        auto h = e.handle;
        e.handle = {};
        h.destroy();
    }
}

void RoutineScheduler::StopAll(Behaviour* owner) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].owner == owner && !entries[i].stopped) Stop(entries[i].id);
}

bool RoutineScheduler::IsRunning(RoutineHandle id) const {
    int i = FindIndex(id);
    return i >= 0 && !entries[i].stopped && entries[i].handle;
}

int RoutineScheduler::Count() const {
    int n = 0;
    for (auto& e : entries) n += (!e.stopped && e.handle) ? 1 : 0;
    return n;
}

void RoutineScheduler::Step(std::size_t index) {
    Routine::Handle h = entries[index].handle;
    entries[index].running = true;
    ++depth;
    h.resume();
    --depth;
    // The vector may have grown while the routine ran: look the entry up again by index.
    Entry& e = entries[index];
    e.running = false;
    // The final suspend keeps a finished frame allocated, so done() is still valid here and the
    // destroy is up to this function.
    if (e.stopped || h.done()) {
        e.stopped = true;
        e.handle = {};
        h.destroy();
    }
    if (depth == 0) Compact();
}

bool RoutineScheduler::Ready(const Entry& e, bool endOfFrame) const {
    if (e.stopped || !e.handle || e.running) return false;
    const auto& p = e.handle.promise();
    // End-of-frame waits skip the frame check below and can therefore resume in the frame they
    // began in.
    if (endOfFrame) return p.kind == Routine::WaitKind::EndOfFrame;
    if (p.kind == Routine::WaitKind::EndOfFrame) return false;
    if (Time::frameCount() <= p.frame) return false;
    switch (p.kind) {
        case Routine::WaitKind::GameTime: return Time::timeExact() + kTimeSlack >= p.until;
        case Routine::WaitKind::RealTime: return Time::realtimeExact() + kTimeSlack >= p.until;
        case Routine::WaitKind::NextFrame: return true;
        // An empty condition counts as met, for both kinds of condition wait.
        case Routine::WaitKind::Until: return !p.condition || p.condition();
        case Routine::WaitKind::While: return !p.condition || !p.condition();
        case Routine::WaitKind::Child: return !IsRunning(p.child);
        default: return true;
    }
}

void RoutineScheduler::ResumeTimed() {
    ++depth;
    // Routines started during the pass land beyond this count and have already had their first
    // step.
    std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Ready(entries[i], false)) Step(i);
    --depth;
    if (depth == 0) Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    ++depth;
    std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Ready(entries[i], true)) Step(i);
    --depth;
    if (depth == 0) Compact();
}

// Keeps the order of the entries, so ids still ascend as FindIndex needs.
void RoutineScheduler::Compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].handle) entries[out++] = entries[i];
    entries.resize(out);
}

void RoutineScheduler::Clear() {
    for (auto& e : entries) {
        // A running routine keeps its handle and is freed by its own Step, which is also why the
        // entries stay in place unless depth is 0.
        if (e.handle && !e.running) {
            auto h = e.handle;
            e.handle = {};
            h.destroy();
        }
        e.stopped = true;
    }
    if (depth == 0) entries.clear();
}

}  // namespace engine
