// Colliders: attached and detached at run time, which body they belong to, their shapes under
// the node's scale and rotation, and shapes that cannot be made.

#include <cmath>
#include <functional>

#include "tests/engine/physics2d/physics_fixture.h"

using namespace engine;

namespace {

// Builds small scenes of nodes, bodies and colliders, then probes chosen world positions to learn
// which places the shapes cover. The single tests change a scene while it lives and often probe
// before any step, so they also pin down which changes count at once and which wait for the step.
// The two parameterized suites hand a fresh node to a build function, run steps and check the
// result: one for shapes that can be made, one for shapes that cannot. Bodies whose position
// matters to a probe have their gravity turned off, or they would fall away from it during the
// steps.
bool SomethingAt(const glm::vec2& p) { return Physics2D::OverlapPoint(p, Physics2D::kAllLayers) != nullptr; }

TEST_F(PhysicsTest, ColliderAddedEnabledOrRemovedAtRunTimeCountsAtOnce) {
    Node* n = Node::Create("n");
    n->SetPosition({1, 1, 0});
    auto* body = n->AddComponent<Rigidbody2D>();
    body->SetGravityScale(0);
    EXPECT_FALSE(SomethingAt({1, 1}));
    auto* circle = n->AddComponent<CircleCollider2D>();
    circle->SetRadius(0.1f);
    EXPECT_TRUE(SomethingAt({1, 1}));
    EXPECT_EQ(circle->AttachedRigidbody(), body);
    // The list has to match exactly, so a collider attached twice would fail here as well.
    EXPECT_EQ(body->AttachedColliders(), std::vector<Collider2D*>{circle});

    circle->SetEnabled(false);
    EXPECT_FALSE(SomethingAt({1, 1}));
    EXPECT_TRUE(body->AttachedColliders().empty());
    circle->SetEnabled(true);
    EXPECT_TRUE(SomethingAt({1, 1}));

    // Removal has two stages: the shape leaves the world and the body's list at once, which the
    // next two checks see before any step, while the component itself goes only when the frame
    // ends. The steps in between run with the collider in that half-removed state.
    n->RemoveComponent(circle);
    EXPECT_FALSE(SomethingAt({1, 1}));
    EXPECT_TRUE(body->AttachedColliders().empty());
    Steps(2);
    Frame();  // the removed collider is freed at the end of the frame
    EXPECT_EQ(n->GetComponent<Collider2D>(), nullptr);
    EXPECT_TRUE(body->IsSimulated());
}

TEST_F(PhysicsTest, ColliderBelongsToTheNearestBodyAboveIt) {
    Node* outer = Ball({0, 0}, 0.1f);
    // The chain is outer (body), inner (body), part (collider only). The search upward from part
    // has to stop at inner and not go on to outer. In world terms inner is at (1, 0) and part at
    // (1, 1).
    Node* inner = Node::Create("inner", outer);
    inner->SetLocalPosition({1, 0, 0});
    auto* innerBody = inner->AddComponent<Rigidbody2D>();
    Node* part = Node::Create("part", inner);
    part->SetLocalPosition({0, 1, 0});
    auto* partCollider = part->AddComponent<BoxCollider2D>();
    partCollider->SetSize({0.2f, 0.2f});
    EXPECT_EQ(partCollider->AttachedRigidbody(), innerBody);
    EXPECT_EQ(outer->GetComponent<Collider2D>()->AttachedRigidbody(), BodyOf(outer));
    EXPECT_TRUE(SomethingAt({1, 1}));

    // A still shape taken under a body becomes part of it and moves with it.
    Node* loose = Box({3, 0}, {0.2f, 0.2f});
    EXPECT_EQ(loose->GetComponent<Collider2D>()->AttachedRigidbody(), nullptr);
    // Reparenting keeps the world position: loose stays at (3, 0). Were its local position kept
    // instead, it would jump to (4, 0) and the probes below would miss it.
    loose->SetParent(inner);
    EXPECT_EQ(loose->GetComponent<Collider2D>()->AttachedRigidbody(), innerBody);
    // No step has run yet, so turning gravity off here still finds both bodies at their starting
    // heights.
    BodyOf(outer)->SetGravityScale(0);
    innerBody->SetGravityScale(0);
    innerBody->SetVelocity({0, 1});
    // 50 steps of 0.02 s make one second, so a speed of 1 carries inner, and loose with it, up by
    // 1.
    Steps(50);
    EXPECT_NEAR(At(loose).y, 1, 1e-4f);
    EXPECT_FALSE(SomethingAt({3, 0}));
    EXPECT_TRUE(SomethingAt({3, 1}));

    // Taken out again it stands on its own where it is.
    loose->SetParent(nullptr);
    EXPECT_EQ(loose->GetComponent<Collider2D>()->AttachedRigidbody(), nullptr);
    Steps(50);
    EXPECT_NEAR(At(loose).y, 1, 1e-4f);
    // Inner keeps its speed for the second second and reaches 2, which shows that loose stayed at
    // 1 because it was let go and not because the body had stopped.
    EXPECT_NEAR(At(inner).y, 2, 1e-4f);
}

TEST_F(PhysicsTest, BodyAddedOrRemovedAtRunTimeTakesOrFreesItsColliders) {
    Node* n = Box({0, 1}, {0.2f, 0.2f});
    Steps(10);
    EXPECT_FLOAT_EQ(At(n).y, 1);  // a still shape on its own

    auto* body = n->AddComponent<Rigidbody2D>();
    EXPECT_EQ(n->GetComponent<Collider2D>()->AttachedRigidbody(), body);
    Steps(10);
    // Each step adds to the speed first and then moves by the new speed, so step k falls k * g *
    // dt². Ten steps sum to 1 + 2 + ... + 10 = 55 of these: 9.81 * 0.0004 * 55 is about 0.216,
    // leaving y near 0.784.
    EXPECT_NEAR(At(n).y, 1 - kG * kDt * kDt * 55, 1e-4f);  // falling with its body

    n->RemoveComponent(body);
    EXPECT_EQ(n->GetComponent<Collider2D>()->AttachedRigidbody(), nullptr);
    const glm::vec2 stopped = At(n);
    Steps(10);
    // Compared exactly, without a tolerance: once the body is gone, no step may write the node's
    // position, not even with a rounding difference.
    EXPECT_EQ(At(n), stopped);
    EXPECT_TRUE(SomethingAt(stopped));
}

TEST_F(PhysicsTest, PartOfABodyDeactivatedAndBackIsTakenOutAndPutBack) {
    Node* n = Ball({0, 0}, 0.1f);
    BodyOf(n)->SetGravityScale(0);
    Node* arm = Node::Create("arm", n);
    arm->SetLocalPosition({1, 0, 0});
    arm->AddComponent<CircleCollider2D>()->SetRadius(0.1f);
    ASSERT_TRUE(SomethingAt({1, 0}));
    arm->SetActive(false);
    EXPECT_FALSE(SomethingAt({1, 0}));
    EXPECT_TRUE(SomethingAt({0, 0}));
    // The one left is the ball's own circle; only the arm's collider went.
    EXPECT_EQ(BodyOf(n)->AttachedColliders().size(), 1u);
    arm->SetActive(true);
    EXPECT_TRUE(SomethingAt({1, 0}));
    // A part moved against its body follows at the next step.
    arm->SetLocalPosition({0, -1, 0});
    Steps(1);
    EXPECT_FALSE(SomethingAt({1, 0}));
    EXPECT_TRUE(SomethingAt({0, -1}));
}

TEST_F(PhysicsTest, BodyDisabledWhileItsNodeStaysActiveTakesItsCollidersOut) {
    Node* n = Ball({0, 0}, 0.1f);
    // Only the body is switched off. The collider's own enabled flag is untouched, so it can come
    // back with the body without being enabled again.
    BodyOf(n)->SetEnabled(false);
    EXPECT_FALSE(SomethingAt({0, 0}));
    EXPECT_FALSE(BodyOf(n)->IsSimulated());
    BodyOf(n)->SetEnabled(true);
    EXPECT_TRUE(SomethingAt({0, 0}));
}

// `build` receives a new node at the origin and may move, scale or turn it. The points are in
// world coordinates, so they have to allow for whatever `build` does to the node.
struct PointCase {
    const char* name;
    std::function<void(Node*)> build;
    std::vector<glm::vec2> inside, outside;
};
// GoogleTest finds this by argument type, so it must stay in the same namespace as the struct.
// Failures then show the case's name instead of raw bytes.
void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class ShapeTest : public PhysicsTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(ShapeTest, ShapeCoversWhatItsSettingsAndNodeSay) {
    const PointCase& c = GetParam();
    Node* n = Node::Create("shape");
    c.build(n);
    Steps(1);  // scale and rotation set after the collider are taken at the step
    for (const glm::vec2& p : c.inside) EXPECT_TRUE(SomethingAt(p)) << p.x << ", " << p.y;
    for (const glm::vec2& p : c.outside) EXPECT_FALSE(SomethingAt(p)) << p.x << ", " << p.y;
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// within the suite and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(
        // 0.5 wide, 1 high: round ends of radius 0.25 centred at y ±0.25, drawn as three edges
        // each (the flat top between the corners at 60° and 120° lies at y 0.4665).
        PointCase{"VerticalCapsule", [](Node* n) { n->AddComponent<CapsuleCollider2D>()->SetSize({0.5f, 1}); },
                  {{0, 0}, {0.24f, 0}, {-0.24f, 0.2f}, {0, 0.46f}, {0, -0.46f}, {0.12f, 0.45f}},
                  {{0.26f, 0}, {0, 0.48f}, {0, -0.48f}, {0.24f, 0.4f}, {-0.24f, -0.4f}}},
        PointCase{"HorizontalCapsule",
                  [](Node* n) {
                      // The same outline lying down: the flat tip is at x 0.4665, so 0.46 is
                      // covered and 0.48 is not, although a true round end would reach 0.5.
                      auto* c = n->AddComponent<CapsuleCollider2D>();
                      c->SetSize({1, 0.5f});
                      c->SetDirection(CapsuleDirection2D::Horizontal);
                  },
                  {{0.46f, 0}, {-0.46f, 0}, {0, 0.24f}}, {{0.48f, 0}, {0, 0.26f}, {0.4f, 0.24f}}},
        PointCase{"CapsuleNoLongerThanWideIsACircle", [](Node* n) { n->AddComponent<CapsuleCollider2D>()->SetSize({0.5f, 0.4f}); },
                  {{0.24f, 0}, {0, 0.24f}, {0.17f, 0.17f}}, {{0, 0.26f}, {0.18f, 0.18f}}},
        PointCase{"CapsuleStretchedByItsNode",
                  [](Node* n) {
                      // The outline is made from the scaled size, 0.5 by 2, and not stretched
                      // afterwards. The radius stays 0.25 and the end centres go to y ±0.75, which
                      // puts the flat tip at 0.9665. Stretching the finished outline would put it
                      // at 2 * 0.4665 = 0.933 and miss the probe at 0.95.
                      n->AddComponent<CapsuleCollider2D>()->SetSize({0.5f, 1});
                      n->SetLocalScale({1, 2, 1});
                  },
                  {{0, 0.95f}, {0.24f, 0.7f}}, {{0, 1.0f}, {0.26f, 0}}},
        PointCase{"CircleTakesTheLargerScale",
                  [](Node* n) {
                      // The radius becomes 0.1 * 3 = 0.3 in both directions. The probe at x 0.29
                      // shows that the circle stays round: scaled by x alone it would reach only
                      // 0.05.
                      n->AddComponent<CircleCollider2D>()->SetRadius(0.1f);
                      n->SetLocalScale({0.5f, 3, 1});
                  },
                  {{0, 0.29f}, {0.29f, 0}}, {{0, 0.31f}}},
        PointCase{"BoxOffsetMirroredByNegativeScale",
                  [](Node* n) {
                      auto* b = n->AddComponent<BoxCollider2D>();
                      b->SetSize({0.2f, 0.2f});
                      // The offset is scaled with its sign: 0.5 * -1 puts the box's centre at x
                      // -0.5.
                      b->SetOffset({0.5f, 0});
                      n->SetLocalScale({-1, 1, 1});
                  },
                  {{-0.5f, 0}}, {{0.5f, 0}}},
        PointCase{"BoxTurnedWithItsNode",
                  [](Node* n) {
                      n->AddComponent<BoxCollider2D>()->SetSize({1, 0.1f});
                      n->SetEulerAngles({0, 0, 90});
                  },
                  {{0, 0.45f}, {0, -0.45f}}, {{0.45f, 0}}},
        PointCase{"PolygonCornersInAnyOrder",
                  [](Node* n) {
                      n->SetPosition({1, 1, 0});
                      // Corners are relative to the node at (1, 1). The last one lies inside the
                      // triangle of the other three, so the shape is that triangle, below the
                      // diagonal from (1, 1) to (1.5, 1.5). The probe at (1.1, 1.4) is above the
                      // diagonal and misses.
                      n->AddComponent<PolygonCollider2D>()->SetPoints({{0.5f, 0.5f}, {0, 0}, {0.5f, 0}, {0.25f, 0.1f}});
                  },
                  {{1.4f, 1.1f}, {1.45f, 1.4f}}, {{1.1f, 1.4f}, {0.95f, 1}}},
        PointCase{"ChildShapeUnderAScaledParent",
                  [](Node* n) {
                      n->SetLocalScale({2, 2, 1});
                      n->AddComponent<Rigidbody2D>()->SetGravityScale(0);
                      // The parent's scale acts on both the child's place and its size: the centre
                      // lands at x 2 and the radius grows to 0.2, so the edge is at 2.2, between
                      // the probes at 2.19 and 2.21.
                      Node* child = Node::Create("child", n);
                      child->SetLocalPosition({1, 0, 0});
                      child->AddComponent<CircleCollider2D>()->SetRadius(0.1f);
                  },
                  {{2, 0}, {2.19f, 0}}, {{1, 0}, {2.21f, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// `build` returns the collider it made, so that the test can ask that very component whether it
// got into the world.
struct BadShapeCase {
    const char* name;
    std::function<Collider2D*(Node*)> build;
};
void PrintTo(const BadShapeCase& c, std::ostream* os) { *os << c.name; }

class BadShapeTest : public PhysicsTest, public ::testing::WithParamInterface<BadShapeCase> {};

TEST_P(BadShapeTest, ShapeThatCannotBeMadeIsLoggedOnceAndLeftOut) {
    // Has to exist before the collider is built, or an error logged by a setter would go
    // uncounted.
    LogCapture log;
    Node* n = Node::Create("odd");
    n->AddComponent<Rigidbody2D>();
    Collider2D* c = GetParam().build(n);
    // Several steps, so that a shape tried and reported again at each step would push the error
    // count above one.
    Steps(3);
    EXPECT_FALSE(c->IsInWorld());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("has no shape"));
    // The circle of radius 5 reaches well past the sizes used in the cases, so a shape made in
    // spite of the error would be found.
    EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 0}, 5, Physics2D::kAllLayers).empty());
    EXPECT_TRUE(BodyOf(n)->IsSimulated());  // the body goes on without it
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, BadShapeTest,
    ::testing::Values(
        BadShapeCase{"ZeroRadius", [](Node* n) { auto* c = n->AddComponent<CircleCollider2D>(); c->SetRadius(0); return c; }},
        BadShapeCase{"NegativeRadius", [](Node* n) { auto* c = n->AddComponent<CircleCollider2D>(); c->SetRadius(-1); return c; }},
        BadShapeCase{"RadiusNotANumber", [](Node* n) { auto* c = n->AddComponent<CircleCollider2D>(); c->SetRadius(NAN); return c; }},
        BadShapeCase{"FlatBox", [](Node* n) { auto* c = n->AddComponent<BoxCollider2D>(); c->SetSize({1, 0}); return c; }},
        // Corners closer than 0.000625 are one corner to the simulation (and 0.001 apart are not:
        // SmallestBoxTheSimulationHoldsIsMade).
        BadShapeCase{"SpeckOfABox", [](Node* n) { auto* c = n->AddComponent<BoxCollider2D>(); c->SetSize({0.0006f, 0.0006f}); return c; }},
        BadShapeCase{"CapsuleOfNoWidth", [](Node* n) { auto* c = n->AddComponent<CapsuleCollider2D>(); c->SetSize({0, 1}); return c; }},
        BadShapeCase{"TwoCorners", [](Node* n) { auto* c = n->AddComponent<PolygonCollider2D>(); c->SetPoints({{0, 0}, {1, 0}}); return c; }},
        BadShapeCase{"CornersOnALine",
                     [](Node* n) { auto* c = n->AddComponent<PolygonCollider2D>(); c->SetPoints({{0, 0}, {1, 1}, {2, 2}, {0.5f, 0.5f}}); return c; }},
        BadShapeCase{"NineCorners",
                     [](Node* n) {
                         std::vector<glm::vec2> ring;
                         // The angle is a ninth of a full turn (2π / 9), which spreads the corners
                         // evenly on a unit circle. All nine are true outer corners, so none can
                         // be dropped as lying inside, and Box2D's polygons hold at most eight by
                         // default.
                         for (int i = 0; i < 9; ++i) ring.push_back({std::cos(i * 0.6981317f), std::sin(i * 0.6981317f)});
                         auto* c = n->AddComponent<PolygonCollider2D>();
                         c->SetPoints(ring);
                         return c;
                     }},
        BadShapeCase{"ScaledToNothing",
                     [](Node* n) {
                         // Whatever size the box has, a scale of 0 in x leaves it no width.
                         n->SetLocalScale({0, 1, 1});
                         auto* c = n->AddComponent<BoxCollider2D>();
                         return c;
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BadShapeMendedByItsSetterJoinsTheWorld) {
    LogCapture log;
    Node* n = Node::Create("odd");
    auto* c = n->AddComponent<CircleCollider2D>();
    c->SetRadius(0);
    EXPECT_FALSE(c->IsInWorld());
    c->SetRadius(0.1f);
    // Checked without a step in between: the setter itself retries the shape. The good radius adds
    // no error, so the count below stays at the one from radius 0.
    EXPECT_TRUE(c->IsInWorld());
    EXPECT_TRUE(SomethingAt({0.09f, 0}));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(PhysicsTest, SmallestBoxTheSimulationHoldsIsMade) {
    LogCapture log;
    Node* n = Node::Create("grain");
    // Three steps of falling would move the box about 0.024, far more than its own size, and the
    // probe would miss it.
    n->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    auto* c = n->AddComponent<BoxCollider2D>();
    c->SetSize({0.001f, 0.001f});
    Steps(3);
    EXPECT_TRUE(c->IsInWorld());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // The box reaches 0.0005 from its centre, so this point is just inside its corner.
    EXPECT_TRUE(SomethingAt({0.0004f, 0.0004f}));
}

TEST_F(PhysicsTest, TurningRoundShapesToFaceTheOtherWayKeepsTheirContacts) {
    Box({0, -0.5f}, {4, 1}, "ground");
    Node* walker = Ball({0, 0.2f}, 0.05f);
    ContactRecorder* rec = Record(walker);
    Steps(40);
    ASSERT_EQ(rec->collisions.size(), 1u);
    for (int i = 0; i < 4; ++i) {
        // Goes -1, 1, -1, 1, so each pass is a real turn. A circle's size ignores the sign, so its
        // shape need not be made again; if it were, the contact would begin anew and be recorded
        // once more.
        walker->SetLocalScale({i % 2 ? 1.0f : -1.0f, 1, 1});
        Steps(5);
    }
    EXPECT_EQ(rec->collisions.size(), 1u);
    // A shape that does change (a box off its centre) is made again and touches anew.
    Node* cart = Node::Create("cart");
    // The ground spans x from -2 to 2, so the box has ground below it on either side of the cart,
    // at x 1.2 before the turn and about 0.8 after it. The walker near x 0 is out of reach.
    cart->SetPosition({1, 0.2f, 0});
    cart->AddComponent<Rigidbody2D>();
    auto* box = cart->AddComponent<BoxCollider2D>();
    box->SetSize({0.1f, 0.1f});
    box->SetOffset({0.2f, 0});
    ContactRecorder* cartRec = Record(cart);
    Steps(40);
    ASSERT_EQ(cartRec->collisions.size(), 1u);
    cart->SetLocalScale({-1, 1, 1});
    Steps(5);
    EXPECT_TRUE(SomethingAt({At(cart).x - 0.2f, At(cart).y}));
    // One contact from landing and one from the box made again on the other side.
    EXPECT_EQ(cartRec->collisions.size(), 2u);
}

}  // namespace
