#pragma once
// A clean world for each 3D physics test, frames and steps as the frame loop makes them, and the
// few objects the tests build: balls, still boxes, a voxel cell as triangles, and behaviours that
// record what they are told.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics3d/physics3d.h"
#include "engine/scene/layers.h"
#include "engine/scene/log.h"
#include "engine/scene/node.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"
#include "tests/engine/world_fixture.h"

// Records every contact its node receives, with the physics step it arrived after.
class Recorder3D : public engine::Behaviour, public engine::ContactHooks {
public:
    struct Entry {
        std::string what;  // "collision", "enter", "stay", "exit"
        engine::Collision collision;
        engine::Collider* other = nullptr;
        int step = 0;
    };
    std::vector<Entry> entries;
    std::function<void(Recorder3D&, const Entry&)> onEntry;
    static inline int steps = 0;  // counted by Physics3DTest

    void OnCollisionEnter(const engine::Collision& collision) override { Add({"collision", collision, collision.collider, steps}); }
    void OnTriggerEnter(engine::Collider* other) override { Add({"enter", {}, other, steps}); }
    void OnTriggerStay(engine::Collider* other) override { Add({"stay", {}, other, steps}); }
    void OnTriggerExit(engine::Collider* other) override { Add({"exit", {}, other, steps}); }

    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& e : entries) n += e.what == what;
        return n;
    }
    // The steps at which `what` arrived.
    std::vector<int> Steps(const std::string& what) const {
        std::vector<int> out;
        for (const auto& e : entries)
            if (e.what == what) out.push_back(e.step);
        return out;
    }

private:
    void Add(const Entry& e) {
        entries.push_back(e);
        if (onEntry) onEntry(*this, entries.back());
    }
};

class Physics3DTest : public WorldTest {
protected:
    static constexpr float kDt = 0.02f;
    static constexpr float kG = 9.81f;

    // How far a body falls in n steps from rest, each step adding g·dt to its speed before it
    // moves: g·dt²·n(n+1)/2.
    static float Fallen(int n) { return kG * kDt * kDt * n * (n + 1) / 2; }

    void SetUp() override {
        WorldTest::SetUp();
        engine::Layers::ResetForTests();
        engine::Physics::SetQueriesHitTriggers(true);
        Recorder3D::steps = 0;
    }
    void TearDown() override {
        WorldTest::TearDown();
        engine::Layers::ResetForTests();
        engine::Physics::SetQueriesHitTriggers(true);
    }

    // One frame of the loop with its physics steps; returns how many steps it made.
    static int PhysicsFrame(float realSeconds = 1.0f / 90.0f) {
        engine::Time::Advance(realSeconds);
        auto& w = engine::World::Get();
        w.RunStarts();
        const int n = w.PhysicsStepsFor(engine::Time::deltaTime());
        for (int i = 0; i < n; ++i) {
            ++Recorder3D::steps;
            w.RunPhysicsStep();
        }
        w.RunUpdate();
        w.RunLateUpdate();
        w.RunEndOfFrame();
        return n;
    }
    // Physics steps alone, as the frame loop makes them.
    static void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            ++Recorder3D::steps;
            engine::World::Get().RunPhysicsStep();
        }
    }

    static engine::Node* Ball(const glm::vec3& at, float radius = 0.5f, const std::string& tag = "Untagged") {
        engine::Node* n = engine::Node::Create("ball");
        n->tag = tag;
        n->SetPosition(at);
        n->AddComponent<engine::Rigidbody>();
        n->AddComponent<engine::SphereCollider>()->SetRadius(radius);
        return n;
    }
    // A still box of its own (no body).
    static engine::Node* Box(const glm::vec3& center, const glm::vec3& size, const std::string& tag = "Untagged") {
        engine::Node* n = engine::Node::Create("box");
        n->tag = tag;
        n->SetPosition(center);
        n->AddComponent<engine::BoxCollider>()->SetSize(size);
        return n;
    }
    // The twelve triangles of the faces of cell [0, 1)^3 shifted by `cell`.
    static void CellTriangles(const glm::vec3& cell, std::vector<glm::vec3>& vertices, std::vector<std::uint32_t>& indices) {
        const std::uint32_t base = static_cast<std::uint32_t>(vertices.size());
        for (int i = 0; i < 8; ++i) vertices.push_back(cell + glm::vec3(i & 1, (i >> 1) & 1, (i >> 2) & 1));
        const std::uint32_t faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        for (const auto& f : faces)
            for (std::uint32_t k : {f[0], f[1], f[2], f[0], f[2], f[3]}) indices.push_back(base + k);
    }
    // A still mesh of the given cells.
    static engine::Node* Cells(const std::vector<glm::vec3>& cells, int layer = 0) {
        std::vector<glm::vec3> vertices;
        std::vector<std::uint32_t> indices;
        for (const auto& c : cells) CellTriangles(c, vertices, indices);
        engine::Node* n = engine::Node::Create("cells");
        n->layer = layer;
        n->AddComponent<engine::MeshCollider>()->SetMesh(std::move(vertices), std::move(indices));
        return n;
    }
    static engine::Rigidbody* BodyOf(engine::Node* n) { return n->GetComponent<engine::Rigidbody>(); }
    static Recorder3D* Record(engine::Node* n) { return n->AddComponent<Recorder3D>(); }
};
