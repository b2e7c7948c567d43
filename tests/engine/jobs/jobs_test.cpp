/*
 * Exercises the job system through its static calls: parallel loops, single jobs with handles,
 * exceptions and the worker count. The loop tests share a helper that tallies visits per index,
 * while the job tests observe side effects after waiting on a handle or letting it go out of
 * scope. The worker count is set by a static call rather than held by a test, so the test that
 * changes it sets it again before ending.
 */
#include "engine/jobs/jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/scene/log.h"

using engine::JobHandle;
using engine::Jobs;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Runs ParallelFor and checks that each index of [0, count) was handed out exactly once.
void ExpectEachIndexOnce(int count, int batchSize) {
    // Atomic counters, since ranges may run on several threads at once; an index handed out twice
    // shows up as 2 instead of being lost in a race.
    std::vector<std::atomic<int>> seen(static_cast<size_t>(count));
    std::atomic<bool> badRange{false};
    Jobs::ParallelFor(count, batchSize, [&](int begin, int end) {
        if (begin < 0 || end > count || begin >= end) badRange = true;
        // Clamped so that a bad range, already flagged above, cannot write outside the vector.
        for (int i = std::max(begin, 0); i < std::min(end, count); ++i) seen[static_cast<size_t>(i)]++;
    });
    EXPECT_FALSE(badRange);
    for (int i = 0; i < count; ++i) ASSERT_EQ(seen[static_cast<size_t>(i)], 1) << "index " << i;
}

TEST(Jobs, ParallelForCoversEveryIndexOnce) {
    struct Case {
        int count, batch;
    };
    // Covers a batch larger than the count, a batch size of 0, and uneven splits: 1000 is 15 × 64
    // + 40.
    for (auto c : {Case{1, 1}, Case{5, 100}, Case{1000, 1}, Case{1000, 64}, Case{1037, 0}, Case{100000, 7}}) {
        SCOPED_TRACE(testing::Message() << c.count << " in batches of " << c.batch);
        ExpectEachIndexOnce(c.count, c.batch);
    }
}

TEST(Jobs, ParallelForWithNothingToDo) {
    int calls = 0;
    Jobs::ParallelFor(0, 4, [&](int, int) { ++calls; });
    Jobs::ParallelFor(-5, 4, [&](int, int) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(Jobs, ScheduleAndComplete) {
    EXPECT_TRUE(JobHandle().IsCompleted());
    JobHandle().Complete();

    std::atomic<int> runs{0};
    JobHandle handle = Jobs::Schedule([&] {
        // The sleep makes it likely that Complete() is called before the job has finished, so it
        // has to wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ++runs;
    });
    JobHandle copy = handle;
    handle.Complete();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(handle.IsCompleted());
    EXPECT_TRUE(copy.IsCompleted());
    handle.Complete();
    copy.Complete();
    EXPECT_EQ(runs, 1);
}

TEST(Jobs, ManyJobsAllRun) {
    std::atomic<int> sum{0};
    std::vector<JobHandle> handles;
    for (int i = 1; i <= 200; ++i) handles.push_back(Jobs::Schedule([&sum, i] { sum += i; }));
    for (auto& h : handles) h.Complete();
    EXPECT_EQ(sum, 200 * 201 / 2);
}

TEST(Jobs, DroppedHandleStillWaitsForItsWork) {
    auto flag = std::make_shared<std::atomic<bool>>(false);
    {
        // The lambda holds its own reference to the flag, so the write stays valid even if the
        // handle's destructor failed to wait.
        JobHandle handle = Jobs::Schedule([flag] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            *flag = true;
        });
    }
    EXPECT_TRUE(*flag);
}

TEST(Jobs, ExceptionsAreLoggedNotThrown) {
    LogCapture log;
    JobHandle handle = Jobs::Schedule([] { throw std::runtime_error("job broke"); });
    EXPECT_NO_THROW(handle.Complete());
    EXPECT_TRUE(handle.IsCompleted());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("job broke"));

    EXPECT_NO_THROW(Jobs::ParallelFor(1000, 10, [](int begin, int) {
        // Only the range starting at 0 throws, so the loop adds exactly one error to the running
        // count.
        if (begin == 0) throw std::runtime_error("loop broke");
    }));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("loop broke"));

    {
        JobHandle dropped = Jobs::Schedule([] { throw 42; });  // not even a std::exception
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST(Jobs, OneWorkerRunsEverythingOnCallingThread) {
    Jobs::SetWorkerCount(1);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    Jobs::ParallelFor(1000, 1, [&](int, int) {
        // Locked even though one thread is expected: if others did join in, the set would stay
        // intact and the comparison would fail cleanly.
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});

    bool ran = false;
    Jobs::Schedule([&] { ran = true; }).Complete();  // the waiting thread runs it: no deadlock
    EXPECT_TRUE(ran);

    Jobs::SetWorkerCount(0);
    ExpectEachIndexOnce(10000, 16);
}

}  // namespace
