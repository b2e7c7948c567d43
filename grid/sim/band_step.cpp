#include "grid/sim/band_step.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>

#include "grid/sim/apply_color_job.h"
#include "grid/sim/step_primitives.h"
#include "grid/sim/xorshift.h"

namespace {

// How many visits ahead a band asks for a later visit's hot entry, and its cold record.
constexpr std::size_t kHotDistance = 32;
constexpr std::size_t kColdDistance = 12;
// A band with more than kLazyShare / kLazyShareOf times its share of the cells (one of mostly
// air, cut tall) reads its listed visits back as it runs, rather than keep the others waiting
// while it lists.
constexpr std::int64_t kLazyShare = 3, kLazyShareOf = 2;
// How many visits beyond the next one a band that reads back as it runs has read.
constexpr std::size_t kReadAhead = 256;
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

int BandStep::GridReach(std::uint8_t type) {
    switch (static_cast<ElementType>(type)) {
        case ElementType::petrol:              // throws a spark 3 rows up
        case ElementType::pumpPetrol:
            return kMaxReach;
        case ElementType::spark:               // flies 2 rows a visit
        case ElementType::fireWork:
        case ElementType::gunpowder:           // burns into sparks
        case ElementType::fireworkPowder:      // burns into fireworks
        case ElementType::Sodium:              // reacts into sparks
        case ElementType::tnt:                 // catches fire as a spark
        case ElementType::simpleColor:         // the flash leaves sparks
        case ElementType::pumpGunpowder:       // pumps of the above
        case ElementType::pumpFireworkPowder:
            return kSparkReach;
        default:
            return kNearReach;
    }
}

int BandStep::RuleReach(std::uint8_t type) {
    switch (static_cast<ElementType>(type)) {
        case ElementType::petrol:  // throws a spark 3 rows up
            return 3;
        case ElementType::spark:  // fly two cells a visit
        case ElementType::fireWork:
            return kSparkReach;
        default:
            return 1;
    }
}

BandStep::BandStep(int threads) : threads_(threads > 1 ? threads : 1) {
    progress_ = std::vector<Progress>(static_cast<std::size_t>(threads_));
    bands_.resize(static_cast<std::size_t>(threads_));
    for (int t = 1; t < threads_; ++t) workers_.emplace_back([this, t] { WorkerLoop(t); });
}

BandStep::~BandStep() {
    quit_.store(true, std::memory_order_relaxed);
    epoch_.fetch_add(1, std::memory_order_release);
    epoch_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void BandStep::WorkerLoop(int thread) {
    std::uint64_t seen = 0;
    for (;;) {
        std::uint64_t now;
        while ((now = epoch_.load(std::memory_order_acquire)) == seen) epoch_.wait(seen, std::memory_order_acquire);
        if (quit_.load(std::memory_order_relaxed)) return;
        seen = now;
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
    reachSeen_.store(0, std::memory_order_relaxed);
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
        epoch_.fetch_add(1, std::memory_order_release);
        epoch_.notify_all();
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
    job.pixelsWritten = job.pixelsAfterStep != nullptr;
    ++stepsOnBands_;
    for (std::size_t b = 0; b + 1 < bandBegin_.size(); ++b) readBacksAsRun_ += bands_[b].readsBack;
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
    // Read while the job is there: past the last barrier the caller may have let it go.
    const bool writePixels = job_->pixelsAfterStep != nullptr;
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
    if (writePixels) {
        // Every visit is done. Each band's thread writes its rows' colours, whose cold lines its
        // core mostly holds already (a gather by the caller alone would fetch every one of them).
        const auto b = static_cast<std::size_t>(thread);
        if (thread < bands) WritePixels(bandBegin_[b], bandBegin_[b + 1]);
        Barrier();
    }
}

void BandStep::WritePixels(int firstRow, int endRow) const {
    const int width = job_->width;
    const ApplyColor32TileJob copy{job_->pixelsAfterStep, job_->cold, width * job_->height};
    copy.Execute(firstRow * width, endRow * width);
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
            Band& band = bands_[static_cast<std::size_t>(b)];
            if (band.next >= band.list.size()) return -1;
            ReadBack(band, band.next + 1);
            return band.list[band.next].order;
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
    if (job_->pixelsAfterStep != nullptr) WritePixels(0, job_->height);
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
    if ((seen & (kTwo | kThree)) != 0) reachSeen_.fetch_or(seen & (kTwo | kThree), std::memory_order_relaxed);
}

void BandStep::SortKinds(const ElementRuleTable& rules) {
    // Built every step: a table is small, and the caller's may change between two steps.
    for (int type = 0; type < 256; ++type) {
        const auto t = static_cast<std::uint8_t>(type);
        const int reach = GridReach(t);
        kinds_[static_cast<std::size_t>(type)] = static_cast<std::uint8_t>(
            (HasRule(rules, t) ? kHasRule : 0) | (ReachesFar(t) ? kFar : 0) |
            (reach == kMaxReach ? kThree : reach == kSparkReach ? kTwo : 0));
    }
}

void BandStep::ChooseBands() {
    const TranformationTileJob& job = *job_;
    const int height = job.height;
    const int bands = std::min(threads_, height / kMinBandRows);
    const std::uint8_t seen = reachSeen_.load(std::memory_order_relaxed);
    reach_ = (seen & kThree) != 0 ? kMaxReach : (seen & kTwo) != 0 ? kSparkReach : kNearReach;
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
    // Towards lower and higher rows: petrol throws its spark up (gravity's up, along the
    // columns) and reaches 1 row the other way; every other rule reaches as far both ways.
    const int up = job.nearbyIndexs[static_cast<int>(GravityDirection::Up)].y;
    const int petrolLow = up > 0 ? kNearReach : kMaxReach, petrolHigh = up < 0 ? kNearReach : kMaxReach;
    // While petrol can be on the grid, so can sparks.
    reachLow_ = reach_ == kMaxReach ? std::max(petrolLow, kSparkReach) : reach_;
    reachHigh_ = reach_ == kMaxReach ? std::max(petrolHigh, kSparkReach) : reach_;
    zone_ = reachLow_ + reachHigh_;
    for (int type = 0; type < 256; ++type) {
        const auto t = static_cast<std::size_t>(type);
        if ((kinds_[t] & kHasRule) == 0) {
            ruleReach_[t] = 0;
            continue;
        }
        const bool petrol = static_cast<ElementType>(type) == ElementType::petrol;
        const int reach = RuleReach(static_cast<std::uint8_t>(type));
        ruleReach_[t] = PackReach(std::min(reachLow_, petrol ? petrolLow : reach),
                                  std::min(reachHigh_, petrol ? petrolHigh : reach));
    }
    // Nothing is known of a band until it has listed its visits: its neighbours wait.
    for (Progress& p : progress_)
        for (EdgeLine* line : {&p.top, &p.bottom}) {
            for (std::atomic<int>& before : line->before) before.store(0, std::memory_order_relaxed);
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
    band.rows = bottom - top;
    // Visits above syncAbove may meet visits of the band above, those from syncBelow on visits
    // of the band below.
    band.syncAbove = b > 0 ? (top + zone_) * width : 0;
    band.syncBelow = b + 1 < bands ? (bottom - zone_) * width : cells;
    band.list.clear();
    band.listed = 0;
    band.readWord = 0;
    band.bits.clear();
    band.readsBack = false;
    for (int d = 0; d < kDepths; ++d) {
        band.topOrders[static_cast<std::size_t>(d)].clear();
        band.bottomOrders[static_cast<std::size_t>(d)].clear();
    }
    band.next = 0;
    band.nextTop.fill(0);
    band.nextBottom.fill(0);
    band.seenAbove.fill(0);
    band.seenBelow.fill(0);
    band.wakeAbove.fill(INT_MAX);
    band.wakeBelow.fill(INT_MAX);
    band.pending.clear();
    band.pendingInRow.assign(static_cast<std::size_t>(band.rows), 0);
    band.pendingRows.Assign(band.rows);
    band.earlierRows.Assign(band.rows);
    band.pendingTop = band.pendingBottom = 0;
    band.rescan = true;
}

BandStep::Entry BandStep::EntryOf(const Band& band, int order, int cell, int row) {
    return Entry{order, cell, row, cell < band.syncAbove, cell >= band.syncBelow};
}

void BandStep::AddEntry(Band& band, int order, int cell) {
    const Entry entry = EntryOf(band, order, cell, cell / job_->width - band.top);
    band.list.push_back(entry);
    band.listed = band.list.size();
    if (entry.top) band.topOrders[static_cast<std::size_t>(entry.row)].push_back(order);
    if (entry.bottom) band.bottomOrders[static_cast<std::size_t>(band.rows - 1 - entry.row)].push_back(order);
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
    // The band's j-th cell holds value low + j (mod cells): the first run ends at `split`.
    const int split = std::min(bandCells, cells - low);
    const auto valueOf = [low, split](int j) { return j < split ? low + j : j - split; };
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
    if (!mark(low, low + split) || !mark(0, bandCells - split)) return false;
    // Every cell of the band is listed once, and every row near an edge holds `width` of them: the
    // lists are sized first and written in place.
    band.list.resize(static_cast<std::size_t>(bandCells));
    band.firstCell = firstCell;
    const int bands = static_cast<int>(bandBegin_.size()) - 1;
    const int edgeRows = std::min(zone_, band.rows);
    if (kLazyShareOf * bandCells * bands > kLazyShare * cells) {
        // Read back as the band runs; the visits near each edge are listed now, from the cells'
        // positions row by row, put in order.
        band.readsBack = true;
        const auto edgeRow = [&](int row, std::vector<int>& orders) {
            orders.resize(static_cast<std::size_t>(width));
            const int j0 = row * width;
            for (int x = 0; x < width; ++x)
                orders[static_cast<std::size_t>(x)] = inverse_[static_cast<std::size_t>(valueOf(j0 + x))];
            std::sort(orders.begin(), orders.end());
        };
        for (int d = 0; d < edgeRows; ++d) {
            if (band.syncAbove > 0) edgeRow(d, band.topOrders[static_cast<std::size_t>(d)]);
            if (band.syncBelow < cells) edgeRow(band.rows - 1 - d, band.bottomOrders[static_cast<std::size_t>(d)]);
        }
        return true;
    }
    // Whether a visit lies near an edge is as good as random: rather than branch on it, every
    // visit writes its position to a list, that of its depth or else one thrown away.
    std::array<int*, kDepths + 1> topAt{}, bottomAt{};
    std::array<int, 1> discard{};
    topAt.fill(discard.data());
    bottomAt.fill(discard.data());
    for (int d = 0; d < edgeRows; ++d) {
        const auto at = static_cast<std::size_t>(d);
        if (band.syncAbove > 0) {
            band.topOrders[at].resize(static_cast<std::size_t>(width));
            topAt[at] = band.topOrders[at].data();
        }
        if (band.syncBelow < cells) {
            band.bottomOrders[at].resize(static_cast<std::size_t>(width));
            bottomAt[at] = band.bottomOrders[at].data();
        }
    }
    const int last = band.rows - 1;
    ReadBackEach(band, band.list.size(), [&](const Entry& entry) {
        const std::size_t top = entry.top ? static_cast<std::size_t>(entry.row) : kDepths;
        const std::size_t bottom = entry.bottom ? static_cast<std::size_t>(last - entry.row) : kDepths;
        *topAt[top] = entry.order;
        topAt[top] += entry.top;
        *bottomAt[bottom] = entry.order;
        bottomAt[bottom] += entry.bottom;
    });
    return true;
}

template <class Each>
void BandStep::ReadBackEach(Band& band, std::size_t until, Each&& each) const {
    const TranformationTileJob& job = *job_;
    const VisitOrder order(job.shuffleIndexs, job.width * job.height, job.rdNumber);
    // A cell's row within the band without a division: (c + 0.5) / width lies at least 0.5 / width
    // inside its whole number, far beyond the rounding of a double.
    const double perRow = 1.0 / job.width;
    until = std::min(until, band.list.size());
    while (band.listed < until && band.readWord < band.bits.size()) {
        const std::size_t w = band.readWord++;
        for (std::uint64_t x = band.bits[w]; x != 0; x &= x - 1) {
            const int i = static_cast<int>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(x)));
            const int cell = order(i);
            const Entry entry = EntryOf(band, i, cell, static_cast<int>((cell - band.firstCell + 0.5) * perRow));
            band.list[band.listed++] = entry;
            each(entry);
        }
    }
}

void BandStep::ReadBack(Band& band, std::size_t until) const {
    ReadBackEach(band, until, [](const Entry&) {});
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
    Band& band = bands_[static_cast<std::size_t>(b)];
    Progress& mine = progress_[static_cast<std::size_t>(b)];
    PublishEdge(band, true, mine.top);
    PublishEdge(band, false, mine.bottom);
}

void BandStep::PublishEdge(Band& band, bool top, EdgeLine& line) {
    // Per depth, the earliest visit not done: one put aside (they are in order, and earlier than
    // any not yet taken) or the next to be taken; then the earliest within each depth.
    const auto& orders = top ? band.topOrders : band.bottomOrders;
    const auto& taken = top ? band.nextTop : band.nextBottom;
    // (A visit meets visits across within zone_ rows of the edge at most: deeper ones are not read.)
    const std::size_t depths = static_cast<std::size_t>(zone_);
    // The visits put aside, earliest first: the first at a depth shallower than every one before
    // it is the earliest within each depth from its own down to theirs.
    std::array<int, kDepths> aside;
    aside.fill(INT_MAX);
    if ((top ? band.pendingTop : band.pendingBottom) > 0) {
        std::size_t shallowest = depths;
        for (const Entry& e : band.pending) {
            if (!(top ? e.top : e.bottom)) continue;
            const auto d = static_cast<std::size_t>(top ? e.row : band.rows - 1 - e.row);
            if (d >= shallowest) continue;
            for (std::size_t k = d; k < shallowest; ++k) aside[k] = e.order;
            shallowest = d;
            if (d == 0) break;
        }
    }
    int within = INT_MAX;
    for (std::size_t d = 0; d < depths; ++d) {
        if (taken[d] < orders[d].size()) within = std::min(within, orders[d][taken[d]]);
        line.before[d].store(std::min(within, aside[d]), std::memory_order_release);
    }
}

bool BandStep::EdgeReady(Band& band, int b, const Entry& entry, int above, int below) {
    // A visit `d` rows from the edge meets one `e` rows across it when d + e + 1 <= the distance
    // towards that edge (`above`: the band before, on lower rows).
    // Positions are distinct: the band across has run every earlier visit within that depth
    // once its earliest one not done stands later. A value seen stays true.
    // A visit that waits notes what it waits for (see Woken).
    if (entry.top && entry.row < above) {
        const std::size_t depth = static_cast<std::size_t>(above - 1 - entry.row);
        int& seen = band.seenAbove[depth];
        if (seen <= entry.order) {
            seen = progress_[static_cast<std::size_t>(b) - 1].bottom.before[depth].load(std::memory_order_acquire);
            if (seen <= entry.order) {
                band.wakeAbove[depth] = std::min(band.wakeAbove[depth], entry.order);
                return false;
            }
        }
    }
    const int fromBottom = band.rows - 1 - entry.row;
    if (entry.bottom && fromBottom < below) {
        const std::size_t depth = static_cast<std::size_t>(below - 1 - fromBottom);
        int& seen = band.seenBelow[depth];
        if (seen <= entry.order) {
            seen = progress_[static_cast<std::size_t>(b) + 1].top.before[depth].load(std::memory_order_acquire);
            if (seen <= entry.order) {
                band.wakeBelow[depth] = std::min(band.wakeBelow[depth], entry.order);
                return false;
            }
        }
    }
    return true;
}

bool BandStep::Woken(const Band& band, int b) const {
    // Every visit put aside waits for the band across or for an earlier one put aside; so while
    // no value a visit waits for across has been passed, none can run.
    const auto depths = static_cast<std::size_t>(zone_);
    const int bands = static_cast<int>(bandBegin_.size()) - 1;
    const auto passed = [depths](const EdgeLine& line, const std::array<int, kDepths>& wake) {
        for (std::size_t d = 0; d < depths; ++d)
            if (wake[d] != INT_MAX && line.before[d].load(std::memory_order_relaxed) > wake[d]) return true;
        return false;
    };
    const auto at = static_cast<std::size_t>(b);
    return (b > 0 && passed(progress_[at - 1].bottom, band.wakeAbove)) ||
           (b + 1 < bands && passed(progress_[at + 1].top, band.wakeBelow));
}

bool BandStep::Ready(Band& band, int b, const Entry& entry, const RowBits& earlier, int& reach) {
    // First no earlier visit that can write the cell, in the band (`earlier`) or across: one on
    // a lower row within the step's reach towards higher rows, or on a higher row within its
    // reach towards lower ones. Then the cell holds what it will at the visit's turn, and the
    // element's reach says how far to look for the rest.
    const int low = reachLow_, high = reachHigh_;
    if (earlier.AnyIn(entry.row - high, entry.row + low) || !EdgeReady(band, b, entry, high, low)) return false;
    reach = ruleReach_[job_->hot[entry.cell].type];
    if (reach == 0) return true;
    const int above = high + ReachLow(reach), below = low + ReachHigh(reach);
    return !earlier.AnyIn(entry.row - above, entry.row + below) && EdgeReady(band, b, entry, above, below);
}

void BandStep::Block(Band& band, const Entry& entry, int delta) {
    int& count = band.pendingInRow[static_cast<std::size_t>(entry.row)];
    count += delta;
    if (count > 0)
        band.pendingRows.Set(entry.row);
    else
        band.pendingRows.Reset(entry.row);
    if (entry.top) band.pendingTop += delta;
    if (entry.bottom) band.pendingBottom += delta;
}

void BandStep::Take(Band& band, const Entry& entry) {
    if (entry.top) ++band.nextTop[static_cast<std::size_t>(entry.row)];
    if (entry.bottom) ++band.nextBottom[static_cast<std::size_t>(band.rows - 1 - entry.row)];
}

void BandStep::RunVisit(int b, const Entry& entry, int reach) {
    TranformationTileJob& job = *job_;
    const ElementRuleTable& rules = *rules_;
    const int index = entry.cell;
    const std::uint8_t type = job.hot[index].type;
    Visit visit = Visit::InStep(job, index, entry.order);
    const int width = job.width;
    const int row = entry.row + bands_[static_cast<std::size_t>(b)].top;
    const int firstRow = std::max(0, row - ReachLow(reach));
    const int endRow = std::min(job.height, row + ReachHigh(reach) + 1);
    visit.reachFirst = firstRow * width;
    visit.reachCount = static_cast<unsigned>((endRow - firstRow) * width);
    visit.farReach = &farReach_;
    visit.Run(rules[static_cast<std::size_t>(type)]);
    Finish(b, entry);
}

void BandStep::Finish(int b, const Entry& entry) {
    Band& band = bands_[static_cast<std::size_t>(b)];
    Progress& mine = progress_[static_cast<std::size_t>(b)];
    if (entry.top) PublishEdge(band, true, mine.top);
    if (entry.bottom) PublishEdge(band, false, mine.bottom);
}

BandStep::Turn BandStep::Advance(int b) {
    // A visit whose cell holds nothing with a rule does nothing: once it is ready it is done at
    // once, as is every visit as soon as nothing earlier can meet it.
    Band& band = bands_[static_cast<std::size_t>(b)];
    const TranformationTileJob& job = *job_;
    // A visit put aside runs once no earlier one put aside, nor one of the band across, can meet it.
    // One look runs every such visit: one that runs cannot meet an earlier one still put aside
    // (its rows were counted), so what it does leaves those as they were, and the later ones
    // are looked at after it. (What the bands across publish is read only while a visit waits:
    // their lines change often.)
    if (!band.pending.empty() && (band.rescan || Woken(band, b))) {
        band.rescan = false;
        band.wakeAbove.fill(INT_MAX);
        band.wakeBelow.fill(INT_MAX);
        band.earlierRows.Clear();
        bool ran = false;
        for (std::size_t k = 0; k < band.pending.size();) {
            const Entry entry = band.pending[k];
            int reach = 0;
            if (!Ready(band, b, entry, band.earlierRows, reach)) {
                band.earlierRows.Set(entry.row);
                // Every later one has an earlier one waiting within the step's reach of its row.
                if (band.earlierRows.Covers(reachHigh_, reachLow_)) break;
                ++k;
                continue;
            }
            band.pending.erase(band.pending.begin() + static_cast<std::ptrdiff_t>(k));
            Block(band, entry, -1);
            if (reach == 0)
                Finish(b, entry);
            else
                RunVisit(b, entry, reach);
            ran = true;
            if (scheduled_) {
                // One visit a turn; the next turn looks from the first again.
                band.rescan = true;
                return Turn::Ran;
            }
        }
        if (ran) return Turn::Ran;
    }
    // Then the next listed visit, unless too many are put aside already.
    const ElementRuleTable& rules = *rules_;
    const std::size_t count = band.list.size();
    bool finished = false;  // a visit was done at once
    while (band.next < count && band.pending.size() < kMostPending) {
        const std::size_t k = band.next++;
        if (k + kHotDistance >= band.listed) ReadBack(band, k + kHotDistance + kReadAhead);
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
        int reach = 0;
        bool ready = true;
        if (!entry.top && !entry.bottom && band.pending.empty()) {
            // Away from the edges with nothing put aside, nothing earlier can meet the visit.
            reach = ruleReach_[job.hot[entry.cell].type];
        } else {
            Take(band, entry);
            ready = Ready(band, b, entry, band.pendingRows, reach);
        }
        if (ready) {
            if (reach == 0) {
                Finish(b, entry);
                finished = true;
                continue;
            }
            RunVisit(b, entry, reach);
            return Turn::Ran;
        }
        band.pending.push_back(entry);
        Block(band, entry, +1);
    }
    if (finished) return Turn::Ran;  // Done, if so, at the next call
    if (band.next >= count && band.pending.empty()) return Turn::Done;
    return Turn::Waits;
}
