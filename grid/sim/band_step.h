#pragma once
// The simulation step on several cores, with the result of the one-thread step to the byte.
//
// The grid is cut into bands of whole rows, one a thread. Each thread runs the visits that fall
// in its band, in the step's order. A visit reads and writes cells at most kReach rows from its
// own, so two visits can only meet when they lie in one band, or in neighbouring bands near
// their common edge. A visit within 2 * kReach rows of an edge therefore waits until the band
// across has run every visit of its own near that edge that comes earlier in the order; every
// band publishes, for each of its edges, where in the order its next visit near that edge
// stands. So any two visits that can meet run in order, and the others run in any order with
// the same result.
//
// Rules that reach farther (bolts, blasts, craters, the nuclear flash, and what carries a sprite
// slot) or a gravity whose sides are not along the rows leave the step to the one-thread loop:
// the step declines whenever such an element is on the grid at its start (no other rule creates
// one). A visit that reaches past its rows all the same is noted (FarReachSeen) and the bands
// are no longer used.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "grid/sim/tranformation_tile_job.h"

class BandStep {
public:
    // The rows a visit may reach above and below its own cell.
    static constexpr int kReach = 3;
    // The lowest band: a band must be taller than a visit's reach on both sides together.
    static constexpr int kMinBandRows = 2 * kReach;

    // `threads` counts the calling thread; below 2 the step always declines.
    explicit BandStep(int threads);
    ~BandStep();
    BandStep(const BandStep&) = delete;
    BandStep& operator=(const BandStep&) = delete;

    int Threads() const { return threads_; }

    // One step of the job's grid on the bands. False when it declined (nothing was changed):
    // the caller then runs the step in order.
    bool Run(TranformationTileJob& job, const ElementRuleTable& rules);

    // True once a visit reached past the rows it was given (the bands are not used after that).
    bool FarReachSeen() const { return farReach_.load(std::memory_order_relaxed); }
    // How many steps ran on the bands.
    int StepsOnBands() const { return stepsOnBands_; }
    // The bands of the last step that ran on them (row where each begins), for tests.
    const std::vector<int>& LastBandRows() const { return bandBegin_; }

    // Whether an element's rule may reach farther than kReach rows or touch the sprite slots, or
    // create an element that does.
    static bool ReachesFar(std::uint8_t type);

private:
    // Per band and edge, the order position of the band's next visit near that edge (INT_MAX
    // when none is left): every earlier one has run. Each on a cache line of its own.
    struct Progress {
        alignas(64) std::atomic<int> top{0};
        alignas(64) std::atomic<int> bottom{0};
    };
    struct Entry {
        int order;  // position in the step's order (its generator's seed)
        int cell;   // the cell it visits
        bool top;     // near the band's upper edge: waits for the band above
        bool bottom;  // near the lower edge: waits for the band below
    };

    void WorkerLoop(int thread);
    void StepOn(int thread);
    void Barrier();
    void ScanRows(int thread);
    void ChooseBands();
    void RunBand(int band);

    int threads_ = 1;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::uint64_t epoch_ = 0;  // guarded by mutex_
    bool quit_ = false;        // guarded by mutex_

    // The barrier every thread of a step passes twice.
    std::atomic<int> arrived_{0};
    std::atomic<std::uint64_t> passed_{0};

    // The step being run.
    TranformationTileJob* job_ = nullptr;
    const ElementRuleTable* rules_ = nullptr;
    std::atomic<bool> declined_{false};
    int stepsOnBands_ = 0;
    std::atomic<bool> farReach_{false};
    std::vector<int> rowWeight_;   // per row: cells with a rule
    std::vector<int> bandBegin_;   // per band, its first row; one more entry for the end
    std::vector<Progress> progress_;
    std::vector<std::vector<Entry>> visits_;  // per band
    std::vector<std::vector<int>> topOrders_, bottomOrders_;  // per band: its visits near each edge
};
