// The 3D physics step and the terrain's colliders: 500 small balls dropped onto a floor of voxel
// triangles, one 50 Hz step through the engine's layer (node sync, Bullet, write-back, contacts)
// while they fall and pile up and once they have settled; rebuilding the triangle collider of one
// 16^3 chunk at a planet's surface (the part a crater pays per chunk); rays at a planet's chunks.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/physics3d/physics3d.h"
#include "engine/scene/node.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

constexpr int kBalls = 500;
constexpr float kBallRadius = 0.2f;
constexpr int kChunk = 16;
constexpr int kPlanetRadius = 35;

class Counter : public Behaviour, public ContactHooks {
public:
    static inline long contacts = 0;
    void OnCollisionEnter(const Collision&) override { ++contacts; }
};

// The faces between solid and empty cells of `solid` inside [lo, lo + 16)^3, two triangles each.
template <class Solid>
void ChunkFaces(const glm::ivec3& lo, Solid solid, std::vector<glm::vec3>& v, std::vector<std::uint32_t>& idx) {
    const glm::ivec3 sides[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int x = lo.x; x < lo.x + kChunk; ++x)
        for (int y = lo.y; y < lo.y + kChunk; ++y)
            for (int z = lo.z; z < lo.z + kChunk; ++z) {
                if (!solid(x, y, z)) continue;
                for (const glm::ivec3& n : sides) {
                    if (solid(x + n.x, y + n.y, z + n.z)) continue;
                    // The face's four corners: the cell's corners on that side.
                    const int axis = n.x != 0 ? 0 : n.y != 0 ? 1 : 2;
                    const glm::vec3 base(x + (n.x > 0), y + (n.y > 0), z + (n.z > 0));
                    glm::vec3 u(0.0f), w(0.0f);
                    u[(axis + 1) % 3] = 1;
                    w[(axis + 2) % 3] = 1;
                    const auto first = static_cast<std::uint32_t>(v.size());
                    v.insert(v.end(), {base, base + u, base + u + w, base + w});
                    idx.insert(idx.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
                }
            }
}

bool InPlanet(int x, int y, int z) {
    const float cx = x + 0.5f, cy = y + 0.5f, cz = z + 0.5f;
    return cx * cx + cy * cy + cz * cz <= kPlanetRadius * kPlanetRadius;
}

// A floor of 4 x 4 chunks (64 x 64 cells) with a few steps in it, and the balls in a lattice above.
void BuildDrop() {
    World::Reset();
    Time::Reset();
    auto ground = [](int x, int y, int z) { return y < 0 || (y == 0 && ((x / 8 + z / 8) % 3 == 0)); };
    for (int cx = 0; cx < 4; ++cx)
        for (int cz = 0; cz < 4; ++cz) {
            std::vector<glm::vec3> v;
            std::vector<std::uint32_t> idx;
            ChunkFaces({cx * kChunk - 32, -kChunk, cz * kChunk - 32}, ground, v, idx);
            Node* chunk = Node::Create("chunk");
            chunk->AddComponent<MeshCollider>()->SetMesh(std::move(v), std::move(idx));
        }
    for (int i = 0; i < kBalls; ++i) {
        Node* ball = Node::Create("ball");
        ball->SetPosition({-9.5f + (i % 20) * 1.0f + 0.1f * (i / 100), 3.0f + (i / 100) * 1.5f, -12 + ((i / 20) % 5) * 1.0f});
        ball->AddComponent<Rigidbody>();
        ball->AddComponent<SphereCollider>()->SetRadius(kBallRadius);
        ball->AddComponent<Counter>();
    }
}

void Step() { World::Get().RunPhysicsStep(); }

// The first 2 s: the balls fall and pile up.
void BM_FallingBallsSteps(benchmark::State& state) {
    Counter::contacts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BuildDrop();
        state.ResumeTiming();
        for (int i = 0; i < 2 * 50; ++i) Step();
    }
    state.counters["secondsPerStep"] =
        benchmark::Counter(2 * 50, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["contactsPerDrop"] = benchmark::Counter(static_cast<double>(Counter::contacts) / state.iterations());
    World::Reset();
}
BENCHMARK(BM_FallingBallsSteps)->Unit(benchmark::kMillisecond);

// After 10 s: most balls lie still (asleep), the rest roll.
void BM_SettledBallsStep(benchmark::State& state) {
    BuildDrop();
    for (int i = 0; i < 10 * 50; ++i) Step();
    int asleep = 0;
    for (const auto& root : World::Get().Roots())
        if (auto* b = root->GetComponent<Rigidbody>()) asleep += b->IsSleeping();
    for (auto _ : state) Step();
    state.counters["asleep"] = asleep;
    World::Reset();
}
BENCHMARK(BM_SettledBallsStep)->Unit(benchmark::kMillisecond);

// A fresh world with one chunk collider, and its triangles: those of the chunk
// [16, 32) x [16, 32) x [0, 16) cut by the surface of a ball of radius 35 (faces between solid and
// empty cells, not merged).
MeshCollider* SurfaceChunk(std::vector<glm::vec3>& v, std::vector<std::uint32_t>& idx) {
    World::Reset();
    Time::Reset();
    ChunkFaces({16, 16, 0}, InPlanet, v, idx);
    return Node::Create("chunk")->AddComponent<MeshCollider>();
}

// Making the chunk's collision mesh (its tree) and swapping it into the collider in the world.
void BM_RebuildChunkCollider(benchmark::State& state) {
    std::vector<glm::vec3> v;
    std::vector<std::uint32_t> idx;
    MeshCollider* collider = SurfaceChunk(v, idx);
    collider->SetMesh(v, idx);
    for (auto _ : state) {
        auto mesh = CollisionMesh::Make(v, idx);
        collider->SetMesh(std::move(mesh));
    }
    state.counters["triangles"] = static_cast<double>(idx.size() / 3);
    World::Reset();
}
BENCHMARK(BM_RebuildChunkCollider)->Unit(benchmark::kMicrosecond);

// The swap alone, with the mesh made beforehand (as the jobs would make it).
void BM_SwapChunkCollider(benchmark::State& state) {
    std::vector<glm::vec3> v;
    std::vector<std::uint32_t> idx;
    MeshCollider* collider = SurfaceChunk(v, idx);
    auto a = CollisionMesh::Make(v, idx);
    auto b = CollisionMesh::Make(v, idx);
    bool flip = false;
    collider->SetMesh(a);
    if (!collider->IsInWorld()) state.SkipWithError("the chunk is not in the world");
    for (auto _ : state) {
        collider->SetMesh(flip ? a : b);
        flip = !flip;
    }
    World::Reset();
}
BENCHMARK(BM_SwapChunkCollider)->Unit(benchmark::kMicrosecond);

// A ray from outside a planet of radius 35 (its 6 x 6 x 6 chunks of surface triangles) straight
// at its centre, as the planet's surface shapes cast them.
void BM_RayAtPlanet(benchmark::State& state) {
    World::Reset();
    Time::Reset();
    int triangles = 0;
    for (int cx = -3; cx < 3; ++cx)
        for (int cy = -3; cy < 3; ++cy)
            for (int cz = -3; cz < 3; ++cz) {
                std::vector<glm::vec3> v;
                std::vector<std::uint32_t> idx;
                ChunkFaces({cx * kChunk, cy * kChunk, cz * kChunk}, InPlanet, v, idx);
                if (idx.empty()) continue;
                triangles += static_cast<int>(idx.size() / 3);
                Node::Create("chunk")->AddComponent<MeshCollider>()->SetMesh(std::move(v), std::move(idx));
            }
    Physics::SyncTransforms();
    int i = 0, hits = 0;
    for (auto _ : state) {
        const float a = 0.37f * static_cast<float>(i++);
        const glm::vec3 from(40 * std::cos(a), 25 * std::sin(1.3f * a), -50);
        hits += static_cast<bool>(Physics::Raycast(from, glm::vec3(0, 0, 1), 150));
    }
    state.counters["triangles"] = triangles;
    state.counters["hitShare"] = benchmark::Counter(static_cast<double>(hits) / state.iterations());
    World::Reset();
}
BENCHMARK(BM_RayAtPlanet)->Unit(benchmark::kMicrosecond);

}  // namespace
