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
// Spins before a waiting thread gives its core away.
constexpr int kSpinsBeforeYield = 256;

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

// A cell with a rule costs about this many times a cell of air; rows are weighed so when the
// bands are cut.
constexpr std::int64_t kRuleWeight = 16;

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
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
    bandNs_ = NowNs() - start;
    if (bandNs_ > orderNs_) {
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
    if (threads_ < 2 || farReach_.load(std::memory_order_relaxed)) return false;
    if (job.width <= 0 || job.height < 2 * kMinBandRows) return false;
    if (static_cast<std::int64_t>(job.width) * job.height > INT_MAX) return false;
    if (job.hot == nullptr || job.cold == nullptr || job.shuffleIndexs == nullptr || job.nearbyIndexs == nullptr ||
        job.indexAroundTiles == nullptr)
        return false;
    if (!RowsHoldTheRules(job)) return false;

    job_ = &job;
    rules_ = &rules;
    deadlineNs_ = deadlineNs;
    collapse_.store(false, std::memory_order_relaxed);
    parked_.store(0, std::memory_order_relaxed);
    declined_.store(false, std::memory_order_relaxed);
    threeRows_.store(false, std::memory_order_relaxed);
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
    for (int spin = 0; passed_.load(std::memory_order_acquire) == generation; ++spin) {
        if (spin < kSpinsBeforeYield)
            CpuRelax();
        else
            passed_.wait(generation, std::memory_order_acquire);
    }
}

void BandStep::StepOn(int thread) {
    const int height = job_->height;
    ScanRows(static_cast<int>(static_cast<std::int64_t>(height) * thread / threads_),
             static_cast<int>(static_cast<std::int64_t>(height) * (thread + 1) / threads_));
    Barrier();
    if (declined_.load(std::memory_order_relaxed)) {
        Barrier();  // every thread has seen the decision before the caller goes on
        return;
    }
    if (thread == 0) ChooseBands();
    Barrier();
    const int bands = static_cast<int>(bandBegin_.size()) - 1;
    if (thread < bands) {
        ListBand(thread);
        for (int spin = 0; !collapse_.load(std::memory_order_relaxed);) {
            const Turn turn = Advance(thread);
            if (turn == Turn::Done) break;
            if (turn == Turn::Ran) {
                spin = 0;
                continue;
            }
            if (thread == 0 && NowNs() > deadlineNs_) collapse_.store(true, std::memory_order_relaxed);
            if (++spin < kSpinsBeforeYield)
                CpuRelax();
            else
                std::this_thread::yield();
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
        if (spin < kSpinsBeforeYield)
            CpuRelax();
        else
            std::this_thread::yield();
    }
    if (collapse_.load(std::memory_order_relaxed)) DrainBands(bands);
}

void BandStep::DrainBands(int bands) {
    // Every band stopped after a whole visit, having published what it ran. The band whose next
    // visit stands first in the order can always run it.
    ++collapses_;
    for (;;) {
        int first = -1;
        for (int b = 0; b < bands; ++b) {
            const Band& band = bands_[static_cast<std::size_t>(b)];
            if (band.next >= band.list.size()) continue;
            if (first < 0 || band.list[band.next].order <
                                 bands_[static_cast<std::size_t>(first)].list[bands_[static_cast<std::size_t>(first)].next].order)
                first = b;
        }
        if (first < 0) return;
        if (Advance(first) != Turn::Ran) {
            scheduleStuck_ = true;  // cannot happen: the first visit waits for nothing
            return;
        }
    }
}

void BandStep::StepScheduled() {
    ScanRows(0, job_->height);
    if (declined_.load(std::memory_order_relaxed)) return;
    ChooseBands();
    const int bands = static_cast<int>(bandBegin_.size()) - 1;
    for (int b = 0; b < bands; ++b) ListBand(b);
    XorShift32 r = XorShift32::FromSeed(schedule_);
    std::vector<int> ready;
    for (;;) {
        ready.clear();
        int ahead = -1, aheadOrder = -1;
        for (int b = 0; b < bands; ++b) {
            Band& band = bands_[static_cast<std::size_t>(b)];
            if (band.next >= band.list.size() || !Ready(b)) continue;
            ready.push_back(b);
            if (band.list[band.next].order > aheadOrder) {
                ahead = b;
                aheadOrder = band.list[band.next].order;
            }
        }
        if (ready.empty()) {
            // Every band is done, unless the waits held each other up.
            for (int b = 0; b < bands; ++b)
                if (bands_[static_cast<std::size_t>(b)].next < bands_[static_cast<std::size_t>(b)].list.size())
                    scheduleStuck_ = true;
            break;
        }
        const int pick = r.NextInt(0, 4) != 0 ? ahead : ready[static_cast<std::size_t>(r.NextInt(0, static_cast<int>(ready.size())))];
        Advance(pick);
    }
    schedule_ = r.NextUInt() | 1u;
}

void BandStep::ScanRows(int first, int last) {
    const TranformationTileJob& job = *job_;
    bool far = false, three = false;
    for (int y = first; y < last; ++y) {
        const HotCell* row = job.hot + static_cast<std::size_t>(y) * job.width;
        int ruled = 0;
        for (int x = 0; x < job.width; ++x) {
            const std::uint8_t type = row[x].type;
            ruled += HasRule(*rules_, type) ? 1 : 0;
            far |= ReachesFar(type);
            three |= ReachesThreeRows(type);
        }
        rowWeight_[static_cast<std::size_t>(y)] = ruled;
    }
    if (far) declined_.store(true, std::memory_order_relaxed);
    if (three) threeRows_.store(true, std::memory_order_relaxed);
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

void BandStep::ListBand(int b) {
    const TranformationTileJob& job = *job_;
    const int width = job.width;
    const int cells = width * job.height;
    const int bands = static_cast<int>(bandBegin_.size()) - 1;
    const int top = bandBegin_[static_cast<std::size_t>(b)];
    const int bottom = bandBegin_[static_cast<std::size_t>(b) + 1];
    // Visits above syncAbove wait for the band above, those from syncBelow on for the band below.
    const int syncAbove = b > 0 ? (top + 2 * reach_) * width : 0;
    const int syncBelow = b + 1 < bands ? (bottom - 2 * reach_) * width : cells;

    Band& band = bands_[static_cast<std::size_t>(b)];
    band.list.clear();
    band.topOrders.clear();
    band.bottomOrders.clear();
    band.next = band.nextTop = band.nextBottom = 0;
    band.seenAbove = band.seenBelow = 0;
    const VisitOrder order(job.shuffleIndexs, cells, job.rdNumber);
    const int firstCell = top * width;
    const unsigned bandCells = static_cast<unsigned>((bottom - top) * width);
    for (int i = 0; i < cells; ++i) {
        const int cell = order(i);
        if (static_cast<unsigned>(cell - firstCell) >= bandCells) continue;
        const bool nearTop = cell < syncAbove, nearBottom = cell >= syncBelow;
        band.list.push_back(Entry{i, cell, nearTop, nearBottom});
        if (nearTop) band.topOrders.push_back(i);
        if (nearBottom) band.bottomOrders.push_back(i);
    }
    Progress& mine = progress_[static_cast<std::size_t>(b)];
    mine.top.store(band.topOrders.empty() ? INT_MAX : band.topOrders[0], std::memory_order_release);
    mine.bottom.store(band.bottomOrders.empty() ? INT_MAX : band.bottomOrders[0], std::memory_order_release);
}

bool BandStep::Ready(int b) {
    Band& band = bands_[static_cast<std::size_t>(b)];
    const Entry& entry = band.list[band.next];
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

BandStep::Turn BandStep::Advance(int b) {
    Band& band = bands_[static_cast<std::size_t>(b)];
    const std::size_t count = band.list.size();
    if (band.next >= count) return Turn::Done;
    if (!Ready(b)) return Turn::Waits;

    TranformationTileJob& job = *job_;
    const ElementRuleTable& rules = *rules_;
    const std::size_t k = band.next;
    if (k + kHotDistance < count) PrefetchLine(job.hot + band.list[k + kHotDistance].cell);
    if (k + kColdDistance < count) {
        // Only this band writes the cells away from its edges: their element can be read now;
        // a cell near an edge is fetched whatever it holds.
        const Entry& ahead = band.list[k + kColdDistance];
        if (ahead.top || ahead.bottom || HasRule(rules, job.hot[ahead.cell].type)) PrefetchLine(job.cold + ahead.cell);
    }
    const Entry& entry = band.list[k];
    const int index = entry.cell;
    const std::uint8_t type = job.hot[index].type;
    if (HasRule(rules, type)) {
        Visit visit(job, index,
                    XorShift32::FromSeed(static_cast<std::uint32_t>(job.rdNumber) + static_cast<std::uint32_t>(entry.order)),
                    true);
        const int width = job.width;
        const int row = index / width;
        const int firstRow = std::max(0, row - reach_);
        const int endRow = std::min(job.height, row + reach_ + 1);
        visit.reachFirst = firstRow * width;
        visit.reachCount = static_cast<unsigned>((endRow - firstRow) * width);
        visit.farReach = &farReach_;
        rules[static_cast<std::size_t>(type)](visit);
        visit.WriteBack();
        visit.StorePendingWriteBack();
    }
    ++band.next;
    Progress& mine = progress_[static_cast<std::size_t>(b)];
    if (entry.top) {
        ++band.nextTop;
        mine.top.store(band.nextTop < band.topOrders.size() ? band.topOrders[band.nextTop] : INT_MAX,
                       std::memory_order_release);
    }
    if (entry.bottom) {
        ++band.nextBottom;
        mine.bottom.store(band.nextBottom < band.bottomOrders.size() ? band.bottomOrders[band.nextBottom] : INT_MAX,
                          std::memory_order_release);
    }
    return Turn::Ran;
}
