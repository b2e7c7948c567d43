// 3D drawing without a window: mesh data, the scene light, particles, trails, lines and the
// camera's rays.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/gfx/camera.h"
#include "engine/gfx/window.h"
#include "engine/gfx3d/light.h"
#include "engine/gfx3d/line_renderer.h"
#include "engine/gfx3d/mesh.h"
#include "engine/gfx3d/mesh_shapes.h"
#include "engine/gfx3d/particle_system.h"
#include "engine/gfx3d/ribbon.h"
#include "engine/gfx3d/trail_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "tests/engine/world_fixture.h"

using namespace engine;

namespace {

void ExpectVec(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Every triangle of every sub-mesh faces away from the centre (its front is outside).
void ExpectFacesOutward(const Mesh& mesh, glm::vec3 centre) {
    const auto& v = mesh.Vertices();
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const auto& idx = mesh.Indices(s);
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            const glm::vec3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
            const glm::vec3 face = glm::cross(b - a, c - a);
            EXPECT_GT(glm::dot(face, (a + b + c) / 3.0f - centre), 0) << "triangle " << t / 3;
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- meshes

TEST(Mesh, BoundsFollowTheVerticesAndTheirChanges) {
    Mesh mesh;
    EXPECT_TRUE(mesh.GetBounds().empty);
    mesh.SetVertices({{1, 2, 3}, {-4, 5, 0.5f}, {2, -1, 7}});
    const Bounds& b = mesh.GetBounds();
    ASSERT_FALSE(b.empty);
    ExpectVec(b.min, {-4, -1, 0.5f});
    ExpectVec(b.max, {2, 5, 7});
    ExpectVec(b.Center(), {-1, 2, 3.75f});
    EXPECT_TRUE(b.Contains({0, 0, 1}));
    EXPECT_FALSE(b.Contains({0, 0, 8}));
    // Edited in place: the bounds are stale until MarkChanged.
    mesh.Vertices()[0] = {10, 0, 0};
    const std::uint64_t version = mesh.Version();
    mesh.MarkChanged();
    EXPECT_GT(mesh.Version(), version);
    ExpectVec(mesh.GetBounds().max, {10, 5, 7});
    // Through a matrix: the box around the carried corners.
    const Bounds moved = mesh.GetBounds().Transformed(glm::scale(glm::translate(glm::mat4(1), {1, 0, 0}), {2, 1, 1}));
    ExpectVec(moved.min, {-7, -1, 0});
    ExpectVec(moved.max, {21, 5, 7});
    // Turned 45 degrees: the box grows to hold the turned corners.
    Bounds cube;
    cube.Encapsulate({-1, -1, -1});
    cube.Encapsulate({1, 1, 1});
    const Bounds turned = cube.Transformed(glm::mat4_cast(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0))));
    ExpectVec(turned.max, {std::sqrt(2.0f), 1, std::sqrt(2.0f)});
    EXPECT_TRUE(Bounds().Transformed(glm::mat4(1)).empty);
    mesh.Clear();
    EXPECT_TRUE(mesh.GetBounds().empty);
    EXPECT_EQ(mesh.VertexCount(), 0);
    EXPECT_EQ(mesh.SubMeshCount(), 1);
}

TEST(Mesh, ValidOnlyWhenArraysAndIndicesFit) {
    const std::vector<glm::vec3> three = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    const struct {
        const char* name;
        std::vector<glm::vec3> normals;
        std::vector<Color32> colors;
        std::vector<glm::vec2> uvs;
        std::vector<std::uint32_t> indices;
        bool valid;
    } cases[] = {
        {"bare triangle", {}, {}, {}, {0, 1, 2}, true},
        {"every array", {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}}, {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}},
         {{0, 0}, {0, 1}, {1, 0}}, {0, 1, 2}, true},
        {"index past the end", {}, {}, {}, {0, 1, 3}, false},
        {"short normals", {{0, 0, 1}}, {}, {}, {0, 1, 2}, false},
        {"long colours", {}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, {}, {0, 1, 2}, false},
        {"short uvs", {}, {}, {{0, 0}, {1, 1}}, {0, 1, 2}, false},
        {"no indices", {}, {}, {}, {}, true},
    };
    for (const auto& c : cases) {
        Mesh mesh;
        mesh.SetVertices(three);
        mesh.SetNormals(c.normals);
        mesh.SetColors(c.colors);
        mesh.SetUVs(c.uvs);
        mesh.SetIndices(c.indices);
        EXPECT_EQ(mesh.Valid(), c.valid) << c.name;
    }
    // Without a GL context nothing is uploaded, valid or not.
    Mesh mesh;
    mesh.SetVertices(three);
    mesh.SetIndices({0, 1, 2});
    EXPECT_FALSE(mesh.Bind());
}

TEST(Mesh, SubMeshesHoldTheirOwnIndices) {
    Mesh mesh;
    mesh.SetVertices(std::vector<glm::vec3>(6, glm::vec3(0)));
    mesh.SetIndices({0, 1, 2, 3, 4}, 2);  // a trailing part of a triangle does not count
    EXPECT_EQ(mesh.SubMeshCount(), 3);
    EXPECT_TRUE(mesh.Indices(0).empty());
    EXPECT_EQ(mesh.Indices(2).size(), 5u);
    EXPECT_TRUE(mesh.Indices(7).empty());
    EXPECT_TRUE(mesh.Indices(-1).empty());
    mesh.SetIndices({3, 4, 5}, -1);  // ignored
    mesh.SetIndices({0, 1, 2}, 0);
    EXPECT_EQ(mesh.TriangleCount(), 2);
    mesh.SetSubMeshCount(1);
    EXPECT_EQ(mesh.TriangleCount(), 1);
    mesh.SetIndices({0, 1, 2, 3, 4, 5});  // one list again
    EXPECT_EQ(mesh.SubMeshCount(), 1);
    EXPECT_EQ(mesh.TriangleCount(), 2);
    mesh.SetColors(std::vector<Color>{Color(1, 0.5f, 0, 1)});
    EXPECT_EQ(mesh.Colors()[0], Color32(255, 128, 0, 255));
}

TEST(Mesh, ShapesFaceOutwardWithNormalsThatAgree) {
    auto box = MakeBoxMesh({2, 4, 6});
    EXPECT_EQ(box->VertexCount(), 24);
    EXPECT_EQ(box->TriangleCount(), 12);
    ExpectVec(box->GetBounds().min, {-1, -2, -3});
    ExpectVec(box->GetBounds().max, {1, 2, 3});
    ExpectFacesOutward(*box, glm::vec3(0));
    ASSERT_TRUE(box->Valid());
    // Each face's normal points where its winding does.
    for (size_t t = 0; t < box->Indices().size(); t += 3) {
        const auto& v = box->Vertices();
        const auto& i = box->Indices();
        const glm::vec3 face = glm::normalize(glm::cross(v[i[t + 1]] - v[i[t]], v[i[t + 2]] - v[i[t]]));
        ExpectVec(box->Normals()[i[t]], face);
    }

    auto sphere = MakeSphereMesh(3, 12, 8);
    ASSERT_TRUE(sphere->Valid());
    // Two triangles a quad, less one at each pole.
    EXPECT_EQ(sphere->TriangleCount(), 12 * 8 * 2 - 2 * 12);
    ExpectVec(sphere->GetBounds().max, {3, 3, 3}, 1e-4f);
    ExpectFacesOutward(*sphere, glm::vec3(0));
    for (size_t i = 0; i < sphere->Normals().size(); ++i)
        ExpectVec(sphere->Normals()[i], sphere->Vertices()[i] / 3.0f, 1e-5f);
}

TEST(Mesh, RecalculatedNormalsWeighFacesByArea) {
    // Two faces sharing vertices 0 and 2: one of area 1/2 facing -z, one of area 1 facing -y;
    // vertex 4 belongs to no face.
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 2}, {5, 5, 5}});
    mesh.SetIndices({0, 1, 2, 0, 2, 3});
    mesh.RecalculateNormals();
    const glm::vec3 shared = glm::normalize(glm::vec3(0, -2, -1));
    const glm::vec3 expected[] = {shared, {0, 0, -1}, shared, {0, -1, 0}, {0, 0, 0}};
    ASSERT_EQ(mesh.Normals().size(), 5u);
    for (int i = 0; i < 5; ++i) ExpectVec(mesh.Normals()[i], expected[i]);
}

// ---------------------------------------------------------------- the scene light

class LightTest : public WorldTest {
protected:
    void TearDown() override {
        Lighting::SetAmbientColor(Lighting::kDefaultAmbient);
        WorldTest::TearDown();
    }
};

TEST_F(LightTest, MainIsTheFirstLiveLightInTheTreeShiningAlongItsForward) {
    EXPECT_EQ(DirectionalLight::Main(), nullptr);
    Node* holder = Node::Create("Holder");
    auto* later = Node::Create("Later")->AddComponent<DirectionalLight>();
    EXPECT_EQ(DirectionalLight::Main(), later);
    auto* first = Node::Create("First", holder)->AddComponent<DirectionalLight>();
    EXPECT_EQ(DirectionalLight::Main(), first);  // earlier in the tree, though made later
    first->node->SetLocalEulerAngles({0, 90, 0});
    ExpectVec(first->Direction(), {1, 0, 0});
    holder->SetActive(false);
    EXPECT_EQ(DirectionalLight::Main(), later);
    later->enabled = false;
    EXPECT_EQ(DirectionalLight::Main(), nullptr);
    holder->SetActive(true);
    Node::Destroy(holder);
    World::Get().RunEndOfFrame();
    EXPECT_EQ(DirectionalLight::Main(), nullptr);

    EXPECT_EQ(Lighting::AmbientColor(), Lighting::kDefaultAmbient);
    Lighting::SetAmbientColor(Color(0.83f, 0.33f, 0, 0.2f));
    EXPECT_EQ(Lighting::AmbientColor(), Color(0.83f, 0.33f, 0, 1));
}

// ---------------------------------------------------------------- particles

class Particles : public WorldTest {
protected:
    ParticleSystem* Make(glm::vec3 position = glm::vec3(0)) {
        Node* n = Node::Create("Particles");
        n->SetLocalPosition(position);
        auto* ps = n->AddComponent<ParticleSystem>();
        ps->randomSeed = 7;
        ps->Stop(true);  // played on awake; each test starts it itself
        return ps;
    }
};

TEST_F(Particles, RateAndLifetimeGiveExactCounts) {
    ParticleSystem* ps = Make();
    ps->startLifetime = 1;
    ps->rateOverTime = 10;  // 2.5 a quarter second: fractions carry over
    ps->Play();
    std::vector<int> counts;
    for (int i = 0; i < 8; ++i) {
        ps->Simulate(0.25f);
        counts.push_back(ps->ParticleCount());
    }
    // The first two die at age 1 (the fifth step), as the newest arrive.
    EXPECT_EQ(counts, (std::vector<int>{2, 5, 7, 10, 10, 10, 10, 10}));
    EXPECT_TRUE(ps->IsPlaying());
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive());
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 5);  // no new ones; the older half is gone
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(Particles, BurstsFireWhenTheCycleClockPassesThem) {
    const struct {
        const char* name;
        bool loop;
        float duration;
        std::vector<ParticleSystem::Burst> bursts;
        std::vector<int> counts;  // after each quarter-second step
        bool playingAtEnd;
    } cases[] = {
        {"once", false, 1.0f, {{0, 5}, {0.5f, 3}, {1.0f, 100}}, {5, 5, 8, 8, 8, 8, 8, 8, 3, 3, 0}, false},
        {"looping", true, 0.5f, {{0, 4}}, {4, 4, 8, 8, 12, 12, 16, 16, 16, 16, 16}, true},  // four die, four come
        {"burst past the end", false, 0.5f, {{0.75f, 9}}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        ParticleSystem* ps = Make();
        ps->rateOverTime = 0;
        ps->startLifetime = 2;
        ps->loop = c.loop;
        ps->duration = c.duration;
        ps->bursts = c.bursts;
        ps->Play();
        std::vector<int> counts;
        for (size_t i = 0; i < c.counts.size(); ++i) {
            ps->Simulate(0.25f);
            counts.push_back(ps->ParticleCount());
        }
        EXPECT_EQ(counts, c.counts) << c.name;
        EXPECT_EQ(ps->IsPlaying(), c.playingAtEnd) << c.name;
        EXPECT_EQ(ps->IsEmitting(), c.loop) << c.name;
    }
}

TEST_F(Particles, EmitCapsAtMaxAndPlayRestartsOnlyAStoppedCycle) {
    ParticleSystem* ps = Make();
    ps->maxParticles = 12;
    ps->rateOverTime = 0;
    ps->Emit(5);
    EXPECT_EQ(ps->ParticleCount(), 5);
    EXPECT_FALSE(ps->IsPlaying());  // emitting by hand does not play
    ps->Emit(100);
    EXPECT_EQ(ps->ParticleCount(), 12);
    ps->bursts = {{0, 3}};
    ps->Clear();
    ps->Play();
    ps->Simulate(0.25f);
    EXPECT_EQ(ps->ParticleCount(), 3);
    ps->Play();  // already running: the clock goes on, the burst does not come again
    ps->Simulate(0.25f);
    EXPECT_EQ(ps->ParticleCount(), 3);
    EXPECT_FLOAT_EQ(ps->CycleTime(), 0.5f);
    ps->Stop();
    ps->Play();
    ps->Simulate(0.25f);
    EXPECT_EQ(ps->ParticleCount(), 6);
    // A cycle shortened under its clock ends at once and the next one starts with its burst.
    ps->Simulate(1);
    ps->duration = 0.5f;
    ps->Simulate(0.25f);
    EXPECT_EQ(ps->ParticleCount(), 9);
    EXPECT_FLOAT_EQ(ps->CycleTime(), 0.25f);
    // Born dead: a lifetime of 0 leaves nothing behind.
    ps->Clear();
    ps->startLifetime = 0;
    ps->Emit(4);
    EXPECT_EQ(ps->ParticleCount(), 0);
    // Broken settings and steps emit and move nothing, and break nothing.
    const float nan = std::nanf("");
    ps->startLifetime = nan;
    ps->rateOverTime = nan;
    ps->duration = nan;
    ps->Simulate(1);
    ps->rateOverTime = 1e30f;
    ps->startLifetime = 1;
    ps->Simulate(nan);
    ps->Simulate(-1);
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->Simulate(std::numeric_limits<float>::infinity());
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 12);  // as many as it may hold
}

TEST_F(Particles, MotionGravityColourAndSizeOverLife) {
    ParticleSystem* ps = Make({5, 0, 0});
    ps->rateOverTime = 0;
    ps->startLifetime = 4;
    ps->startSpeed = 0;
    ps->shapeRadius = 0;
    ps->startVelocity = {2, 0, 0};
    ps->gravityModifier = 1;
    ps->startColor = Color(1, 0.5f, 0, 1);
    ps->colorOverLifetimeFrom = Color::White();
    ps->colorOverLifetimeTo = Color(0, 0, 0, 0);
    ps->startSize = 2;
    ps->sizeOverLifetimeTo = 0;
    ps->simulationSpace = SimulationSpace::World;
    ps->Emit(1);
    ASSERT_EQ(ps->ParticleCount(), 1);
    ExpectVec(ps->Particles()[0].position, {5, 0, 0});
    ps->Simulate(0.5f);
    ps->Simulate(0.5f);
    // Gravity first, then the move, each step.
    const Particle& p = ps->Particles()[0];
    ExpectVec(p.velocity, {2, -9.81f, 0}, 1e-4f);
    ExpectVec(p.position, {7, -9.81f * 0.25f - 9.81f * 0.5f, 0}, 1e-4f);
    // A quarter of the way through its life.
    const Color c = ps->ColorOf(p);
    EXPECT_NEAR(c.r, 0.75f, 1e-5f);
    EXPECT_NEAR(c.g, 0.375f, 1e-5f);
    EXPECT_NEAR(c.a, 0.75f, 1e-5f);
    EXPECT_NEAR(ps->SizeOf(p), 1.5f, 1e-5f);
    // World-space particles stay behind when the node moves; local ones go with it.
    ps->node->SetLocalPosition({100, 0, 0});
    ExpectVec(ps->Particles()[0].position, {7, -9.81f * 0.75f, 0}, 1e-4f);
    ParticleSystem* local = Make({5, 0, 0});
    local->shapeRadius = 0;
    local->startSpeed = 0;
    local->Emit(1);
    ExpectVec(local->Particles()[0].position, {0, 0, 0});
}

TEST_F(Particles, DrawsComeFromTheSystemsOwnSeededStream) {
    const auto velocities = [this](std::uint32_t engineSeed, std::uint32_t seed) {
        Random::InitState(engineSeed);
        ParticleSystem* ps = Make();
        ps->randomSeed = seed;
        ps->startSpeed = {1, 5};
        ps->startLifetime = {1, 3};
        ps->rateOverTime = 0;
        ps->bursts = {{0, 20}};
        ps->Play();
        ps->Simulate(0.1f);
        std::vector<float> out;
        for (const Particle& p : ps->Particles()) {
            out.push_back(glm::length(p.velocity));
            EXPECT_GE(p.lifetime, 1.0f);
            EXPECT_LE(p.lifetime, 3.0f);
            EXPECT_LE(glm::length(p.position), 1.0f + 5 * 0.1f + 1e-4f);
        }
        return out;
    };
    EXPECT_EQ(velocities(1, 0), velocities(1, 0));   // the engine's seed decides
    EXPECT_NE(velocities(1, 0), velocities(2, 0));
    EXPECT_EQ(velocities(1, 99), velocities(2, 99));  // a seed of its own ignores the engine's
    EXPECT_NE(velocities(1, 99), velocities(1, 98));

    // Each Play takes one draw of the engine's stream, whatever the system emits.
    Random::InitState(5);
    Random::Range(0, 1000);
    Random::Range(0, 1000);
    const int third = Random::Range(0, 1000);
    Random::InitState(5);
    ParticleSystem* ps = Make();  // played on awake: the first draw
    ps->randomSeed = 0;
    ps->rateOverTime = 1000;
    ps->Play();  // the second
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 500);
    EXPECT_EQ(Random::Range(0, 1000), third);
}

TEST_F(Particles, ActivationPlaysOnAwakeAndDeactivationClears) {
    Node* n = Node::Create("Effect");
    auto* ps = n->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->bursts = {{0, 6}};
    ps->startLifetime = 10;
    EXPECT_TRUE(ps->IsPlaying());  // played on awake
    ASSERT_NE(ps->GetRenderer(), nullptr);
    EXPECT_EQ(n->GetComponent<ParticleSystemRenderer>(), ps->GetRenderer());
    Frame(0.25f);
    EXPECT_EQ(ps->ParticleCount(), 6);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(ps->CycleTime(), 0.5f);
    // Off and on again in one frame (a pool's despawn and spawn): a fresh cycle.
    n->SetActive(false);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
    n->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_FLOAT_EQ(ps->CycleTime(), 0);
    Frame(0.25f);
    EXPECT_EQ(ps->ParticleCount(), 6);
    // Disabled: stopped, cleared and standing still. Without playOnAwake it waits to be played.
    ps->SetEnabled(false);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(ps->CycleTime(), 0.25f);
    ps->SetEnabled(true);
    ps->playOnAwake = false;
    n->SetActive(false);
    n->SetActive(true);
    EXPECT_FALSE(ps->IsPlaying());
    // Time scale 0: nothing ages.
    ps->Emit(2);
    Time::SetTimeScale(0);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(ps->Particles()[0].age, 0);
    Time::SetTimeScale(1);
    // The renderer removed on its own: the system goes on without it.
    n->RemoveComponent(ps->GetRenderer());
    EXPECT_EQ(ps->GetRenderer(), nullptr);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(ps->Particles()[0].age, 0.25f);
}

namespace {

// Makes a fresh blast and wakes a pooled one from inside a frame, as a contact does.
class BlastSpawner : public Behaviour {
public:
    Node* pooled = nullptr;
    ParticleSystem* made = nullptr;
    bool done = false;
    void OnUpdate() override {
        if (done) return;
        done = true;
        made = Node::Create("Fresh")->AddComponent<ParticleSystem>();
        made->rateOverTime = 0;
        made->bursts = {{0, 4}};
        pooled->SetActive(true);
    }
};

}  // namespace

TEST_F(Particles, ASystemSpawnedInsideAFrameShowsItsFirstBurstInThatFrame) {
    Node* pooled = Node::Create("Pooled");
    auto* waiting = pooled->AddComponent<ParticleSystem>();
    waiting->rateOverTime = 0;
    waiting->bursts = {{0, 3}};
    pooled->SetActive(false);
    auto* spawner = Node::Create("Spawner")->AddComponent<BlastSpawner>();
    spawner->pooled = pooled;
    Frame(0.25f);  // the spawner spawns both; neither has had its first-frame hook yet
    ASSERT_NE(spawner->made, nullptr);
    EXPECT_EQ(spawner->made->ParticleCount(), 4);
    EXPECT_EQ(waiting->ParticleCount(), 3);
    EXPECT_FLOAT_EQ(waiting->Particles()[0].age, 0);  // born at the end of the step, not aged by it
    EXPECT_FLOAT_EQ(waiting->CycleTime(), 0.25f);
    Frame(0.25f);  // stepped once a frame, not twice once started
    EXPECT_FLOAT_EQ(waiting->CycleTime(), 0.5f);
    EXPECT_FLOAT_EQ(spawner->made->Particles()[0].age, 0.25f);
    // A destroyed system is stepped no more.
    Node::Destroy(spawner->made->node);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(waiting->CycleTime(), 0.75f);
}

// ---------------------------------------------------------------- trails

class Trails : public WorldTest {};

TEST_F(Trails, RecordsThePathAndForgetsWhatIsOlderThanItsTime) {
    Node* n = Node::Create("Rocket");
    auto* trail = n->AddComponent<TrailRenderer>();
    trail->time = 1;
    trail->minVertexDistance = 0.5f;
    // One unit a frame of a quarter second, then a small step, then standing still.
    const float xs[] = {0, 1, 2, 2.2f, 3, 3, 3, 3, 3, 3};
    std::vector<int> counts;
    for (float x : xs) {
        n->SetLocalPosition({x, 0, 0});
        Frame(0.25f);
        counts.push_back(trail->PositionCount());
    }
    // 2.2 is too near 2 to be a point; a point goes when it is a whole second old; from x = 3 on
    // nothing new comes and the old points age out.
    // (Standing still, the node's place comes back as a point once the last one has gone.)
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 3, 3, 2, 1, 1, 1, 1}));
    // Paused game time ages nothing.
    n->SetLocalPosition({4, 0, 0});
    Frame(0.25f);
    Time::SetTimeScale(0);
    Frames(10, 0.25f);
    EXPECT_EQ(trail->PositionCount(), 2);
    Time::SetTimeScale(1);
    ExpectVec(trail->GetPosition(0), {3, 0, 0});
    ExpectVec(trail->GetPosition(1), {4, 0, 0});
    ExpectVec(trail->GetPosition(5), {0, 0, 0});
}

TEST_F(Trails, WidthAndColourFollowTheCurvesOverLengthAndAge) {
    Node* n = Node::Create("Rocket");
    auto* trail = n->AddComponent<TrailRenderer>();
    trail->time = 1;
    trail->minVertexDistance = 0.1f;
    std::vector<RibbonPoint> ribbon;
    const auto widths = [&] {
        std::vector<float> w;
        for (const RibbonPoint& p : ribbon) w.push_back(p.width);
        return w;
    };
    const auto expectWidths = [&](std::vector<float> expected, const char* name) {
        const std::vector<float> got = widths();
        ASSERT_EQ(got.size(), expected.size()) << name;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-5f) << name << " point " << i;
    };
    trail->BuildRibbon(ribbon);
    EXPECT_TRUE(ribbon.empty());

    // A young trail (0.3 s of a 1 s life), one unit a tenth of a second, the node a unit past its
    // newest point: by length the points sit at 1, 0.75, 0.5, 0.25 and 0, and their ages are less.
    for (float x : {0.0f, 1.0f, 2.0f, 3.0f}) {
        n->SetLocalPosition({x, 0, 0});
        Frame(0.1f);
    }
    n->SetLocalPosition({4, 0, 0});
    trail->widthCurve = {{0, 0.2f}, {0.25f, 1}, {1, 0}};
    // Keys inside 0..1: the first and last values hold beyond them.
    const Color red(1, 0, 0, 1), blue(0, 0, 1, 0.5f);
    trail->colorGradient = {{0.1f, red}, {0.5f, blue}, {0.9f, blue.WithAlpha(0)}};
    trail->BuildRibbon(ribbon);
    ExpectVec(ribbon.front().position, {0, 0, 0});
    ExpectVec(ribbon.back().position, {4, 0, 0});
    expectWidths({0, 1.0f / 3, 2.0f / 3, 1, 0.2f}, "young, by length");
    const std::vector<Color32> colors = {blue.WithAlpha(0).ToColor32(), Color(0, 0, 1, 0.1875f).ToColor32(),
                                         blue.ToColor32(), Color(0.625f, 0, 0.375f, 0.8125f).ToColor32(),
                                         red.ToColor32()};
    ASSERT_EQ(ribbon.size(), colors.size());
    for (size_t i = 0; i < colors.size(); ++i) EXPECT_EQ(ribbon[i].color, colors[i]) << "point " << i;

    // A fast start, then a crawl: the second point is near the node but 0.6 s old, so its age
    // places it (plain start and end values, no curves).
    trail->Clear();
    trail->widthCurve.clear();
    trail->colorGradient.clear();
    trail->startWidth = 1;
    trail->endWidth = 0;
    trail->startColor = Color(1, 1, 1, 1);
    trail->endColor = Color(1, 1, 1, 0);
    for (const auto& [x, seconds] : {std::pair{10.0f, 0.25f}, {19.0f, 0.1f}, {19.5f, 0.6f}}) {
        n->SetLocalPosition({x, 0, 0});
        Frame(seconds);
    }
    trail->BuildRibbon(ribbon);
    expectWidths({0, 0.4f, 1, 1}, "aged");
    EXPECT_EQ(ribbon[1].color, Color(1, 1, 1, 0.4f).ToColor32());
    // Not emitting, the newest recorded point is the head.
    trail->emitting = false;
    trail->BuildRibbon(ribbon);
    expectWidths({0, 0.4f, 1}, "not emitting");
}

TEST_F(Trails, ClearInactiveAndNotEmitting) {
    Node* n = Node::Create("Rocket");
    auto* trail = n->AddComponent<TrailRenderer>();
    trail->time = 10;
    trail->minVertexDistance = 0.1f;
    for (int i = 0; i < 3; ++i) {
        n->SetLocalPosition({0, static_cast<float>(i), 0});
        Frame(0.25f);
    }
    EXPECT_EQ(trail->PositionCount(), 3);
    ExpectVec(trail->GetPosition(0), {0, 0, 0});  // oldest first
    ExpectVec(trail->GetPosition(2), {0, 2, 0});
    // Deactivated (pooled away), moved and back: the trail reaches from its old points.
    n->SetActive(false);
    n->SetLocalPosition({50, 0, 0});
    Frame(0.25f);
    EXPECT_EQ(trail->PositionCount(), 3);
    n->SetActive(true);
    trail->Clear();  // what a respawn does
    Frame(0.25f);
    EXPECT_EQ(trail->PositionCount(), 1);
    ExpectVec(trail->GetPosition(0), {50, 0, 0});
    trail->emitting = false;
    n->SetLocalPosition({60, 0, 0});
    Frame(0.25f);
    EXPECT_EQ(trail->PositionCount(), 1);
    trail->enabled = false;
    trail->emitting = true;
    Frame(0.25f);
    EXPECT_EQ(trail->PositionCount(), 1);
    // A trail removed from its node is recorded no more (and the frame does not touch it).
    trail->enabled = true;
    n->RemoveComponent(trail);
    Frame(0.25f);
    World::Reset();
    // A new world records again.
    Node* again = Node::Create("Again");
    auto* fresh = again->AddComponent<TrailRenderer>();
    Frame(0.25f);
    EXPECT_EQ(fresh->PositionCount(), 1);
}

// ---------------------------------------------------------------- lines and ribbons

TEST(Lines, WidthAndColourRunAlongTheLength) {
    World::Reset();
    Node* n = Node::Create("Bolt");
    n->SetLocalPosition({10, 0, 0});
    n->SetLocalScale({2, 2, 2});
    auto* line = n->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {3, 0, 0}, {3, 1, 0}});  // 3 then 1 more: a quarter at the end
    line->startWidth = 1;
    line->endWidth = 0;
    line->startColor = Color(1, 0, 0, 1);
    line->endColor = Color(0, 0, 1, 1);
    std::vector<RibbonPoint> ribbon;
    line->BuildRibbon(ribbon);
    ASSERT_EQ(ribbon.size(), 3u);
    EXPECT_FLOAT_EQ(ribbon[1].width, 0.25f);
    EXPECT_EQ(ribbon[1].color, Color(0.25f, 0, 0.75f, 1).ToColor32());
    EXPECT_FLOAT_EQ(ribbon[2].width, 0);
    ExpectVec(ribbon[2].position, {3, 1, 0});  // world points as given
    // Local points go through the node.
    line->useWorldSpace = false;
    line->BuildRibbon(ribbon);
    ExpectVec(ribbon[2].position, {16, 2, 0});
    EXPECT_FLOAT_EQ(ribbon[1].width, 0.25f);  // the fraction of the length does not scale
    // Edits out of range are ignored; growing repeats the last point.
    line->SetPosition(3, {9, 9, 9});
    line->SetPosition(-1, {9, 9, 9});
    EXPECT_EQ(line->PositionCount(), 3);
    line->SetPositionCount(5);
    ExpectVec(line->GetPosition(4), {3, 1, 0});
    ExpectVec(line->GetPosition(9), {0, 0, 0});
    line->SetPositionCount(-2);
    EXPECT_EQ(line->PositionCount(), 0);
    line->BuildRibbon(ribbon);
    EXPECT_TRUE(ribbon.empty());
    // All in one place: the start's width and colour throughout, nothing divided by zero.
    line->SetPositions({{1, 1, 1}, {1, 1, 1}});
    line->BuildRibbon(ribbon);
    EXPECT_FLOAT_EQ(ribbon[1].width, 1);
    World::Reset();
}

TEST(Lines, RibbonEdgesFaceTheViewer) {
    const RibbonPoint points[] = {{{0, 0, 0}, 2, {}}, {{4, 0, 0}, 1, {}}, {{4, 0, 0}, 1, {}}};
    std::vector<glm::vec3> edges;
    const struct {
        const char* name;
        RibbonViewer viewer;
        glm::vec3 across;  // the unit offset from a point to its first edge, up to sign
    } cases[] = {
        // (The viewers are rolled so that their up is no answer.)
        {"from in front", {{2, 0, -10}, {0, 0, 1}, {1, 0, 0}, false}, {0, 1, 0}},
        {"from above", {{2, 10, 0}, {0, -1, 0}, {1, 0, 0}, false}, {0, 0, 1}},
        {"orthographic from the side", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, true}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        RibbonEdges(points, c.viewer, edges);
        ASSERT_EQ(edges.size(), 6u) << c.name;
        for (int i = 0; i < 3; ++i) {
            const glm::vec3 half = (edges[2 * i + 1] - edges[2 * i]) * 0.5f;
            EXPECT_NEAR(glm::length(half), points[i].width / 2, 1e-5f) << c.name << " point " << i;
            EXPECT_NEAR(std::abs(glm::dot(glm::normalize(half), c.across)), 1, 1e-5f) << c.name << " point " << i;
            ExpectVec((edges[2 * i] + edges[2 * i + 1]) * 0.5f, points[i].position);
        }
    }
    // Looking straight down the ribbon: no way across, so it falls back to the viewer's up.
    const RibbonPoint along[] = {{{0, 0, 0}, 2, {}}, {{0, 0, 5}, 2, {}}};
    RibbonEdges(along, {{0, 0, -10}, {0, 0, 1}, {0, 1, 0}, false}, edges);
    ExpectVec(edges[1] - edges[0], {0, 2, 0});
}

// ---------------------------------------------------------------- camera rays

class CameraRays : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Screen::SetSizeForTests(540, 1170);
    }
    void TearDown() override {
        Screen::SetSizeForTests(0, 0);
        WorldTest::TearDown();
    }
};

TEST_F(CameraRays, TheRayThroughAPointsScreenPositionPassesThroughIt) {
    // The planet's camera rig: a yaw and a pitch node, the camera 150 units out.
    Node* yaw = Node::Create("Yaw");
    yaw->SetLocalEulerAngles({0, -30, 0});
    Node* pitch = Node::Create("Pitch", yaw);
    pitch->SetLocalEulerAngles({20, 0, 0});
    Node* n = Node::Create("Camera", pitch);
    n->SetLocalPosition({0, -10, -150});
    auto* camera = n->AddComponent<Camera>();
    camera->orthographic = false;
    camera->fieldOfView = 60;
    const glm::vec3 points[] = {{0, 0, 0}, {20, -15, 5}, {-30, 30, -30}, {1, 2, 3}};
    for (glm::vec3 p : points) {
        const glm::vec3 screen = camera->WorldToScreenPoint(p);
        ASSERT_GT(screen.z, camera->nearClipPlane);
        const Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
        const float along = glm::dot(p - ray.origin, ray.direction);
        EXPECT_GT(along, 0);
        EXPECT_LT(glm::distance(ray.GetPoint(along), p), 1e-3f) << p.x << "," << p.y << "," << p.z;
        EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
    }
    // The centre of the screen looks at what the camera's forward meets: the tap of the planet's
    // middle (the camera sits 10 below the rig's axis, so it looks past the centre by that much).
    const Ray centre = camera->ScreenPointToRay({270, 585});
    ExpectVec(centre.direction, n->Forward(), 1e-5f);
    // A point behind the camera reports a negative distance.
    EXPECT_LT(camera->WorldToScreenPoint(n->Position() - n->Forward() * 5.0f).z, 0);
}
