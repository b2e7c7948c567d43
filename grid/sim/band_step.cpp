#include "grid/sim/band_step.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "grid/sim/step_primitives.h"
#include "grid/sim/xorshift.h"

namespace {

// How many visits ahead a band asks for a later visit's hot entry, and its cold record.
constexpr int kHotDistance = 32;
constexpr int kColdDistance = 12;
// Spins before a waiting thread gives its core away.
constexpr int kSpinsBeforeYield = 256;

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

BandStep::BandStep(int threads) : threads_(threads > 1 ? threads : 1) {
    progress_ = std::vector<Progress>(static_cast<std::size_t>(threads_));
    visits_.resize(static_cast<std::size_t>(threads_));
    topOrders_.resize(static_cast<std::size_t>(threads_));
    bottomOrders_.resize(static_cast<std::size_t>(threads_));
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
    if (job.width <= 0 || job.height < 2 * kMinBandRows) return false;
    if (static_cast<std::int64_t>(job.width) * job.height > INT_MAX) return false;
    if (job.hot == nullptr || job.cold == nullptr || job.shuffleIndexs == nullptr || job.nearbyIndexs == nullptr ||
        job.indexAroundTiles == nullptr)
        return false;
    if (!RowsHoldTheRules(job)) return false;

    job_ = &job;
    rules_ = &rules;
    declined_.store(false, std::memory_order_relaxed);
    rowWeight_.assign(static_cast<std::size_t>(job.height), 0);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++epoch_;
    }
    wake_.notify_all();
    StepOn(0);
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
    ScanRows(thread);
    Barrier();
    if (declined_.load(std::memory_order_relaxed)) {
        Barrier();  // every thread has seen the decision before the caller goes on
        return;
    }
    if (thread == 0) ChooseBands();
    Barrier();
    const int bands = static_cast<int>(bandBegin_.size()) - 1;
    if (thread < bands) RunBand(thread);
    Barrier();
}

void BandStep::ScanRows(int thread) {
    const TranformationTileJob& job = *job_;
    const int first = static_cast<int>(static_cast<std::int64_t>(job.height) * thread / threads_);
    const int last = static_cast<int>(static_cast<std::int64_t>(job.height) * (thread + 1) / threads_);
    bool far = false;
    for (int y = first; y < last; ++y) {
        const HotCell* row = job.hot + static_cast<std::size_t>(y) * job.width;
        int ruled = 0;
        for (int x = 0; x < job.width; ++x) {
            const std::uint8_t type = row[x].type;
            ruled += HasRule(*rules_, type) ? 1 : 0;
            far |= ReachesFar(type);
        }
        rowWeight_[static_cast<std::size_t>(y)] = ruled;
    }
    if (far) declined_.store(true, std::memory_order_relaxed);
}

void BandStep::ChooseBands() {
    const TranformationTileJob& job = *job_;
    const int height = job.height;
    const int bands = std::min(threads_, height / kMinBandRows);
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
        if (rows >= kMinBandRows && rest >= (bands - made) * kMinBandRows && (share || rest == (bands - made) * kMinBandRows))
            bandBegin_.push_back(y + 1);
    }
    bandBegin_.push_back(height);
    // Nothing is known of a band until it has listed its visits: its neighbours wait.
    for (Progress& p : progress_) {
        p.top.store(0, std::memory_order_relaxed);
        p.bottom.store(0, std::memory_order_relaxed);
    }
}

void BandStep::RunBand(int band) {
    TranformationTileJob& job = *job_;
    const ElementRuleTable& rules = *rules_;
    const int width = job.width;
    const int cells = width * job.height;
    const int bands = static_cast<int>(bandBegin_.size()) - 1;
    const int top = bandBegin_[static_cast<std::size_t>(band)];
    const int bottom = bandBegin_[static_cast<std::size_t>(band) + 1];

    // Visits above syncAbove wait for the band above, those from syncBelow on for the band below.
    const int syncAbove = band > 0 ? (top + 2 * kReach) * width : 0;
    const int syncBelow = band + 1 < bands ? (bottom - 2 * kReach) * width : cells;

    // This band's visits in the step's order, and the positions of those near each edge.
    std::vector<Entry>& list = visits_[static_cast<std::size_t>(band)];
    std::vector<int>& topOrders = topOrders_[static_cast<std::size_t>(band)];
    std::vector<int>& bottomOrders = bottomOrders_[static_cast<std::size_t>(band)];
    list.clear();
    topOrders.clear();
    bottomOrders.clear();
    const VisitOrder order(job.shuffleIndexs, cells, job.rdNumber);
    const int firstCell = top * width;
    const unsigned bandCells = static_cast<unsigned>((bottom - top) * width);
    for (int i = 0; i < cells; ++i) {
        const int cell = order(i);
        if (static_cast<unsigned>(cell - firstCell) >= bandCells) continue;
        const bool nearTop = cell < syncAbove, nearBottom = cell >= syncBelow;
        list.push_back(Entry{i, cell, nearTop, nearBottom});
        if (nearTop) topOrders.push_back(i);
        if (nearBottom) bottomOrders.push_back(i);
    }
    Progress& mine = progress_[static_cast<std::size_t>(band)];
    std::size_t nextTop = 0, nextBottom = 0;
    const auto publish = [](std::atomic<int>& edge, const std::vector<int>& orders, std::size_t next) {
        edge.store(next < orders.size() ? orders[next] : INT_MAX, std::memory_order_release);
    };
    publish(mine.top, topOrders, nextTop);
    publish(mine.bottom, bottomOrders, nextBottom);

    // Waits until the band across has run all its visits near the common edge before `position`.
    const auto waitFor = [](std::atomic<int>& across, int position) {
        for (int spin = 0; across.load(std::memory_order_acquire) < position; ++spin) {
            if (spin < kSpinsBeforeYield)
                CpuRelax();
            else
                std::this_thread::yield();
        }
    };
    std::atomic<int>* above = band > 0 ? &progress_[static_cast<std::size_t>(band) - 1].bottom : nullptr;
    std::atomic<int>* below = band + 1 < bands ? &progress_[static_cast<std::size_t>(band) + 1].top : nullptr;

    const std::size_t count = list.size();
    for (std::size_t k = 0; k < count; ++k) {
        if (k + kHotDistance < count) PrefetchLine(job.hot + list[k + kHotDistance].cell);
        if (k + kColdDistance < count) {
            // Only this band writes the cells away from its edges: their element can be read now;
            // a cell near an edge is fetched whatever it holds.
            const Entry& ahead = list[k + kColdDistance];
            if (ahead.top || ahead.bottom || HasRule(rules, job.hot[ahead.cell].type))
                PrefetchLine(job.cold + ahead.cell);
        }
        const Entry& entry = list[k];
        const int position = entry.order;
        const int index = entry.cell;
        // Positions are distinct: the band across has run every earlier visit near the edge
        // once its next one stands later.
        if (entry.top) waitFor(*above, position + 1);
        if (entry.bottom) waitFor(*below, position + 1);

        const std::uint8_t type = job.hot[index].type;
        if (HasRule(rules, type)) {
            Visit visit(job, index,
                        XorShift32::FromSeed(static_cast<std::uint32_t>(job.rdNumber) + static_cast<std::uint32_t>(position)),
                        true);
            const int row = index / width;
            const int firstRow = std::max(0, row - kReach);
            const int endRow = std::min(job.height, row + kReach + 1);
            visit.reachFirst = firstRow * width;
            visit.reachCount = static_cast<unsigned>((endRow - firstRow) * width);
            visit.farReach = &farReach_;
            rules[static_cast<std::size_t>(type)](visit);
            visit.WriteBack();
            visit.StorePendingWriteBack();
        }
        if (entry.top) publish(mine.top, topOrders, ++nextTop);
        if (entry.bottom) publish(mine.bottom, bottomOrders, ++nextBottom);
    }
}
