// The 2D physics step as the life box loads it: 850 dots of radius 0.05 in a 5.4 × 8 box, one
// 50 Hz step through the engine's layer (hooks, node sync, Box2D, write-back, contacts). Once the
// pile has settled, and while a fresh drop is still piling up, each with continuous physics on
// (argument 1) and off (0). Also the eraser's circle overlap.

#include <benchmark/benchmark.h>

#include "engine/physics2d/physics2d.h"
#include "engine/scene/node.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

constexpr int kDots = 850;
constexpr float kRadius = 0.05f;
constexpr float kWidth = 5.4f, kHeight = 8.0f;

class Counter : public Behaviour, public ContactHooks2D {
public:
    static inline long contacts = 0;
    void OnCollisionEnter2D(const Collision2D&) override { ++contacts; }
};

void Wall(const glm::vec2& center, const glm::vec2& size) {
    Node* n = Node::Create("wall");
    n->tag = "boundary";
    n->SetPosition({center, 0});
    n->AddComponent<BoxCollider2D>()->SetSize(size);
}

// The box and its dots, dropped in rows from the upper half with a little stagger.
void BuildBox() {
    World::Reset();
    Time::Reset();
    constexpr float t = 0.2f;
    Wall({0, -t / 2}, {kWidth + 2 * t, t});
    Wall({0, kHeight + t / 2}, {kWidth + 2 * t, t});
    Wall({-kWidth / 2 - t / 2, kHeight / 2}, {t, kHeight});
    Wall({kWidth / 2 + t / 2, kHeight / 2}, {t, kHeight});
    Node* parent = Node::Create("dots");
    const int perRow = static_cast<int>(kWidth / (2.4f * kRadius));
    for (int i = 0; i < kDots; ++i) {
        const int row = i / perRow, col = i % perRow;
        Node* dot = Node::Create("dot", parent);
        dot->tag = "water";
        dot->SetPosition({-kWidth / 2 + 0.1f + col * 2.4f * kRadius + (row % 2) * 0.03f, 4.0f + row * 2.4f * kRadius, 0});
        dot->AddComponent<Rigidbody2D>();
        dot->AddComponent<CircleCollider2D>()->SetRadius(kRadius);
        dot->AddComponent<Counter>();
    }
}

void Step() { World::Get().RunPhysicsStep(); }

void BM_SettledStep(benchmark::State& state) {
    BuildBox();
    Physics2D::SetContinuousPhysics(state.range(0) != 0);
    for (int i = 0; i < 15 * 50; ++i) Step();  // 15 s of settling
    for (auto _ : state) Step();
    state.counters["contactsPerStep"] = benchmark::Counter(static_cast<double>(Counter::contacts) / (15 * 50 + state.iterations()));
    World::Reset();
}
BENCHMARK(BM_SettledStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The first two seconds after the drop: the pile forms (most contacts begin here). Argument:
// continuous physics on (1, the default) or off (0).
void BM_PilingUpSteps(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        BuildBox();
        Physics2D::SetContinuousPhysics(state.range(0) != 0);
        state.ResumeTiming();
        for (int i = 0; i < 2 * 50; ++i) Step();
    }
    state.counters["secondsPerStep"] = benchmark::Counter(2 * 50, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    World::Reset();
}
BENCHMARK(BM_PilingUpSteps)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EraserOverlap(benchmark::State& state) {
    BuildBox();
    for (int i = 0; i < 15 * 50; ++i) Step();
    std::size_t found = 0;
    for (auto _ : state) {
        auto hits = Physics2D::OverlapCircleAll({0, 0.3f}, 0.2f);
        found = hits.size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["found"] = static_cast<double>(found);
    World::Reset();
}
BENCHMARK(BM_EraserOverlap)->Unit(benchmark::kMicrosecond);

}  // namespace
