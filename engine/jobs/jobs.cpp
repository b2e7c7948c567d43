#include "engine/jobs/jobs.h"

#include <atomic>
#include <mutex>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/task_group.h>
#include <stdexcept>
#include <string>

#include "engine/scene/log.h"

namespace engine {

struct JobHandle::State {
    oneapi::tbb::task_group group;
    std::mutex waitMutex;  // task_group::wait is not safe to call from two threads at once
    std::atomic<bool> done{false};

    void Wait() {
        std::lock_guard lock(waitMutex);
        group.wait();  // the work catches its own exceptions, so this returns normally
    }
    ~State() { Wait(); }  // a task_group dropped before its work finishes would throw
};

void JobHandle::Complete() {
    // Even when the work has returned, wait for the task itself so that nothing of it is left running.
    if (state) state->Wait();
}

bool JobHandle::IsCompleted() const { return !state || state->done.load(std::memory_order_acquire); }

JobHandle Jobs::Schedule(std::function<void()> work) {
    auto state = std::make_shared<JobHandle::State>();
    if (!work) {
        state->done = true;
        return JobHandle(std::move(state));
    }
    // The task holds a plain pointer: the state outlives the task because its destructor waits.
    JobHandle::State* raw = state.get();
    raw->group.run([raw, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            ReportFailure("job", std::current_exception());
        }
        raw->done.store(true, std::memory_order_release);
    });
    return JobHandle(std::move(state));
}

void Jobs::ReportFailure(const char* what, std::exception_ptr error) {
    std::string reason = "unknown exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
    }
    Log::Error(std::string("A ") + what + " failed: " + Log::Escape(reason));
}

namespace {
std::mutex controlMutex;
std::unique_ptr<oneapi::tbb::global_control> control;
}  // namespace

void Jobs::SetWorkerCount(int n) {
    std::lock_guard lock(controlMutex);
    // The tightest of all live limits applies, so drop the old one before setting the new one.
    control.reset();
    if (n > 0)
        control = std::make_unique<oneapi::tbb::global_control>(
            oneapi::tbb::global_control::max_allowed_parallelism, static_cast<size_t>(n));
}

}  // namespace engine
