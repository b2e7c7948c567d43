#pragma once
// Work on the worker threads (oneTBB). A job that throws logs one error; the exception never
// reaches the caller.

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <utility>

namespace engine {

// Waits for one scheduled job. Copies share the job; a default handle is already complete.
// When the last copy goes away the job is waited for, so its work never outlives its handles.
class JobHandle {
public:
    JobHandle() = default;
    // Waits until the work has run (helping the workers meanwhile). Safe to call again.
    void Complete();
    bool IsCompleted() const;

private:
    friend class Jobs;
    struct State;
    explicit JobHandle(std::shared_ptr<State> state) : state(std::move(state)) {}
    std::shared_ptr<State> state;
};

class Jobs {
public:
    // Starts `work` on a worker thread.
    static JobHandle Schedule(std::function<void()> work);

    // Calls body(begin, end) over [0, count) in batches of about batchSize indices, on the
    // workers and the calling thread, and returns when every index has been handled.
    template <class F>
    static void ParallelFor(int count, int batchSize, F&& body) {
        if (count <= 0) return;
        try {
            oneapi::tbb::parallel_for(oneapi::tbb::blocked_range<int>(0, count, std::max(1, batchSize)),
                                      [&body](const oneapi::tbb::blocked_range<int>& r) { body(r.begin(), r.end()); });
        } catch (...) {
            ReportFailure("parallel loop", std::current_exception());
        }
    }

    // At most n threads run jobs (the calling thread included); 0 lifts the limit (all cores).
    static void SetWorkerCount(int n);

private:
    friend class JobHandle;
    static void ReportFailure(const char* what, std::exception_ptr error);
};

}  // namespace engine
