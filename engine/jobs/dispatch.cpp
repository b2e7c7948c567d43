/*
 * Holds callbacks in a mutex-guarded queue that other threads can fill, and runs them on whichever
 * thread calls Drain.
 */
#include "engine/jobs/dispatch.h"

#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "engine/scene/log.h"

namespace engine {

namespace {
std::mutex gMutex;
std::vector<std::function<void()>> gQueue;
}  // namespace

void Dispatch::Post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(gMutex);
    gQueue.push_back(std::move(work));
}

void Dispatch::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(gMutex);
        // Taking the whole queue lets the callbacks run with the lock released, so one that posts
        // more work does not deadlock.
        batch.swap(gQueue);
    }
    for (auto& work : batch) {
        try {
            work();
        } catch (const std::exception& e) {
            Log::Error(std::string("A posted callback failed: ") + e.what());
        }
    }
}

void Dispatch::Clear() {
    std::lock_guard lock(gMutex);
    gQueue.clear();
}

}  // namespace engine
