#pragma once
// The simulation step on several cores, with the result of the one-thread step to the byte.
//
// The grid is cut into bands of whole rows, one a thread. Each thread runs the visits that fall
// in its band, in the step's order. A visit reads and writes cells at most a few rows from its
// own: its reach, towards lower rows and towards higher ones, set by the element it holds when it
// runs (petrol throws sparks 3 rows up, as the gravity has it, and reaches 1 row down; sparks and
// fireworks fly 2 rows either way, every other rule stays within 1, an element without a rule
// touches nothing). The step's reach R is 3 while petrol or its pump is on the grid (3 rows up and
// 2 down, for the sparks), 2 while only sparks, fireworks or what makes them are, else 1: no visit
// reaches farther. So a visit that has not run yet may touch any cell within the step's reach of
// its own, and two visits can only meet when the later one lies within the earlier one's step
// reach towards it plus its own reach back. A visit runs once no earlier visit within that
// distance is left, in its band or in the band across an edge it lies near; with none left within
// the step's reach (towards it) the element in its cell is the one it will hold at its turn, which
// gives its reach. Every band publishes, for each edge and each depth below it, where in the order
// its earliest visit not done within that depth stands. So any two visits that can meet run in
// order, and the others run in any order with the same result.
//
// Rules that reach farther (bolts, blasts, craters, the nuclear flash, and what carries a sprite
// slot) or a gravity whose sides are not along the rows leave the step to the one-thread loop:
// the step declines whenever such an element is on the grid at its start (no other rule creates
// one). A visit that reaches past its rows all the same is noted (FarReachSeen) and the bands
// are no longer used.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "grid/sim/tranformation_tile_job.h"

class BandStep {
public:
    // The rows a visit may reach above and below its own cell: the most that GridReach gives an
    // element on the grid.
    static constexpr int kNearReach = 1;
    static constexpr int kSparkReach = 2;
    static constexpr int kMaxReach = 3;
    // The lowest band: a band must be taller than a visit's reach on both sides together.
    static constexpr int kMinBandRows = 2 * kMaxReach;
    // The rows an element's own rule reaches above and below its cell, where it has one.
    static int RuleReach(std::uint8_t type);

    // `threads` counts the calling thread; below 2 the step always declines.
    explicit BandStep(int threads);
    ~BandStep();
    BandStep(const BandStep&) = delete;
    BandStep& operator=(const BandStep&) = delete;

    int Threads() const { return threads_; }

    // One step of the job's grid, on the bands or (when they have been the slower of the two
    // lately, on a busy machine) in order on this thread. False when it declined (nothing was
    // changed): the caller then runs the step in order.
    bool Run(TranformationTileJob& job, const ElementRuleTable& rules);
    // Tests and benchmarks: every step that can run on the bands does, however long it takes.
    void KeepToBandsForTests() { adaptive_ = false; }

    // Tests: the bands are run on the calling thread alone, one visit at a time, in an order the
    // waits allow, drawn from `seed`: often the band furthest ahead in the step's order, so a
    // visit that ought to wait runs early. Every order the threads could take is one of these.
    void ScheduleForTests(std::uint32_t seed) {
        scheduled_ = true;
        schedule_ = seed != 0 ? seed : 1u;
    }

    // True once a visit reached past the rows it was given (the bands are not used after that).
    bool FarReachSeen() const { return farReach_.load(std::memory_order_relaxed); }
    // How many steps ran on the bands.
    int StepsOnBands() const { return stepsOnBands_; }
    // How many times a band read its visits back as it ran (one far above its share of cells).
    int ReadBacksAsRun() const { return readBacksAsRun_; }
    // The bands of the last step that ran on them (row where each begins, then the height), and
    // the reach it ran with, for tests.
    const std::vector<int>& LastBandRows() const { return bandBegin_; }
    int LastReach() const { return reach_; }
    // Tests: every step's deadline has passed when it starts, so the caller finishes each
    // step on its own from the first moment it would wait.
    void CollapseForTests() {
        adaptive_ = false;
        collapseAtOnce_ = true;
    }
    // How many steps on the bands were finished on the caller alone, past their deadline.
    int Collapses() const { return collapses_; }
    // Tests: true once a scheduled step found every band that was not done waiting.
    bool ScheduleStuck() const { return scheduleStuck_; }

    // Whether an element's rule may reach farther than kMaxReach rows or touch the sprite slots,
    // or create an element that does.
    static bool ReachesFar(std::uint8_t type);
    // The rows any visit of a step may reach while an element is on the grid: what its rule
    // reaches, or what it can create (in one or more steps) reaches. Petrol throws sparks 3 rows up
    // (and only its pump makes petrol); sparks and fireworks fly 2 rows, and several elements burn
    // or react into them; the rest reach 1.
    static int GridReach(std::uint8_t type);

private:
    // The depths below an edge (0: the row next to it) that a band publishes.
    static constexpr int kDepths = 2 * kMaxReach;
    // What a band publishes for one of its edges, on a cache line of its own: at [d], the order
    // position of its earliest visit not done within depth d (INT_MAX when none is left). Each
    // value only grows.
    struct alignas(64) EdgeLine {
        std::array<std::atomic<int>, kDepths> before{};
    };
    struct Progress {
        EdgeLine top, bottom;
    };
    struct Entry {
        int order;    // position in the step's order (its generator's seed)
        int cell;     // the cell it visits
        int row;      // the cell's row less the band's first
        bool top;     // within 2R rows of the band's upper edge, with a band above
        bool bottom;  // the same for the lower edge
    };
    // A set of a band's rows.
    struct RowBits {
        std::vector<std::uint64_t> words;
        int rows = 0;
        void Assign(int count) {
            rows = count;
            words.assign(static_cast<std::size_t>(count + 63) / 64, 0);
        }
        void Clear() { std::fill(words.begin(), words.end(), 0); }
        void Set(int row) { words[static_cast<std::size_t>(row) >> 6] |= std::uint64_t{1} << (row & 63); }
        void Reset(int row) { words[static_cast<std::size_t>(row) >> 6] &= ~(std::uint64_t{1} << (row & 63)); }
        // Whether every row of the band has one of the set within `before` rows before it or
        // `after` rows after it (false for a band taller than a word).
        bool Covers(int before, int after) const {
            if (rows > 64 || rows == 0) return false;
            const std::uint64_t set = words[0];
            std::uint64_t covered = set;
            for (int s = 1; s <= before; ++s) covered |= set << s;
            for (int s = 1; s <= after; ++s) covered |= set >> s;
            const std::uint64_t all = rows == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << rows) - 1;
            return (covered & all) == all;
        }
        // Whether a row from `first` to `last` (clipped to the band) is in the set.
        bool AnyIn(int first, int last) const {
            first = first < 0 ? 0 : first;
            last = last >= rows ? rows - 1 : last;
            if (first > last) return false;
            const int wf = first >> 6, wl = last >> 6;
            const std::uint64_t fromFirst = ~std::uint64_t{0} << (first & 63);
            const std::uint64_t toLast = ~std::uint64_t{0} >> (63 - (last & 63));
            if (wf == wl) return (words[static_cast<std::size_t>(wf)] & fromFirst & toLast) != 0;
            return (words[static_cast<std::size_t>(wf)] & fromFirst) != 0 ||
                   (words[static_cast<std::size_t>(wl)] & toLast) != 0;
        }
    };
    // What one band has listed and how far it has come; only its own thread touches it (on
    // cache lines of its own: the bands' threads write their fields all the time).
    // A visit that cannot run yet is put aside (pending, in order) and the band goes on with
    // later visits that can meet none of them.
    struct alignas(64) Band {
        std::vector<Entry> list;
        // Per depth below each edge, the orders of its visits there, and how many were taken.
        std::array<std::vector<int>, kDepths> topOrders, bottomOrders;
        std::array<std::size_t, kDepths> nextTop{}, nextBottom{};
        // What the bands across were last seen to publish, per depth.
        std::array<int, kDepths> seenAbove{}, seenBelow{};
        // Per depth across each edge, the earliest order of a visit put aside that waits for the
        // band across there (INT_MAX: none). While what it publishes stays at or below these, no
        // visit put aside can run.
        std::array<int, kDepths> wakeAbove{}, wakeBelow{};
        std::size_t next = 0;
        int top = 0, rows = 0, syncAbove = 0, syncBelow = 0;  // first row, height; first cell not near the edge above, first near the one below
        std::vector<std::uint64_t> bits;  // the band's order positions
        // Entries of `list` read back from `bits` so far (all of them but in a band that reads
        // back as it runs), the next word to read, and the band's first cell.
        std::size_t listed = 0, readWord = 0;
        int firstCell = 0;
        bool readsBack = false;
        std::vector<Entry> pending;
        std::vector<int> pendingInRow;      // per row: visits put aside
        RowBits pendingRows, earlierRows;   // rows holding one; while looking at them, rows of earlier ones
        int pendingTop = 0, pendingBottom = 0;  // visits put aside near each edge
        // The next turn looks at the visits put aside whatever the bands across have published:
        // at the first turn, and after a tested schedule's turn ran one of them.
        bool rescan = true;
    };
    enum class Turn { Ran, Waits, Done };

    bool RunOnBands(TranformationTileJob& job, const ElementRuleTable& rules, std::int64_t deadlineNs);
    void FinishBands(int bands);
    void DrainBands(int bands);
    void WorkerLoop(int thread);
    void StepOn(int thread);
    void StepScheduled();
    void Barrier();
    // The colours of the rows firstRow .. endRow - 1 into the job's pixels.
    void WritePixels(int firstRow, int endRow) const;
    void ScanRows(int first, int last);
    void SortKinds(const ElementRuleTable& rules);
    void ChooseBands();
    void Invert(int first, int last);
    void BeginList(int band);
    // The entry of the visit at `order` of `cell`, in the band's row `row`.
    static Entry EntryOf(const Band& band, int order, int cell, int row);
    void AddEntry(Band& band, int order, int cell);
    bool ListFromInverse(int band, bool check);
    // Reads the band's visits back from its positions until `until` are listed (or all are).
    void ReadBack(Band& band, std::size_t until) const;
    // The same, handing each entry read to `each` as well.
    template <class Each>
    void ReadBackEach(Band& band, std::size_t until, Each&& each) const;
    void ListByScan(int band);
    void Publish(int band);
    void PublishEdge(Band& band, bool top, EdgeLine& line);
    bool EdgeReady(Band& band, int b, const Entry& entry, int above, int below);
    // Whether a band across has published past what a visit put aside waits for.
    bool Woken(const Band& band, int b) const;
    bool Ready(Band& band, int b, const Entry& entry, const RowBits& earlier, int& reach);
    void Take(Band& band, const Entry& entry);
    void RunVisit(int b, const Entry& entry, int reach);
    void Finish(int b, const Entry& entry);
    void Block(Band& band, const Entry& entry, int delta);
    Turn Advance(int band);

    int threads_ = 1;
    std::vector<std::thread> workers_;
    // Raised for every step (and once more to quit); the workers sleep on it between steps.
    // (An atomic wait: woken threads do not queue for a mutex one after the other.)
    std::atomic<std::uint64_t> epoch_{0};
    std::atomic<bool> quit_{false};

    // The barrier every thread of a step passes. What the threads write while they run lies on
    // cache lines apart from what they only read (the job, the rules, the reach).
    alignas(64) std::atomic<int> arrived_{0};
    alignas(64) std::atomic<std::uint64_t> passed_{0};

    // The step being run.
    TranformationTileJob* job_ = nullptr;
    const ElementRuleTable* rules_ = nullptr;
    alignas(64) std::atomic<bool> declined_{false};
    std::atomic<std::uint8_t> reachSeen_{0};  // the kTwo and kThree bits the scan of the rows saw
    std::atomic<bool> farReach_{false};
    std::atomic<bool> unlisted_{false};
    // Past the deadline (a machine whose cores are taken) the threads stop where they are and the
    // caller runs what is left of every band, in the step's order.
    alignas(64) std::int64_t deadlineNs_ = 0;
    std::atomic<bool> collapse_{false};
    alignas(64) std::atomic<int> parked_{0};
    alignas(64) bool collapseAtOnce_ = false;
    int collapses_ = 0;
    int readBacksAsRun_ = 0;
    int stepsOnBands_ = 0;
    int reach_ = kMaxReach;
    // The rows any visit may reach towards lower rows and towards higher ones, and both together:
    // how far from an edge a visit can meet one across it.
    int reachLow_ = kMaxReach, reachHigh_ = kMaxReach, zone_ = 2 * kMaxReach;
    bool scheduled_ = false;
    // The choice between bands and order: the last time of a step in order (ns, 0 unknown), the
    // steps left before the other is tried again, and how many it waits after the bands lost.
    bool adaptive_ = true;
    bool inOrder_ = false;
    std::int64_t orderNs_ = 0;
    int untilSwitch_ = 0;
    int backoff_ = 0;
    bool scheduleStuck_ = false;
    std::uint32_t schedule_ = 1;
    // Per element value, what the scan of the rows looks for (with the step's rule table).
    static constexpr std::uint8_t kHasRule = 1, kFar = 2, kTwo = 4, kThree = 8;  // kTwo, kThree: GridReach
    std::array<std::uint8_t, 256> kinds_{};
    // Per element value, its rule's reach within the step's, towards lower rows in the low four
    // bits and towards higher rows in the high four, 0 without a rule (set when the bands are cut).
    std::array<std::uint8_t, 256> ruleReach_{};
    static std::uint8_t PackReach(int low, int high) { return static_cast<std::uint8_t>(low | high << 4); }
    static int ReachLow(int packed) { return packed & 15; }
    static int ReachHigh(int packed) { return packed >> 4; }
    std::vector<int> rowWeight_;   // per row: cells with a rule
    std::vector<int> bandBegin_;   // per band, its first row; one more entry for the end
    std::vector<Progress> progress_;
    // Per cell value of the order, its position (rebuilt every step); a damaged order (not a
    // permutation) makes every band list its visits by a scan of the whole order.
    std::vector<int> inverse_;
    // The order the inverse was built from and checked against; with a known version the check
    // is not repeated while the order stays the same.
    const int* inverseOf_ = nullptr;
    std::uint64_t inverseVersion_ = 0;
    bool invert_ = true;  // this step builds the inverse again
    bool check_ = true;   // this step checks it
    std::vector<Band> bands_;
};
