// Colliders: on their own or as parts of a body, hulls from points, triangle meshes replaced as a
// terrain chunk changes, bad shapes refused, the nearest point of every kind of shape.

#include "tests/engine/physics3d/physics3d_fixture.h"

using namespace engine;

namespace {

// Checks how colliders join the simulation, attach to bodies, change shape and answer queries.
// Colliders are added to nodes, then brought up to date by Physics::SyncTransforms or Steps, and
// rays, overlaps and ClosestPoint are compared with positions worked out from the geometry. A
// moved or rescaled node reaches the queries only at that sync or step, while a new mesh, a
// trigger flag or a change of parent counts at once; the tests place their syncs accordingly.
// Refused shapes are checked through the log as well as by their absence from the world.
TEST_F(Physics3DTest, CollidersUnderOneBodyMoveAsOne) {
    Box({0, -0.5f, 0}, {20, 1, 20});
    Node* body = Node::Create("dumbbell");
    body->SetPosition({0, 3, 0});
    auto* rb = body->AddComponent<Rigidbody>();
    Node* left = Node::Create("left", body);
    left->SetLocalPosition({-1, 0, 0});
    left->AddComponent<SphereCollider>()->SetRadius(0.5f);
    Node* right = Node::Create("right", body);
    right->SetLocalPosition({1, 0, 0});
    right->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    // Both parts sit on child nodes; the body finds them below it without being told.
    ASSERT_EQ(rb->AttachedColliders().size(), 2u);
    EXPECT_EQ(left->GetComponent<Collider>()->AttachedRigidbody(), rb);
    Physics::SyncTransforms();
    // Each part answers for itself.
    EXPECT_EQ(Physics::Raycast({-1, 10, 0}, {0, -1, 0}, 20).collider, left->GetComponent<Collider>());
    EXPECT_EQ(Physics::Raycast({1, 10, 0}, {0, -1, 0}, 20).collider, right->GetComponent<Collider>());
    // The hit names the part as its collider and the shared body as its rigidbody, so callers can
    // tell which part was struck and what would move.
    EXPECT_EQ(Physics::Raycast({1, 10, 0}, {0, -1, 0}, 20).rigidbody, rb);
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 6));  // between them
    Steps(150);
    // It fell and lies on both parts: the sphere's bottom and the box's at the floor.
    EXPECT_NEAR(left->Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(right->Position().y, 0.5f, 0.02f);
    // The parts are 2 apart by their local positions, and landing must not change that.
    EXPECT_NEAR(glm::length(right->Position() - left->Position()), 2, 1e-3f);
}

// The shelf has no body, so nothing simulates its move. The step has to carry it over and wake the
// ball that slept on it, or the ball would stay asleep in the air.
TEST_F(Physics3DTest, StillColliderFollowsItsNodeAndWakesWhatItLeaves) {
    Node* shelf = Box({0, -0.5f, 0}, {4, 1, 4});
    Node* ball = Ball({0, 0.5f, 0});
    Steps(200);
    ASSERT_TRUE(BodyOf(ball)->IsSleeping());
    // Moved away by code: queries see it at the next step (or after a sync), and the ball falls.
    shelf->SetPosition({10, -0.5f, 0});
    EXPECT_EQ(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10).node, ball);
    Steps(1);
    EXPECT_FALSE(BodyOf(ball)->IsSleeping());
    EXPECT_EQ(Physics::Raycast({10, 5, 0}, {0, -1, 0}, 10).node, shelf);
    Steps(30);
    // Its centre rested at 0.5, so it has fallen more than 1 unit, right through where the shelf
    // was.
    EXPECT_LT(ball->Position().y, -0.5f);
}

TEST_F(Physics3DTest, HullFromPointsIsTheirConvexHull) {
    // A square pyramid with a point inside it that changes nothing.
    Node* n = Node::Create("pyramid");
    auto* hull = n->AddComponent<ConvexCollider>();
    // The last point lies under the tip and within the base, so it is inside the hull and must not
    // dent it.
    hull->SetPoints({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 2, 0}, {0, 0.5f, 0}});
    Physics::SyncTransforms();
    const RaycastHit top = Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(top);
    EXPECT_NEAR(top.point.y, 2, 0.02f);  // the hull's 0.01 skin
    // Half way up the slanted face is at x = 0.5.
    const RaycastHit side = Physics::Raycast({5, 1, 0}, {-1, 0, 0}, 10);
    ASSERT_TRUE(side);
    // The face runs from x = 1 at y = 0 to x = 0 at y = 2. Its outward normal is (2, 1) / sqrt(5),
    // about (0.894, 0.447), which the two limits below allow with some room.
    EXPECT_NEAR(side.point.x, 0.5f, 0.02f);
    EXPECT_GT(side.normal.x, 0.8f);
    EXPECT_GT(side.normal.y, 0.3f);
    EXPECT_NEAR(glm::length(hull->ClosestPoint({0, 4, 0}) - glm::vec3(0, 2, 0)), 0, 0.02f);
}

// The callback adds one collider to the given node and gives it a shape that must be refused;
// reason is a piece of the text expected in the log.
struct BadShapeCase {
    const char* name;
    std::function<void(Node*)> make;
    const char* reason;
};

class BadShape3DTest : public Physics3DTest, public ::testing::WithParamInterface<BadShapeCase> {};

// The colliders are added with usable defaults and spoiled afterwards, apart from the one whose
// node is already scaled to zero. In either order, the collider component must remain on the node
// but stay out of the world.
TEST_P(BadShape3DTest, IsRefusedOnceWithItsReason) {
    LogCapture log;
    Node* n = Node::Create("bad");
    GetParam().make(n);
    auto* c = n->GetComponent<Collider>();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->IsInWorld());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(GetParam().reason)) << (log.lines.empty() ? "" : log.lines[0].text);
    // A refused shape must not be tried again at each step, which would repeat the error.
    Steps(3);  // no crash, no more lines
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 5).empty());
}

// The hull cases fail at different checks: three points are too few, five points with z = 0 are
// enough but flat, and four on the diagonal do not even span a plane. NAN counts as not positive,
// although NAN <= 0 is false, so a check written that way would let it through. In the bad mesh,
// index 3 is one past the last of three vertices.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BadShape3DTest,
    ::testing::Values(
        BadShapeCase{"ZeroBox", [](Node* n) { n->AddComponent<BoxCollider>()->SetSize({1, 0, 1}); }, "size is not positive"},
        BadShapeCase{"NanBox", [](Node* n) { n->AddComponent<BoxCollider>()->SetSize({1, NAN, 1}); }, "size is not positive"},
        BadShapeCase{"NegativeSphere", [](Node* n) { n->AddComponent<SphereCollider>()->SetRadius(-1); }, "radius is not positive"},
        BadShapeCase{"FlatCapsule", [](Node* n) { n->AddComponent<CapsuleCollider>()->SetRadius(0); }, "radius is not positive"},
        BadShapeCase{"ThreePoints", [](Node* n) { n->AddComponent<ConvexCollider>()->SetPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}); }, "fewer than 4"},
        BadShapeCase{"FlatHull", [](Node* n) { n->AddComponent<ConvexCollider>()->SetPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 3, 0}}); }, "in a plane"},
        BadShapeCase{"HullOnALine", [](Node* n) { n->AddComponent<ConvexCollider>()->SetPoints({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}); }, "on a line"},
        BadShapeCase{"ScaledToNothing", [](Node* n) { n->SetLocalScale({0, 1, 1}); n->AddComponent<BoxCollider>(); }, "size is not positive"},
        BadShapeCase{"MeshWithBadIndex", [](Node* n) { n->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 3}); }, "an index names no vertex"},
        BadShapeCase{"MeshWithHalfATriangle", [](Node* n) { n->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1}); }, "not a multiple of 3"},
        BadShapeCase{"MeshWithNanVertex", [](Node* n) { n->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {NAN, 0, 0}, {0, 1, 0}}, {0, 1, 2}); }, "not a number"}),
    [](const auto& info) { return std::string(info.param.name); });

// A chunk's triangles replaced as the terrain changes: the new ones are found at once, the old
// ones not; refused triangles keep the old; no triangles leave no shape; a ball asleep on a cell
// that went falls.
TEST_F(Physics3DTest, MeshColliderIsReplacedAtOnce) {
    Node* chunk = Cells({{0, 0, 0}, {1, 0, 0}});
    auto* mesh = chunk->GetComponent<MeshCollider>();
    // Each cell is 12 triangles, and the faces where the two cells meet are counted too.
    ASSERT_EQ(mesh->Mesh()->TriangleCount(), 24);
    Node* ball = Ball({1.5f, 1.5f, 0.5f}, 0.4f);
    Steps(200);
    ASSERT_TRUE(BodyOf(ball)->IsSleeping());
    // The cell's top is at y = 1 and the ball's radius is 0.4.
    EXPECT_NEAR(ball->Position().y, 1.4f, 0.01f);

    // Cell (1, 0, 0) carved away: only cell (0, 0, 0) is left.
    std::vector<glm::vec3> v;
    std::vector<std::uint32_t> idx;
    CellTriangles({0, 0, 0}, v, idx);
    ASSERT_TRUE(mesh->SetMesh(v, idx));
    // The ray may still strike the ball, whose edge reaches past z = 0.2, so the check is that the
    // hit is not the mesh rather than that there is no hit.
    EXPECT_FALSE(Physics::Raycast({1.5f, 5, 0.2f}, {0, -1, 0}, 10, ~0u, QueryTriggers::Ignore).collider == mesh);
    EXPECT_EQ(Physics::Raycast({0.5f, 5, 0.5f}, {0, -1, 0}, 10).collider, mesh);
    // No step has run since the exchange: SetMesh itself has to wake what lay on the old
    // triangles.
    EXPECT_FALSE(BodyOf(ball)->IsSleeping());
    Steps(40);
    EXPECT_LT(ball->Position().y, 0.0f);

    {
        LogCapture log;
        // The only vertex has index 0, so 7 names nothing. The call returns false, logs once and
        // leaves the 12 triangles of the last good mesh in use.
        EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}}, {0, 0, 7}));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
    EXPECT_EQ(mesh->Mesh()->TriangleCount(), 12);
    EXPECT_EQ(Physics::Raycast({0.5f, 5, 0.5f}, {0, -1, 0}, 10).collider, mesh);

    // An empty mesh is a valid request and returns true, unlike the refused one above, yet it
    // leaves the collider with nothing to put in the world.
    EXPECT_TRUE(mesh->SetMesh({}, {}));
    EXPECT_FALSE(mesh->IsInWorld());
    EXPECT_FALSE(Physics::Raycast({0.5f, 5, 0.5f}, {0, -1, 0}, 10));
    // Made apart (as a job would) and shared by two chunks.
    std::string error;
    // The vectors still describe cell (0, 0, 0). Make reports failure by returning null and
    // filling in the text, so it can be used without a collider.
    auto shared = CollisionMesh::Make(v, idx, &error);
    ASSERT_TRUE(shared) << error;
    mesh->SetMesh(shared);
    Node* twin = Node::Create("twin");
    twin->SetPosition({5, 0, 0});
    // Both colliders use the same mesh object, and each places it by its own node: the twin's cell
    // spans x from 5 to 6.
    twin->AddComponent<MeshCollider>()->SetMesh(shared);
    Physics::SyncTransforms();
    EXPECT_EQ(Physics::Raycast({0.5f, 5, 0.5f}, {0, -1, 0}, 10).collider, mesh);
    EXPECT_EQ(Physics::Raycast({5.5f, 5, 0.5f}, {0, -1, 0}, 10).node, twin);
    EXPECT_EQ(CollisionMesh::Make({{0, 0, 0}}, {1, 2, 3}, &error), nullptr);
    EXPECT_EQ(error, "an index names no vertex");
}

TEST_F(Physics3DTest, ScaleStretchesShapes) {
    Node* n = Node::Create("scaled");
    // A negative scale counts by its size, so the box of 1 becomes 2 by 3 by 1, with faces at 1,
    // 1.5 and 0.5 from its centre.
    n->SetLocalScale({2, 3, -1});
    n->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    Node* m = Cells({{0, 0, 0}});
    m->SetPosition({10, 0, 0});
    m->SetLocalScale({2, 2, 2});
    Node* ball = Node::Create("ball");
    ball->SetPosition({-10, 0, 0});
    ball->SetLocalScale({1, 3, 2});
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);  // takes the largest scale: radius 1.5
    Physics::SyncTransforms();
    // A sphere cannot be stretched unevenly; the face is at -10 + 1.5 = -8.5.
    EXPECT_NEAR(Physics::Raycast({-5, 0, 0}, {-1, 0, 0}, 10).point.x, -8.5f, 1e-4f);
    EXPECT_NEAR(Physics::Raycast({5, 0, 0}, {-1, 0, 0}, 10).point.x, 1, 1e-4f);
    EXPECT_NEAR(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10).point.y, 1.5f, 1e-4f);
    EXPECT_NEAR(Physics::Raycast({0, 0, 5}, {0, 0, -1}, 10).point.z, 0.5f, 1e-4f);
    // The cell grows from its corner and not from its middle, so doubling it puts the top at y = 2
    // and its bounds from x = 10 to 12.
    EXPECT_NEAR(Physics::Raycast({10.5f, 5, 0.5f}, {0, -1, 0}, 10).point.y, 2, 1e-4f);
    const Collider::Bounds box = n->GetComponent<Collider>()->WorldBounds();
    EXPECT_NEAR(glm::length(box.min - glm::vec3(-1, -1.5f, -0.5f)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(box.max - glm::vec3(1, 1.5f, 0.5f)), 0, 1e-5f);
    const Collider::Bounds cells = m->GetComponent<Collider>()->WorldBounds();
    EXPECT_NEAR(glm::length(cells.min - glm::vec3(10, 0, 0)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(cells.Size() - glm::vec3(2, 2, 2)), 0, 1e-5f);
    // Scaled after it was made: from the next step on.
    n->SetLocalScale({4, 3, 1});
    // Without a sync the ray still meets the old face at 1; after the step it is at 4 / 2 = 2.
    EXPECT_NEAR(Physics::Raycast({5, 0, 0}, {-1, 0, 0}, 10).point.x, 1, 1e-4f);
    Steps(1);
    EXPECT_NEAR(Physics::Raycast({5, 0, 0}, {-1, 0, 0}, 10).point.x, 2, 1e-4f);
}

// The callback builds the shape and returns its collider. Both points are in world space.
struct NearestCase {
    const char* name;
    std::function<Collider*(Node*)> make;
    glm::vec3 from;
    glm::vec3 nearest;
};

class ClosestPoint3DTest : public Physics3DTest, public ::testing::WithParamInterface<NearestCase> {};

// Each shape at (10, 0, 0) turned 90 degrees about y, so that its local x is world -z.
TEST_P(ClosestPoint3DTest, NearestPointOfTheShape) {
    Node* n = Node::Create("shape");
    n->SetPosition({10, 0, 0});
    n->SetEulerAngles({0, 90, 0});
    Collider* c = GetParam().make(n);
    Physics::SyncTransforms();
    // A point inside a solid shape is its own nearest point, so the inside cases expect the input
    // back.
    const glm::vec3 got = c->ClosestPoint(GetParam().from);
    EXPECT_NEAR(glm::length(got - GetParam().nearest), 0, 2e-3f)
        << got.x << " " << got.y << " " << got.z;
}

// The turn makes local +x world -z: an offset of 2 puts the sphere's centre at z = -2 and its near
// side at -3. A capsule's height includes its round ends, so height 3 reaches 1.5 from the middle.
// The hull's edge at (11, 1) is pushed out by the 0.01 skin along the diagonal, 0.007 on each
// axis. The triangle lies in the plane x = 10 and answers from either side.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ClosestPoint3DTest,
    ::testing::Values(
        NearestCase{"SphereOutside", [](Node* n) { auto* s = n->AddComponent<SphereCollider>(); s->SetRadius(2); return s; }, {10, 5, 0}, {10, 2, 0}},
        NearestCase{"SphereInside", [](Node* n) { auto* s = n->AddComponent<SphereCollider>(); s->SetRadius(2); return s; }, {10.5f, 0.5f, 0}, {10.5f, 0.5f, 0}},
        NearestCase{"SphereOffset", [](Node* n) { auto* s = n->AddComponent<SphereCollider>(); s->SetRadius(1); s->SetOffset({2, 0, 0}); return s; }, {10, 0, -6}, {10, 0, -3}},
        // Box 4 long on local x (world z), 2 high, 1 deep (world x).
        NearestCase{"BoxFace", [](Node* n) { auto* b = n->AddComponent<BoxCollider>(); b->SetSize({4, 2, 1}); return b; }, {10, 0, 7}, {10, 0, 2}},
        NearestCase{"BoxCorner", [](Node* n) { auto* b = n->AddComponent<BoxCollider>(); b->SetSize({4, 2, 1}); return b; }, {13, 5, -9}, {10.5f, 1, -2}},
        NearestCase{"BoxInside", [](Node* n) { auto* b = n->AddComponent<BoxCollider>(); b->SetSize({4, 2, 1}); return b; }, {10.1f, 0.2f, 1}, {10.1f, 0.2f, 1}},
        NearestCase{"CapsuleSide", [](Node* n) { auto* c = n->AddComponent<CapsuleCollider>(); c->SetRadius(0.5f); c->SetHeight(3); return c; }, {13, 0.7f, 0}, {10.5f, 0.7f, 0}},
        NearestCase{"CapsuleEnd", [](Node* n) { auto* c = n->AddComponent<CapsuleCollider>(); c->SetRadius(0.5f); c->SetHeight(3); return c; }, {10, 9, 0}, {10, 1.5f, 0}},
        NearestCase{"CapsuleAlongX", [](Node* n) { auto* c = n->AddComponent<CapsuleCollider>(); c->SetRadius(0.5f); c->SetHeight(3); c->SetDirection(CapsuleAxis::X); return c; }, {10, 0, -9}, {10, 0, -1.5f}},
        NearestCase{"HullEdge", [](Node* n) { auto* h = n->AddComponent<ConvexCollider>(); h->SetPoints({{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}); return h; }, {14, 4, 0}, {11.007f, 1.007f, 0}},
        NearestCase{"MeshFromBehind", [](Node* n) { auto* m = n->AddComponent<MeshCollider>(); m->SetMesh({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {0, 1, 2}); return m; }, {11, 1, -1}, {10, 1, -1}},
        NearestCase{"MeshPastItsEdge", [](Node* n) { auto* m = n->AddComponent<MeshCollider>(); m->SetMesh({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {0, 1, 2}); return m; }, {10, -3, -2}, {10, 0, -2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Physics3DTest, TriggerFlagAndParentChangesTakeEffectAtOnce) {
    Node* body = Node::Create("body");
    auto* rb = body->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    Node* part = Node::Create("part");
    part->SetPosition({0, 0, 3});
    auto* c = part->AddComponent<SphereCollider>();
    EXPECT_EQ(c->AttachedRigidbody(), nullptr);
    // The collider has to look for its body again whenever its parents change; it was on its own
    // until here.
    part->SetParent(body);
    EXPECT_EQ(c->AttachedRigidbody(), rb);
    EXPECT_EQ(rb->AttachedColliders().size(), 1u);
    Physics::SyncTransforms();
    EXPECT_EQ(Physics::Raycast({0, 0, 10}, {0, 0, -1}, 20).rigidbody, rb);
    c->SetTrigger(true);
    // A trigger remains in the world and is found by default; only a query that ignores triggers
    // passes it by.
    EXPECT_TRUE(c->IsInWorld());
    EXPECT_FALSE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, 20, ~0u, QueryTriggers::Ignore));
    EXPECT_EQ(Physics::Raycast({0, 0, 10}, {0, 0, -1}, 20).collider, c);
    part->SetParent(nullptr);
    EXPECT_EQ(c->AttachedRigidbody(), nullptr);
    EXPECT_TRUE(rb->AttachedColliders().empty());
    // No sync comes between the change of parent and this ray, so the collider must already stand
    // alone at z = 3, where the body left it.
    EXPECT_EQ(Physics::Raycast({0, 0, 10}, {0, 0, -1}, 20).collider, c);
    // A body added later above colliders takes them over.
    Node* loose = Node::Create("loose");
    loose->SetPosition({5, 0, 0});
    auto* lc = loose->AddComponent<BoxCollider>();
    auto* late = loose->AddComponent<Rigidbody>();
    // The order of adding does not matter: the body claims a collider that was standing on its
    // own.
    EXPECT_EQ(lc->AttachedRigidbody(), late);
    Steps(10);
    // Ten steps of falling cover about 0.2, enough to show that the collider no longer holds its
    // node still.
    EXPECT_LT(loose->Position().y, -0.1f);
    // Removing the body leaves the collider standing on its own where it is.
    loose->RemoveComponent(late);
    EXPECT_EQ(lc->AttachedRigidbody(), nullptr);
    EXPECT_TRUE(lc->IsInWorld());
    const float y = loose->Position().y;
    Steps(10);
    // The speed gained in the fall goes with the body, so the node must not move at all.
    EXPECT_FLOAT_EQ(loose->Position().y, y);
}

}  // namespace
