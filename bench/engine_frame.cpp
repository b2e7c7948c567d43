// The cost of the engine's own frame phases: per-frame hooks over many behaviours, resuming many
// routines, and world matrices of a deep tree.

#include <benchmark/benchmark.h>

#include "engine/scene/node.h"
#include "engine/scene/routine.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

class Spinner : public Behaviour {
public:
    float angle = 0;
    void OnUpdate() override { angle += Time::deltaTime(); }
    // Does nothing between suspensions and never finishes, so each routine stays alive for the
    // whole run and what is timed is the resuming itself.
    Routine Tick() {
        while (true) co_await NextFrame{};
    }
};

void Frame() {
    // Time advances first, so the hooks that follow see this frame's step. The fixed 1/90 second
    // keeps the work independent of the machine's speed.
    Time::Advance(1.0f / 90.0f);
    auto& w = World::Get();
    w.RunStarts();
    w.RunUpdate();
    w.RunLateUpdate();
    w.RunEndOfFrame();
}

void BM_UpdateHooks(benchmark::State& state) {
    World::Reset();
    for (int i = 0; i < state.range(0); ++i) Node::Create("n")->AddComponent<Spinner>();
    for (auto _ : state) Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    World::Reset();
}
BENCHMARK(BM_UpdateHooks)->Arg(1000)->Arg(10000);

// The nodes also run their update hook, so the routines' share is the difference from
// BM_UpdateHooks at the same count.
void BM_RoutinesResume(benchmark::State& state) {
    World::Reset();
    for (int i = 0; i < state.range(0); ++i) {
        auto* s = Node::Create("n")->AddComponent<Spinner>();
        s->StartRoutine(s->Tick());
    }
    for (auto _ : state) Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    World::Reset();
}
BENCHMARK(BM_RoutinesResume)->Arg(1000)->Arg(10000);

void BM_DeepTreeWorldPositions(benchmark::State& state) {
    World::Reset();
    Node* root = Node::Create("root");
    Node* n = root;
    for (int i = 0; i < 32; ++i) {
        n = Node::Create("c", n);
        n->SetLocalPosition({1, 0, 0});
    }
    float x = 0;
    // Moving the root changes the last node's position through all 32 links, so no earlier result
    // can be reused. Its x is the root's x plus 32.
    for (auto _ : state) {
        root->SetLocalPosition({x += 0.001f, 0, 0});
        benchmark::DoNotOptimize(n->Position());
    }
    World::Reset();
}
BENCHMARK(BM_DeepTreeWorldPositions);

}  // namespace
