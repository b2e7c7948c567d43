// Rays, shape casts and overlaps: a voxel cell's triangles hit from every side, small fast balls
// stopped by one-cell walls, masks and triggers in every query, exact overlaps in creation order.

#include <cmath>

#include "tests/engine/physics3d/physics3d_fixture.h"

using namespace engine;

namespace {

struct AxisCase {
    const char* name;
    glm::vec3 axis;  // the side the ray comes from
};

class CellRay3DTest : public Physics3DTest, public ::testing::WithParamInterface<AxisCase> {};

// Cell (2, -3, 5) as triangles: a ray from each side hits the face on that side, with that face's
// normal, at the straight distance; aimed at a corner or along an edge it still hits.
TEST_P(CellRay3DTest, HitsTheOneCellWallFromEverySide) {
    const glm::vec3 cell(2, -3, 5);
    const glm::vec3 center = cell + glm::vec3(0.5f);
    Node* wall = Cells({cell});
    const glm::vec3 axis = GetParam().axis;
    const RaycastHit hit = Physics::Raycast(center + 5.0f * axis, -axis, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.node, wall);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.point - (center + 0.5f * axis)), 0, 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal - axis), 0, 1e-4f);
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_LT(hit.triangleIndex, 12);
    // Through an off-centre point of the face, and through the face's corner.
    const glm::vec3 side = glm::vec3(axis.y != 0 ? 1 : 0, axis.y != 0 ? 0 : 1, 0) * 0.3f;
    const RaycastHit offCentre = Physics::Raycast(center + side + 5.0f * axis, -axis, 10);
    ASSERT_TRUE(offCentre);
    EXPECT_NEAR(offCentre.distance, 4.5f, 1e-4f);
    // Aimed slantwise at a corner of that face.
    const glm::vec3 across = glm::vec3(axis.x == 0, axis.y == 0, axis.z == 0);
    const glm::vec3 corner = center + 0.5f * axis + 0.5f * across;
    const glm::vec3 slant = glm::normalize(axis + 0.4f * across);
    const RaycastHit atCorner = Physics::Raycast(corner + 3.0f * slant, -slant, 10);
    ASSERT_TRUE(atCorner);
    EXPECT_NEAR(atCorner.distance, 3.0f, 1e-4f);
    // Just past the cell's side the ray goes by.
    const glm::vec3 past = center + 0.5001f * glm::vec3(axis.x == 0, axis.y == 0, axis.z == 0) * 1.01f;
    EXPECT_FALSE(Physics::Raycast(past + 5.0f * axis, -axis, 10));
    // Too short to reach it.
    EXPECT_FALSE(Physics::Raycast(center + 5.0f * axis, -axis, 4.49f));
}

INSTANTIATE_TEST_SUITE_P(Sides, CellRay3DTest,
                         ::testing::Values(AxisCase{"PlusX", {1, 0, 0}}, AxisCase{"MinusX", {-1, 0, 0}},
                                           AxisCase{"PlusY", {0, 1, 0}}, AxisCase{"MinusY", {0, -1, 0}},
                                           AxisCase{"PlusZ", {0, 0, 1}}, AxisCase{"MinusZ", {0, 0, -1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A wall one cell thick (x in [0, 1)), 9 x 9 cells: balls of radius 0.2 fired at it from either
// side, straight or slanted, at up to 4 units per step, stop on their own side.
struct ShotCase {
    const char* name;
    glm::vec3 from;
    glm::vec3 velocity;
};

class ThinWall3DTest : public Physics3DTest, public ::testing::WithParamInterface<ShotCase> {};

std::vector<glm::vec3> ThinWallCells() {
    std::vector<glm::vec3> cells;
    for (int y = -4; y <= 4; ++y)
        for (int z = -4; z <= 4; ++z) cells.push_back({0, y, z});
    return cells;
}

TEST_P(ThinWall3DTest, FastSmallBallDoesNotPassThrough) {
    Cells(ThinWallCells());
    const ShotCase& c = GetParam();
    Node* ball = Ball(c.from, 0.2f);
    BodyOf(ball)->SetUseGravity(false);
    BodyOf(ball)->SetVelocity(c.velocity);
    const bool fromLeft = c.from.x < 0.5f;
    for (int i = 0; i < 10; ++i) {
        Steps(1);
        const float x = ball->Position().x;
        if (fromLeft)
            ASSERT_LT(x, 0.0f) << "step " << i + 1;
        else
            ASSERT_GT(x, 1.0f) << "step " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shots, ThinWall3DTest,
    ::testing::Values(ShotCase{"Straight50", {-2.3f, 0.1f, 0.2f}, {50, 0, 0}},
                      ShotCase{"Straight100", {-3.1f, 0.5f, 0.5f}, {100, 0, 0}},
                      ShotCase{"Straight200", {-4.7f, -0.3f, 0.4f}, {200, 0, 0}},
                      ShotCase{"Back100", {4.2f, 0.2f, -0.3f}, {-100, 0, 0}},
                      ShotCase{"Slanted150", {-3.3f, -1.0f, 0.7f}, {140, 30, -20}},
                      ShotCase{"AtASeam100", {-2.9f, 1.0f, 1.0f}, {100, 0, 0}},  // where four cells meet
                      ShotCase{"Back200Slanted", {5.5f, 1.2f, -0.4f}, {-190, -25, 15}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without the sweep it jumps past the near face in one step (and sticks inside the cell).
TEST_F(Physics3DTest, WithoutContinuousCollisionTheSameBallGetsIn) {
    Cells(ThinWallCells());
    Node* ball = Ball({-3.1f, 0.5f, 0.5f}, 0.2f);
    BodyOf(ball)->SetUseGravity(false);
    BodyOf(ball)->SetContinuous(false);
    BodyOf(ball)->SetVelocity({100, 0, 0});
    Steps(5);
    EXPECT_GT(ball->Position().x, 0.0f);
}

// Three boxes on layers 0, 8 and 9 (the last a trigger) across a ray's path.
class MaskedScene3D : public Physics3DTest {
protected:
    void SetUp() override {
        Physics3DTest::SetUp();
        a = Box({2, 0, 0}, {1, 1, 1});
        b = Box({4, 0, 0}, {1, 1, 1});
        b->layer = 8;
        c = Box({6, 0, 0}, {1, 1, 1});
        c->layer = 9;
        c->GetComponent<BoxCollider>()->SetTrigger(true);
        Physics::SyncTransforms();
    }
    Node *a, *b, *c;
};

TEST_F(MaskedScene3D, RaysAndOverlapsHonourMasksAndTriggers) {
    const std::uint32_t all = Physics::kAllLayers;
    const std::uint32_t only8 = 1u << 8, only9 = 1u << 9;
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10, all).node, a);
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10, only8).node, b);
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10, only9).node, c);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10, only9, QueryTriggers::Ignore));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 10, 1u << 3));

    const auto hits = Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 10, all);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].node, a);
    EXPECT_EQ(hits[1].node, b);
    EXPECT_EQ(hits[2].node, c);
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hits[1].distance, 3.5f, 1e-4f);
    EXPECT_NEAR(hits[2].distance, 5.5f, 1e-4f);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 10, all, QueryTriggers::Ignore).size(), 2u);
    // Through a cell of triangles: in and out, one hit, where it went in.
    Node* cell = Cells({{8, -0.5f, -0.5f}});
    const auto throughCell = Physics::RaycastAll({7, 0, 0}, {1, 0, 0}, 5, all);
    ASSERT_EQ(throughCell.size(), 1u);
    EXPECT_EQ(throughCell[0].node, cell);
    EXPECT_NEAR(throughCell[0].distance, 1, 1e-4f);

    // A sphere of radius 2.2 around (4, 0, 0) reaches all three boxes' faces.
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<Node*> out;
        for (Collider* f : found) out.push_back(f->node);
        return out;
    };
    EXPECT_EQ(names(Physics::OverlapSphere({4, 0, 0}, 1.6f, all)), (std::vector<Node*>{a, b, c}));
    EXPECT_EQ(names(Physics::OverlapSphere({4, 0, 0}, 1.6f, only8 | only9)), (std::vector<Node*>{b, c}));
    EXPECT_EQ(names(Physics::OverlapSphere({4, 0, 0}, 1.6f, all, QueryTriggers::Ignore)), (std::vector<Node*>{a, b}));
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(names(Physics::OverlapSphere({4, 0, 0}, 1.6f, all)), (std::vector<Node*>{a, b}));
    EXPECT_EQ(names(Physics::OverlapSphere({4, 0, 0}, 1.6f, all, QueryTriggers::Collide)), (std::vector<Node*>{a, b, c}));
    // The default ray mask leaves out the built-in "Ignore Raycast" layer.
    b->layer = 2;
    EXPECT_FALSE(Physics::CheckSphere({4, 0, 0}, 0.2f));
    EXPECT_TRUE(Physics::CheckSphere({4, 0, 0}, 0.2f, all));
    // Of two colliders in one place, the one made first, whichever the tree meets first.
    Node* twin = Box({2, 0, 0}, {1, 1, 1});
    Physics::SyncTransforms();
    for (const glm::vec3& from : {glm::vec3(0, 0, 0), glm::vec3(0, 0.1f, 0.2f), glm::vec3(0, -0.3f, 0)}) {
        EXPECT_EQ(Physics::Raycast(from, {1, 0, 0}, 10, all).node, a);
        EXPECT_EQ(Physics::RaycastAll(from, {1, 0, 0}, 10, all)[1].node, twin);
        EXPECT_EQ(Physics::SphereCast(from, 0.1f, {1, 0, 0}, 10, all).node, a);
    }
}

// Exact, not by bounding boxes: a sphere by a box's corner whose box overlaps the corner's box.
TEST_F(Physics3DTest, OverlapsAreExactAndInCreationOrder) {
    Node* late = Box({0, 0, 3}, {1, 1, 1});
    Node* early = Box({0, 0, 0}, {2, 2, 2});
    Node* cell = Cells({{5, 0, 0}});
    Physics::SyncTransforms();
    // From (1.3, 1.3, 1.3) to the corner (1, 1, 1) is 0.52 (0.527 to the corner Bullet rounds by
    // 0.01), though the sphere's bounding box overlaps the box's.
    EXPECT_TRUE(Physics::OverlapSphere({1.3f, 1.3f, 1.3f}, 0.5f).empty());
    EXPECT_EQ(Physics::OverlapSphere({1.3f, 1.3f, 1.3f}, 0.53f).size(), 1u);
    // Against a face it is exact; touching counts.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0.3f, -1.52f}, 0.5f).empty());
    EXPECT_EQ(Physics::OverlapSphere({0, 0.3f, -1.52f}, 0.52f).size(), 1u);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 2}, 0.5f).size(), 1u);
    // Both boxes: the first made comes first, wherever it stands.
    const auto both = Physics::OverlapSphere({0, 0, 1.75f}, 0.8f);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0]->node, late);
    EXPECT_EQ(both[1]->node, early);
    // A mesh is found by its triangles: near a face, not in the middle of the cell.
    EXPECT_EQ(Physics::OverlapSphere({4.8f, 0.5f, 0.5f}, 0.25f).size(), 1u);
    EXPECT_EQ(Physics::OverlapSphere({4.7f, 0.5f, 0.5f}, 0.25f).size(), 0u);
    EXPECT_EQ(Physics::OverlapSphere({5.5f, 0.5f, 0.5f}, 0.25f).size(), 0u);
    EXPECT_EQ(Physics::OverlapSphere({5.5f, 0.5f, 0.5f}, 0.5f)[0]->node, cell);
    // Rotated boxes and capsules.
    // Turned by 45 degrees, a box whose face stays 0.1 above the big one reaches down 0.707.
    EXPECT_TRUE(Physics::OverlapBox({0, 1.6f, 0}, {0.5f, 0.5f, 0.5f}).empty());
    EXPECT_EQ(Physics::OverlapBox({0, 1.6f, 0}, {0.5f, 0.5f, 0.5f}, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1))).size(), 1u);
    EXPECT_TRUE(Physics::CheckCapsule({-3, 1.15f, 0}, {3, 1.15f, 0}, 0.2f));
    EXPECT_FALSE(Physics::CheckCapsule({-3, 1.25f, 0}, {3, 1.25f, 0}, 0.2f));
}

TEST_F(Physics3DTest, CastsMoveTheShapeUntilItsSurfaceTouches) {
    Box({0, 0, 0}, {2, 2, 2});
    Node* far = Box({10, 0, 0}, {2, 2, 2});
    Physics::SyncTransforms();
    const RaycastHit sphere = Physics::SphereCast({-6, 0.3f, 0}, 0.5f, {1, 0, 0}, 20);
    ASSERT_TRUE(sphere);
    EXPECT_NEAR(sphere.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(sphere.point.x, -1, 1e-3f);
    EXPECT_NEAR(glm::length(sphere.normal - glm::vec3(-1, 0, 0)), 0, 1e-3f);
    // Along y across the top face: the capsule's lower end meets it.
    const RaycastHit capsule = Physics::CapsuleCast({-0.5f, 4, 0}, {0.5f, 4, 0}, 0.25f, {0, -1, 0}, 20);
    ASSERT_TRUE(capsule);
    EXPECT_NEAR(capsule.distance, 2.75f, 1e-3f);
    EXPECT_NEAR(capsule.point.y, 1, 1e-3f);
    // What the shape overlaps where it starts is not reported: the cast goes on to the next box.
    const RaycastHit fromInside = Physics::SphereCast({0.5f, 0, 0}, 0.5f, {1, 0, 0}, 20);
    ASSERT_TRUE(fromInside);
    EXPECT_EQ(fromInside.node, far);
    EXPECT_NEAR(fromInside.distance, 8, 1e-3f);
    // Triangles too: a ball that starts on a cell's face and moves along it sees what is ahead.
    Node* cell = Cells({{-10, -0.5f, 3}});
    Node* ahead = Box({-4, 0, 3.5f}, {1, 1, 1});
    Physics::SyncTransforms();
    const RaycastHit along = Physics::SphereCast({-9.5f, 0, 3.1f}, 0.3f, {1, 0, 0}, 20);
    ASSERT_TRUE(along);
    EXPECT_NE(along.node, cell);
    EXPECT_EQ(along.node, ahead);
    // The same for rays: a ray from inside a box sees the next one.
    EXPECT_EQ(Physics::Raycast({0.5f, 0, 0}, {1, 0, 0}, 20).node, far);
    EXPECT_FALSE(Physics::SphereCast({-6, 0, 0}, 0.5f, {1, 0, 0}, 4.4f));
}

// Normals come out in the world: a box turned 30 degrees about y, hit on its +x face.
TEST_F(Physics3DTest, HitNormalsFaceTheWorldWay) {
    Node* box = Box({0, 0, 0}, {2, 2, 2});
    box->SetEulerAngles({0, 30, 0});
    Physics::SyncTransforms();
    const glm::vec3 face = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)) * glm::vec3(1, 0, 0);
    for (const RaycastHit& hit : {Physics::Raycast(face * 5.0f, -face, 10), Physics::SphereCast(face * 5.0f, 0.3f, -face, 10)}) {
        ASSERT_TRUE(hit);
        EXPECT_NEAR(glm::length(hit.normal - face), 0, 1e-3f);
        EXPECT_NEAR(glm::length(hit.point - face), 0, 1e-3f);
    }
    // And on triangles: a cell turned the same way.
    Node* cell = Cells({{-0.5f, -0.5f, -0.5f}});
    cell->SetPosition({0, 0, -10});
    cell->SetEulerAngles({0, 30, 0});
    Physics::SyncTransforms();
    const RaycastHit onCell = Physics::Raycast(glm::vec3(0, 0, -10) + face * 5.0f, -face, 10);
    ASSERT_TRUE(onCell);
    EXPECT_EQ(onCell.node, cell);
    EXPECT_NEAR(glm::length(onCell.normal - face), 0, 1e-3f);
    // The same through a body made of two parts.
    Node* body = Node::Create("body");
    body->SetPosition({0, 0, 10});
    body->SetEulerAngles({0, 30, 0});
    body->AddComponent<Rigidbody>()->SetKinematic(true);
    Node* part = Node::Create("part", body);
    part->SetLocalPosition({0, 0, 0});
    part->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
    Node* other = Node::Create("other", body);
    other->SetLocalPosition({0, 3, 0});
    other->AddComponent<SphereCollider>();
    Physics::SyncTransforms();
    const RaycastHit hit = Physics::Raycast(glm::vec3(0, 0, 10) + face * 5.0f, -face, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.node, part);
    EXPECT_NEAR(glm::length(hit.normal - face), 0, 1e-3f);
}

TEST_F(Physics3DTest, QueriesWithoutDirectionLengthOrNumbersFindNothing) {
    Box({0, 0, 0}, {2, 2, 2});
    Physics::SyncTransforms();
    const float nan = std::nanf("");
    const float inf = INFINITY;
    EXPECT_FALSE(Physics::Raycast({-5, 0, 0}, {0, 0, 0}));
    EXPECT_FALSE(Physics::Raycast({-5, 0, 0}, {1e-6f, 0, 0}));
    EXPECT_FALSE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, 0));
    EXPECT_FALSE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, -3));
    EXPECT_FALSE(Physics::Raycast({nan, 0, 0}, {1, 0, 0}));
    EXPECT_FALSE(Physics::Raycast({-5, 0, 0}, {1, nan, 0}));
    EXPECT_FALSE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, nan));
    EXPECT_TRUE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, inf));
    EXPECT_TRUE(Physics::RaycastAll({-5, 0, 0}, {0, 0, 0}).empty());
    EXPECT_FALSE(Physics::SphereCast({-5, 0, 0}, -1, {1, 0, 0}));
    EXPECT_FALSE(Physics::SphereCast({-5, 0, 0}, 0.5f, {0, 0, 0}));
    EXPECT_FALSE(Physics::CapsuleCast({-5, 0, 0}, {-5, nan, 0}, 0.5f, {1, 0, 0}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, nan).empty());
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1).empty());
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, inf).empty());
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, {1, 1, 1}, glm::quat(0, 0, 0, 0)).empty());
    // A sphere of no radius is a point.
    EXPECT_EQ(Physics::OverlapSphere({0.5f, 0.5f, 0.5f}, 0).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({1.5f, 0.5f, 0.5f}, 0).empty());
}

}  // namespace
