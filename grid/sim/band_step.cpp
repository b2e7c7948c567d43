#include "grid/sim/band_step.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>

#include "grid/sim/step_primitives.h"
#include "grid/sim/xorshift.h"

namespace {

// How many visits ahead a band asks for a later visit's hot entry, and its cold record.
constexpr std::size_t kHotDistance = 32;
constexpr std::size_t kColdDistance = 12;
// The most visits a band puts aside before it waits.
constexpr std::size_t kMostPending = 48;
// Spins before a waiting thread gives its core away.
constexpr int kSpinsBeforeYield = 256;
// How long a thread at a barrier spins before it sleeps.
constexpr std::int64_t kBarrierSpinNs = 300000;

// While on the bands, a step in order is timed every this many steps; after the bands were the
// slower, they are tried again after kFirstBackoff steps, doubling up to kLongestBackoff.
constexpr int kOrderSampleEvery = 128;
constexpr int kFirstBackoff = 16;
constexpr int kLongestBackoff = 2048;
constexpr std::int64_t kDeadlineSlackNs = 200000;

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A cell with a rule costs about this many times a cell of air (which is listed too, and looked
// at); rows are weighed so when the bands are cut.
constexpr std::int64_t kRuleWeight = 8;

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// One turn of a wait that has lasted `spin` turns: a pause, or after a while the core given away.
inline void WaitTurn(int spin) {
    if (spin < kSpinsBeforeYield)
        CpuRelax();
    else
        std::this_thread::yield();
}

// The first of `count` items that part `part` of `parts` equal parts takes.
inline int ShareBegin(int count, int part, int parts) {
    return static_cast<int>(static_cast<std::int64_t>(count) * part / parts);
}

// True when every offset of the gravity table and of the surrounding cells lies within one cell,
// and the sides (Left, Right) lie along the rows: what the reach of the rules is counted for.
bool RowsHoldTheRules(const TranformationTileJob& job) {
    for (int k = 0; k < 8; ++k) {
        const glm::ivec2 a = job.nearbyIndexs[k], b = job.indexAroundTiles[k];
        if (std::abs(a.x) > 1 || std::abs(a.y) > 1 || std::abs(b.x) > 1 || std::abs(b.y) > 1) return false;
    }
    return job.nearbyIndexs[static_cast<int>(GravityDirection::Left)].y == 0 &&
           job.nearbyIndexs[static_cast<int>(GravityDirection::Right)].y == 0;
}

}  // namespace

bool BandStep::ReachesFar(std::uint8_t type) {
    switch (static_cast<ElementType>(type)) {
        case ElementType::thunderPoint:  // a bolt runs up to its length across the grid
        case ElementType::pumpThunder:   // creates bolt origins
        case ElementType::bomb:          // blasts, and every sprite-slot carrier
        case ElementType::meteor:
        case ElementType::grenade:
        case ElementType::nuclearBomb:
            return true;
        default:
            return false;
    }
}

bool BandStep::ReachesThreeRows(std::uint8_t type) {
    switch (static_cast<ElementType>(type)) {
        case ElementType::petrol:              // throws a spark 3 rows up
        case ElementType::spark:               // flies 2 rows a visit
        case ElementType::fireWork:
        case ElementType::gunpowder:           // burns into sparks
        case ElementType::fireworkPowder:      // burns into fireworks
        case ElementType::Sodium:              // reacts into sparks
        case ElementType::tnt:                 // catches fire as a spark
        case ElementType::simpleColor:         // the flash leaves sparks
        case ElementType::pumpPetrol:          // pumps of the above
        case ElementType::pumpGunpowder:
        case ElementType::pumpFireworkPowder:
            return true;
        default:
            return false;
    }
}

BandStep::BandStep(int threads) : threads_(threads > 1 ? threads : 1) {
    progress_ = std::vector<Progress>(static_cast<std::size_t>(threads_));
    bands_.resize(static_cast<std::size_t>(threads_));
    for (int t = 1; t < threads_; ++t) workers_.emplace_back([this, t] { WorkerLoop(t); });
}

BandStep::~BandStep() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void BandStep::WorkerLoop(int thread) {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return quit_ || epoch_ != seen; });
            if (quit_) return;
            seen = epoch_;
        }
        StepOn(thread);
    }
}

bool BandStep::Run(TranformationTileJob& job, const ElementRuleTable& rules) {
    if (threads_ < 2 || farReach_.load(std::memory_order_relaxed)) return false;
    if (!adaptive_ || scheduled_) return RunOnBands(job, rules, collapseAtOnce_ ? 0 : INT64_MAX);
    // The same result either way; only the time differs. Waiting at the edges costs a thread
    // switch on a machine whose cores are all taken, so the bands are measured against the
    // step in order now and then, and the faster is kept.
    const bool timeOrder = inOrder_ ? --untilSwitch_ > 0 : (orderNs_ == 0 || --untilSwitch_ <= 0);
    if (timeOrder) {
        const std::int64_t start = NowNs();
        job.ExecuteInOrder(rules);
        orderNs_ = std::max<std::int64_t>(1, NowNs() - start);
        if (!inOrder_) untilSwitch_ = kOrderSampleEvery;
        return true;
    }
    const std::int64_t start = NowNs();
    // A step on the bands that takes twice the step in order is finished in order.
    if (!RunOnBands(job, rules, start + 2 * orderNs_ + kDeadlineSlackNs)) return false;
    if (NowNs() - start > orderNs_) {
        // Slower: in order for a while, longer each time the bands lose again.
        backoff_ = backoff_ == 0 ? kFirstBackoff : std::min(backoff_ * 2, kLongestBackoff);
        inOrder_ = true;
        untilSwitch_ = backoff_;
    } else {
        if (inOrder_) untilSwitch_ = kOrderSampleEvery;
        inOrder_ = false;
        backoff_ = 0;
    }
    return true;
}

bool BandStep::RunOnBands(TranformationTileJob& job, const ElementRuleTable& rules, std::int64_t deadlineNs) {
    if (job.width <= 0 || job.height < 2 * kMinBandRows) return false;
    if (static_cast<std::int64_t>(job.width) * job.height > INT_MAX) return false;
    if (job.hot == nullptr || job.cold == nullptr || job.shuffleIndexs == nullptr || job.nearbyIndexs == nullptr ||
        job.indexAroundTiles == nullptr)
        return false;
    if (!RowsHoldTheRules(job)) return false;

    job_ = &job;
    rules_ = &rules;
    SortKinds(rules);
    deadlineNs_ = deadlineNs;
    collapse_.store(false, std::memory_order_relaxed);
    parked_.store(0, std::memory_order_relaxed);
    declined_.store(false, std::memory_order_relaxed);
    threeRows_.store(false, std::memory_order_relaxed);
    unlisted_.store(false, std::memory_order_relaxed);
    const std::size_t cells = static_cast<std::size_t>(job.width) * static_cast<std::size_t>(job.height);
    // The inverse of a known order is built and checked once.
    const bool known = job.shuffleVersion != 0 && job.shuffleVersion == inverseVersion_ &&
                       job.shuffleIndexs == inverseOf_ && inverse_.size() == cells;
    invert_ = !known;
    check_ = !known;
    inverse_.resize(cells);
    rowWeight_.assign(static_cast<std::size_t>(job.height), 0);
    if (scheduled_) {
        StepScheduled();
    } else {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++epoch_;
        }
        wake_.notify_all();
        StepOn(0);
    }
    const bool listed = !declined_.load(std::memory_order_relaxed) && !unlisted_.load(std::memory_order_relaxed);
    if (listed && check_) {
        inverseOf_ = job.shuffleIndexs;
        inverseVersion_ = job.shuffleVersion;
    } else if (unlisted_.load(std::memory_order_relaxed)) {
        inverseVersion_ = 0;  // built again and checked at the next step
    }
    job_ = nullptr;
    rules_ = nullptr;
    if (declined_.load(std::memory_order_relaxed)) return false;
    ++stepsOnBands_;
    return true;
}

void BandStep::Barrier() {
    const std::uint64_t generation = passed_.load(std::memory_order_acquire);
    if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == threads_) {
        arrived_.store(0, std::memory_order_relaxed);
        passed_.fetch_add(1, std::memory_order_release);
        passed_.notify_all();
        return;
    }
    // A thread put to sleep takes about a tenth of a millisecond to wake, a good part of a step:
    // the threads spin for a while first.
    std::int64_t until = 0;
    for (int spin = 0; passed_.load(std::memory_order_acquire) == generation; ++spin) {
        CpuRelax();
        if ((spin & 63) != 63) continue;
        const std::int64_t now = NowNs();
        if (until == 0) until = now + kBarrierSpinNs;
        if (now > until) passed_.wait(generation, std::memory_order_acquire);
    }
}

void BandStep::StepOn(int thread) {
    const int height = job_->height;
    ScanRows(ShareBegin(height, thread, threads_), ShareBegin(height, thread + 1, threads_));
    Barrier();
    if (declined_.load(std::memory_order_relaxed)) {
        Barrier();  // every thread has seen the decision before the caller goes on
        return;
    }
    if (thread == 0) ChooseBands();
    Barrier();
    const int bands = static_cast<int>(bandBegin_.size()) - 1;
    const int cells = job_->width * job_->height;
    if (invert_) {
        Invert(ShareBegin(cells, thread, threads_), ShareBegin(cells, thread + 1, threads_));
        Barrier();
    }
    if (thread < bands && !unlisted_.load(std::memory_order_relaxed) && !ListFromInverse(thread, check_))
        unlisted_.store(true, std::memory_order_relaxed);
    Barrier();
    if (thread < bands) {
        if (unlisted_.load(std::memory_order_relaxed)) ListByScan(thread);
        Publish(thread);
        for (int spin = 0; !collapse_.load(std::memory_order_relaxed);) {
            const Turn turn = Advance(thread);
            if (turn == Turn::Done) break;
            if (turn == Turn::Ran) {
                spin = 0;
                continue;
            }
            if (thread == 0 && NowNs() > deadlineNs_) collapse_.store(true, std::memory_order_relaxed);
            WaitTurn(++spin);
        }
    }
    if (thread == 0)
        FinishBands(bands);
    else if (thread < bands)
        parked_.fetch_add(1, std::memory_order_release);
    Barrier();
}

void BandStep::FinishBands(int bands) {
    for (int spin = 0; parked_.load(std::memory_order_acquire) < bands - 1; ++spin) {
        if (!collapse_.load(std::memory_order_relaxed) && NowNs() > deadlineNs_)
            collapse_.store(true, std::memory_order_relaxed);
        WaitTurn(spin);
    }
    if (collapse_.load(std::memory_order_relaxed)) DrainBands(bands);
}

void BandStep::DrainBands(int bands) {
    // Every band stopped after a whole visit, having published what it ran. Any order the waits
    // allow gives the step's result; the earliest visit left always can run.
    ++collapses_;
    for (;;) {
        bool ran = false, done = true;
        for (int b = 0; b < bands; ++b) {
            Turn turn;
            while ((turn = Advance(b)) == Turn::Ran) ran = true;
            done = done && turn == Turn::Done;
        }
        if (done) return;
        if (!ran) {
            scheduleStuck_ = true;  // cannot happen: the earliest visit waits for nothing
            return;
        }
    }
}

void BandStep::StepScheduled() {
    ScanRows(0, job_->height);
    if (declined_.load(std::memory_order_relaxed)) return;
    ChooseBands();
    const int bands = static_cast<int>(bandBegin_.size()) - 1;
    if (invert_) Invert(0, job_->width * job_->height);
    for (int b = 0; b < bands && !unlisted_.load(std::memory_order_relaxed); ++b)
        if (!ListFromInverse(b, check_)) unlisted_.store(true, std::memory_order_relaxed);
    for (int b = 0; b < bands; ++b) {
        if (unlisted_.load(std::memory_order_relaxed)) ListByScan(b);
        Publish(b);
    }
    XorShift32 r = XorShift32::FromSeed(schedule_);
    std::vector<int> turns(static_cast<std::size_t>(bands));
    for (;;) {
        // Mostly the band whose next listed visit stands furthest ahead in the order, then the
        // others; else the bands in a random order.
        for (int b = 0; b < bands; ++b) turns[static_cast<std::size_t>(b)] = b;
        const auto aheadOf = [&](int b) {
            const Band& band = bands_[static_cast<std::size_t>(b)];
            return band.next < band.list.size() ? band.list[band.next].order : -1;
        };
        if (r.NextInt(0, 4) != 0) {
            std::sort(turns.begin(), turns.end(), [&](int a, int b) { return aheadOf(a) > aheadOf(b); });
        } else {
            for (int b = bands - 1; b > 0; --b)
                std::swap(turns[static_cast<std::size_t>(b)], turns[static_cast<std::size_t>(r.NextInt(0, b + 1))]);
        }
        bool ran = false, done = true;
        for (const int b : turns) {
            const Turn turn = Advance(b);
            if (turn == Turn::Ran) {
                ran = true;
                break;
            }
            done = done && turn == Turn::Done;
        }
        if (ran) continue;
        if (!done) scheduleStuck_ = true;  // every band that was not done waited
        break;
    }
    schedule_ = r.NextUInt() | 1u;
}

void BandStep::ScanRows(int first, int last) {
    const TranformationTileJob& job = *job_;
    std::uint8_t seen = 0;
    for (int y = first; y < last; ++y) {
        const HotCell* row = job.hot + static_cast<std::size_t>(y) * job.width;
        int ruled = 0;
        for (int x = 0; x < job.width; ++x) {
            const std::uint8_t kind = kinds_[row[x].type];
            ruled += kind & kHasRule;
            seen |= kind;
        }
        rowWeight_[static_cast<std::size_t>(y)] = ruled;
    }
    if ((seen & kFar) != 0) declined_.store(true, std::memory_order_relaxed);
    if ((seen & kThree) != 0) threeRows_.store(true, std::memory_order_relaxed);
}

void BandStep::SortKinds(const ElementRuleTable& rules) {
    // Built every step: a table is small, and the caller's may change between two steps.
    for (int type = 0; type < 256; ++type) {
        const auto t = static_cast<std::uint8_t>(type);
        kinds_[static_cast<std::size_t>(type)] = static_cast<std::uint8_t>(
            (HasRule(rules, t) ? kHasRule : 0) | (ReachesFar(t) ? kFar : 0) | (ReachesThreeRows(t) ? kThree : 0));
    }
}

void BandStep::ChooseBands() {
    const TranformationTileJob& job = *job_;
    const int height = job.height;
    const int bands = std::min(threads_, height / kMinBandRows);
    reach_ = threeRows_.load(std::memory_order_relaxed) ? kMaxReach : kNearReach;
    std::int64_t total = 0;
    for (int y = 0; y < height; ++y) total += job.width + kRuleWeight * rowWeight_[static_cast<std::size_t>(y)];

    // Cuts where the weight so far reaches the next share, keeping every band kMinBandRows tall.
    bandBegin_.assign(1, 0);
    std::int64_t sum = 0;
    for (int y = 0; y < height && static_cast<int>(bandBegin_.size()) < bands; ++y) {
        sum += job.width + kRuleWeight * rowWeight_[static_cast<std::size_t>(y)];
        const int made = static_cast<int>(bandBegin_.size());  // bands begun so far
        const int rows = y + 1 - bandBegin_.back();
        const int rest = height - (y + 1);
        const bool share = sum * bands >= total * made;
        if (rows >= kMinBandRows && rest >= (bands - made) * kMinBandRows &&
            (share || rest == (bands - made) * kMinBandRows))
            bandBegin_.push_back(y + 1);
    }
    bandBegin_.push_back(height);
    // Nothing is known of a band until it has listed its visits: its neighbours wait.
    for (Progress& p : progress_) {
        p.top.store(0, std::memory_order_relaxed);
        p.bottom.store(0, std::memory_order_relaxed);
    }
}

void BandStep::Invert(int first, int last) {
    const TranformationTileJob& job = *job_;
    const int cells = job.width * job.height;
    bool damaged = false;
    for (int i = first; i < last; ++i) {
        const int v = job.shuffleIndexs[i];
        if (static_cast<unsigned>(v) < static_cast<unsigned>(cells))
            inverse_[static_cast<std::size_t>(v)] = i;
        else
            damaged = true;
    }
    if (damaged) unlisted_.store(true, std::memory_order_relaxed);
}

void BandStep::BeginList(int b) {
    const TranformationTileJob& job = *job_;
    const int width = job.width;
    const int cells = width * job.height;
    const int bands = static_cast<int>(bandBegin_.size()) - 1;
    const int top = bandBegin_[static_cast<std::size_t>(b)];
    const int bottom = bandBegin_[static_cast<std::size_t>(b) + 1];
    Band& band = bands_[static_cast<std::size_t>(b)];
    band.top = top;
    // Visits above syncAbove wait for the band above, those from syncBelow on for the band below.
    band.syncAbove = b > 0 ? (top + 2 * reach_) * width : 0;
    band.syncBelow = b + 1 < bands ? (bottom - 2 * reach_) * width : cells;
    band.list.clear();
    band.topOrders.clear();
    band.bottomOrders.clear();
    band.next = band.nextTop = band.nextBottom = 0;
    band.seenAbove = band.seenBelow = 0;
    band.pending.clear();
    band.blocked.assign(static_cast<std::size_t>(bottom - top), 0);
    band.blockedNear.assign(static_cast<std::size_t>(bottom - top), 0);
    band.scanMark.assign(static_cast<std::size_t>(bottom - top), 0);
    band.scan = 0;
    band.scannedAbove = band.scannedBelow = -1;
    band.rescan = true;
}

void BandStep::AddEntry(Band& band, int order, int cell) {
    const bool nearTop = cell < band.syncAbove, nearBottom = cell >= band.syncBelow;
    band.list.push_back(Entry{order, cell, cell / job_->width - band.top, nearTop, nearBottom});
    if (nearTop) band.topOrders.push_back(order);
    if (nearBottom) band.bottomOrders.push_back(order);
}

bool BandStep::ListFromInverse(int b, bool check) {
    // Visit i goes to shuffle[i] + rotation (mod cells): the band's cells hold the values of one
    // or two runs, whose positions are marked in a bitmap and read back in order.
    BeginList(b);
    const TranformationTileJob& job = *job_;
    const int width = job.width;
    const int cells = width * job.height;
    const VisitOrder order(job.shuffleIndexs, cells, job.rdNumber);
    Band& band = bands_[static_cast<std::size_t>(b)];
    const int firstCell = bandBegin_[static_cast<std::size_t>(b)] * width;
    const int bandCells = bandBegin_[static_cast<std::size_t>(b) + 1] * width - firstCell;
    band.bits.assign(static_cast<std::size_t>(cells + 63) / 64, 0);
    int low = firstCell - order.rotation;
    if (low < 0) low += cells;
    const auto mark = [&](int from, int to) {
        for (int v = from; v < to; ++v) {
            const int i = inverse_[static_cast<std::size_t>(v)];
            // A position not written this step, or one shared by two values, fails this test.
            if (static_cast<unsigned>(i) >= static_cast<unsigned>(cells) || (check && job.shuffleIndexs[i] != v))
                return false;
            band.bits[static_cast<std::size_t>(i) >> 6] |= std::uint64_t{1} << (i & 63);
        }
        return true;
    };
    const bool whole = low + bandCells <= cells ? mark(low, low + bandCells)
                                                : mark(low, cells) && mark(0, low + bandCells - cells);
    if (!whole) return false;
    for (std::size_t w = 0; w < band.bits.size(); ++w)
        for (std::uint64_t x = band.bits[w]; x != 0; x &= x - 1) {
            const int i = static_cast<int>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(x)));
            AddEntry(band, i, order(i));
        }
    return true;
}

void BandStep::ListByScan(int b) {
    BeginList(b);
    const TranformationTileJob& job = *job_;
    const int width = job.width;
    const int cells = width * job.height;
    Band& band = bands_[static_cast<std::size_t>(b)];
    const VisitOrder order(job.shuffleIndexs, cells, job.rdNumber);
    const int firstCell = bandBegin_[static_cast<std::size_t>(b)] * width;
    const unsigned bandCells = static_cast<unsigned>(bandBegin_[static_cast<std::size_t>(b) + 1] * width - firstCell);
    for (int i = 0; i < cells; ++i) {
        const int cell = order(i);
        if (static_cast<unsigned>(cell - firstCell) < bandCells) AddEntry(band, i, cell);
    }
}

void BandStep::Publish(int b) {
    const Band& band = bands_[static_cast<std::size_t>(b)];
    Progress& mine = progress_[static_cast<std::size_t>(b)];
    mine.top.store(band.topOrders.empty() ? INT_MAX : band.topOrders[0], std::memory_order_release);
    mine.bottom.store(band.bottomOrders.empty() ? INT_MAX : band.bottomOrders[0], std::memory_order_release);
}

bool BandStep::EdgeReady(Band& band, int b, const Entry& entry) {
    // Positions are distinct: the band across has run every earlier visit near the edge once
    // its next one stands later. What it published only grows, so a value seen stays true.
    if (entry.top && band.seenAbove <= entry.order) {
        band.seenAbove = progress_[static_cast<std::size_t>(b) - 1].bottom.load(std::memory_order_acquire);
        if (band.seenAbove <= entry.order) return false;
    }
    if (entry.bottom && band.seenBelow <= entry.order) {
        band.seenBelow = progress_[static_cast<std::size_t>(b) + 1].top.load(std::memory_order_acquire);
        if (band.seenBelow <= entry.order) return false;
    }
    return true;
}

void BandStep::Block(Band& band, const Entry& entry, int delta) {
    const int rows = static_cast<int>(band.blocked.size());
    const int first = std::max(0, entry.row - 2 * reach_), last = std::min(rows - 1, entry.row + 2 * reach_);
    for (int y = first; y <= last; ++y) band.blocked[static_cast<std::size_t>(y)] += delta;
    const int nearFirst = std::max(0, entry.row - reach_), nearLast = std::min(rows - 1, entry.row + reach_);
    for (int y = nearFirst; y <= nearLast; ++y) band.blockedNear[static_cast<std::size_t>(y)] += delta;
}

bool BandStep::NearCut(const Band& band, const Entry& entry) const {
    // The rows a visit of the band across can reach.
    const int rows = static_cast<int>(band.blocked.size());
    return (band.syncAbove > 0 && entry.row < reach_) || (entry.bottom && entry.row >= rows - reach_);
}

void BandStep::RunVisit(int b, const Entry& entry) {
    TranformationTileJob& job = *job_;
    const ElementRuleTable& rules = *rules_;
    const int index = entry.cell;
    const std::uint8_t type = job.hot[index].type;
    if (HasRule(rules, type)) {
        Visit visit = Visit::InStep(job, index, entry.order);
        const int width = job.width;
        const int row = index / width;
        const int firstRow = std::max(0, row - reach_);
        const int endRow = std::min(job.height, row + reach_ + 1);
        visit.reachFirst = firstRow * width;
        visit.reachCount = static_cast<unsigned>((endRow - firstRow) * width);
        visit.farReach = &farReach_;
        visit.Run(rules[static_cast<std::size_t>(type)]);
    }
    Finish(b, entry);
}

void BandStep::Finish(int b, const Entry& entry) {
    // What the band publishes for an edge: its earliest visit near it that is not done, one put
    // aside (they are in order, and earlier than any not yet taken) or the next to be taken.
    // (nextTop and nextBottom count the visits near each edge taken from the list.)
    Band& band = bands_[static_cast<std::size_t>(b)];
    Progress& mine = progress_[static_cast<std::size_t>(b)];
    const auto earliest = [&](bool Entry::*near, const std::vector<int>& orders, std::size_t taken) {
        for (const Entry& e : band.pending)
            if (e.*near) return e.order;
        return taken < orders.size() ? orders[taken] : INT_MAX;
    };
    if (entry.top) mine.top.store(earliest(&Entry::top, band.topOrders, band.nextTop), std::memory_order_release);
    if (entry.bottom)
        mine.bottom.store(earliest(&Entry::bottom, band.bottomOrders, band.nextBottom), std::memory_order_release);
}

BandStep::Turn BandStep::Advance(int b) {
    // A visit whose cell holds nothing with a rule does nothing. When no visit of the band across
    // can reach the cell and no earlier visit put aside lies within the reach of it, what the
    // cell holds now is what it will hold at the visit's turn: such a visit is done at once.
    Band& band = bands_[static_cast<std::size_t>(b)];
    const TranformationTileJob& job = *job_;
    const ElementRuleTable& rules = *rules_;
    const auto idle = [&](const Entry& entry) { return !NearCut(band, entry) && !HasRule(rules, job.hot[entry.cell].type); };
    // A visit put aside runs once no earlier one put aside lies within twice the reach of it and
    // the band across is past it.
    const int bands = static_cast<int>(bandBegin_.size()) - 1;
    // (What the bands across publish is read only while a visit waits: their lines change often.)
    const bool anyPending = !band.pending.empty();
    const int above =
        anyPending && b > 0 ? progress_[static_cast<std::size_t>(b) - 1].bottom.load(std::memory_order_relaxed) : 0;
    const int below =
        anyPending && b + 1 < bands ? progress_[static_cast<std::size_t>(b) + 1].top.load(std::memory_order_relaxed) : 0;
    if (anyPending && (band.rescan || above != band.scannedAbove || below != band.scannedBelow)) {
        band.rescan = false;
        band.scannedAbove = above;
        band.scannedBelow = below;
        const unsigned scan = ++band.scan;
        const int rows = static_cast<int>(band.scanMark.size());
        const auto freeWithin = [&](const Entry& entry, int reach) {
            const int first = std::max(0, entry.row - reach), last = std::min(rows - 1, entry.row + reach);
            for (int y = first; y <= last; ++y)
                if (band.scanMark[static_cast<std::size_t>(y)] == scan) return false;
            return true;
        };
        for (std::size_t k = 0; k < band.pending.size(); ++k) {
            const Entry entry = band.pending[k];
            const bool done = freeWithin(entry, reach_) && idle(entry);
            if (done || (freeWithin(entry, 2 * reach_) && EdgeReady(band, b, entry))) {
                band.pending.erase(band.pending.begin() + static_cast<std::ptrdiff_t>(k));
                band.rescan = true;
                Block(band, entry, -1);
                if (done)
                    Finish(b, entry);
                else
                    RunVisit(b, entry);
                return Turn::Ran;
            }
            band.scanMark[static_cast<std::size_t>(entry.row)] = scan;
        }
    }
    // Then the next listed visit, unless too many are put aside already.
    const std::size_t count = band.list.size();
    bool finished = false;  // a visit was done at once
    while (band.next < count && band.pending.size() < kMostPending) {
        const std::size_t k = band.next++;
        if (k + kHotDistance < count) PrefetchLine(job.hot + band.list[k + kHotDistance].cell);
        if (k + kColdDistance < count) {
            // Only this band writes the cells away from its edges: their element can be read now;
            // a cell near an edge is fetched whatever it holds. As in order, the rows below and
            // above are asked for too (most moves test them and swap with the cell below).
            const Entry& ahead = band.list[k + kColdDistance];
            if (ahead.top || ahead.bottom || HasRule(rules, job.hot[ahead.cell].type)) {
                const int width = job.width;
                PrefetchLine(job.cold + ahead.cell);
                if (ahead.cell >= width) {
                    PrefetchLine(job.hot + (ahead.cell - width));
                    PrefetchLine(job.cold + (ahead.cell - width));
                }
                if (ahead.cell + width < width * job.height) PrefetchLine(job.hot + (ahead.cell + width));
            }
        }
        const Entry& entry = band.list[k];
        if (entry.top) ++band.nextTop;
        if (entry.bottom) ++band.nextBottom;
        if (band.blockedNear[static_cast<std::size_t>(entry.row)] == 0 && idle(entry)) {
            Finish(b, entry);
            finished = true;
            continue;
        }
        if (band.blocked[static_cast<std::size_t>(entry.row)] > 0 || !EdgeReady(band, b, entry)) {
            band.pending.push_back(entry);
            Block(band, entry, +1);
            continue;
        }
        RunVisit(b, entry);
        return Turn::Ran;
    }
    if (finished) return Turn::Ran;  // Done, if so, at the next call
    if (band.next >= count && band.pending.empty()) return Turn::Done;
    return Turn::Waits;
}
