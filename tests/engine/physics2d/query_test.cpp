// Queries: point and circle overlaps in creation order, sensors and masks included; closest-hit
// rays; rays with no direction or no length.

#include <cmath>

#include "tests/engine/physics2d/physics_fixture.h"

using namespace engine;

namespace {

TEST_F(PhysicsTest, OverlapsAnswerInCreationOrderWithSensorsAndMasks) {
    // Made in this order, placed in another.
    Node* sensor = Box({0.05f, 0}, {0.5f, 0.5f});
    sensor->GetComponent<Collider2D>()->SetTrigger(true);
    Node* floating = Ball({-0.05f, 0}, 0.2f);
    BodyOf(floating)->SetGravityScale(0);
    floating->layer = 8;
    Node* still = Box({0, 0.1f}, {0.3f, 0.3f});
    auto nodesOf = [](const std::vector<Collider2D*>& found) {
        std::vector<Node*> nodes;
        for (Collider2D* c : found) nodes.push_back(c->node);
        return nodes;
    };
    EXPECT_EQ(nodesOf(Physics2D::OverlapPointAll({0, 0})), (std::vector<Node*>{sensor, floating, still}));
    EXPECT_EQ(nodesOf(Physics2D::OverlapCircleAll({0, 0}, 0.1f)), (std::vector<Node*>{sensor, floating, still}));
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0})->node, sensor);

    EXPECT_EQ(nodesOf(Physics2D::OverlapPointAll({0, 0}, ~(1u << 8))), (std::vector<Node*>{sensor, still}));
    EXPECT_EQ(nodesOf(Physics2D::OverlapCircleAll({0, 0}, 0.1f, 1u << 8)), (std::vector<Node*>{floating}));
    EXPECT_TRUE(Physics2D::OverlapPointAll({0, 0}, 0).empty());
    // "Ignore Raycast" (layer 2) is left out unless asked for.
    still->layer = 2;
    EXPECT_EQ(nodesOf(Physics2D::OverlapPointAll({0, 0})), (std::vector<Node*>{sensor, floating}));
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}, Physics2D::kAllLayers).size(), 3u);

    // A pooled collider coming back keeps its place; one made later comes last.
    sensor->SetActive(false);
    EXPECT_EQ(nodesOf(Physics2D::OverlapPointAll({0, 0})), (std::vector<Node*>{floating}));
    Node* later = Box({0, 0}, {0.1f, 0.1f});
    sensor->SetActive(true);
    EXPECT_EQ(nodesOf(Physics2D::OverlapPointAll({0, 0})), (std::vector<Node*>{sensor, floating, later}));
}

struct CircleCase {
    const char* name;
    bool box;      // a box 0.2 wide, else a circle of radius 0.1
    float x;       // its centre; the query is a circle of radius 0.2 at the origin
    bool overlaps;
};
void PrintTo(const CircleCase& c, std::ostream* os) { *os << c.name; }

class OverlapCircleTest : public PhysicsTest, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(OverlapCircleTest, CircleFindsShapesWithinItsRadius) {
    const CircleCase& c = GetParam();
    if (c.box)
        Box({c.x, 0}, {0.2f, 0.2f});
    else
        Ball({c.x, 0}, 0.1f, "Untagged", RigidbodyType2D::Static);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.2f) != nullptr, c.overlaps);
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 0.2f).size(), c.overlaps ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Distances, OverlapCircleTest,
                         ::testing::Values(CircleCase{"CircleJustIn", false, 0.29f, true},
                                           CircleCase{"CircleJustOut", false, 0.31f, false},
                                           // a box's 0.01 skin counts, as it does for contacts
                                           CircleCase{"BoxJustIn", true, 0.28f, true},
                                           CircleCase{"BoxSkinIn", true, 0.305f, true},
                                           CircleCase{"BoxJustOut", true, 0.32f, false},
                                           CircleCase{"FarAway", false, -3.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RayCase {
    const char* name;
    glm::vec2 origin, direction;
    float distance;
    std::uint32_t mask;
    int hitBox;  // 1, 2 or 3; 0 for a miss
    float hitDistance;
    glm::vec2 normal;
};
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class RaycastTest : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

// Three boxes 0.2 wide at x 1, 2 and 3 (faces at 0.9, 1.9, 2.9) on layers 8, 9 and 10; the
// middle one is a sensor.
TEST_P(RaycastTest, RayFindsTheClosestColliderOfItsMask) {
    const RayCase& c = GetParam();
    std::vector<Node*> boxes;
    for (int i = 0; i < 3; ++i) {
        boxes.push_back(Box({1.0f + i, 0}, {0.2f, 0.2f}));
        boxes.back()->layer = 8 + i;
    }
    boxes[1]->GetComponent<Collider2D>()->SetTrigger(true);
    RaycastHit2D hit = Physics2D::Raycast(c.origin, c.direction, c.distance, c.mask);
    if (c.hitBox == 0) {
        EXPECT_FALSE(hit);
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.node, boxes[c.hitBox - 1]);
    EXPECT_EQ(hit.collider, boxes[c.hitBox - 1]->GetComponent<Collider2D>());
    EXPECT_NEAR(hit.distance, c.hitDistance, 1e-5f);
    const glm::vec2 dir = glm::length(c.direction) > 0 ? glm::normalize(c.direction) : glm::vec2(0);
    EXPECT_NEAR(hit.point.x, c.origin.x + dir.x * c.hitDistance, 1e-5f);
    EXPECT_NEAR(hit.point.y, c.origin.y + dir.y * c.hitDistance, 1e-5f);
    EXPECT_EQ(hit.normal, c.normal);
}

constexpr float kEndless = INFINITY;
constexpr std::uint32_t kAll = Physics2D::kAllLayers;

INSTANTIATE_TEST_SUITE_P(
    Rays, RaycastTest,
    ::testing::Values(
        RayCase{"FirstInLine", {0, 0}, {1, 0}, kEndless, kAll, 1, 0.9f, {-1, 0}},
        RayCase{"DirectionNeedNotBeUnit", {0, 0}, {5, 0}, kEndless, kAll, 1, 0.9f, {-1, 0}},
        RayCase{"MaskSkipsTheFirst", {0, 0}, {1, 0}, kEndless, kAll & ~(1u << 8), 2, 1.9f, {-1, 0}},
        RayCase{"MaskSkipsTwo", {0, 0}, {1, 0}, kEndless, 1u << 10, 3, 2.9f, {-1, 0}},
        RayCase{"TooShort", {0, 0}, {1, 0}, 0.89f, kAll, 0, 0, {0, 0}},
        RayCase{"JustLongEnough", {0, 0}, {1, 0}, 0.91f, kAll, 1, 0.9f, {-1, 0}},
        RayCase{"WrongWay", {0, 0}, {-1, 0}, kEndless, kAll, 0, 0, {0, 0}},
        RayCase{"FromTheFarSide", {5, 0}, {-1, 0}, kEndless, kAll, 3, 1.9f, {1, 0}},
        RayCase{"Slanted", {1, -1}, {0, 1}, kEndless, kAll, 1, 0.9f, {0, -1}},
        RayCase{"PassesBelow", {0, -0.2f}, {1, 0}, kEndless, kAll, 0, 0, {0, 0}},
        // A ray that starts inside a collider hits it where it starts.
        RayCase{"StartsInside", {1, 0}, {1, 0}, kEndless, kAll, 1, 0, {-1, 0}},
        RayCase{"StartsInsideMaskedOut", {1, 0}, {1, 0}, kEndless, 1u << 9, 2, 0.9f, {-1, 0}},
        // With no direction or no length it is a point overlap at its origin.
        RayCase{"NoDirectionInside", {2, 0.05f}, {0, 0}, 0.6f, kAll, 2, 0, {0, 0}},
        RayCase{"NoDirectionOutside", {0, 0}, {0, 0}, 100, kAll, 0, 0, {0, 0}},
        RayCase{"DirectionBelowTheThreshold", {0, 0}, {0.00001f, 0}, 100, kAll, 0, 0, {0, 0}},
        RayCase{"NoLengthInside", {3, 0}, {1, 0}, 0, kAll, 3, 0, {0, 0}},
        RayCase{"NegativeLengthOutside", {0, 0}, {1, 0}, -5, kAll, 0, 0, {0, 0}},
        // The life box's cell test: a ray of 0.0001 to the right.
        RayCase{"HairRayReachesAFaceJustAhead", {0.89995f, 0}, {1, 0}, 0.0001f, kAll, 1, 0.00005f, {-1, 0}},
        RayCase{"HairRayStopsShort", {0.8998f, 0}, {1, 0}, 0.0001f, kAll, 0, 0, {0, 0}},
        RayCase{"NotANumber", {NAN, 0}, {1, 0}, kEndless, kAll, 0, 0, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TinyRaysFarFromTheOriginDoNotStopTheGame) {
    Box({1e7f, 0}, {1, 1});
    EXPECT_TRUE(Physics2D::Raycast({1e7f, 0}, {1, 0}, 0.0001f));
    // Floats there are 1 apart: the ray cannot leave its origin and finds nothing.
    EXPECT_FALSE(Physics2D::Raycast({1e7f - 2, 0}, {1, 0}, 0.0001f));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 1}, 1e30f));
    EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 0}, NAN).empty());
    EXPECT_EQ(Physics2D::OverlapCircleAll({1e7f, 0}, INFINITY).size(), 1u);
}

TEST_F(PhysicsTest, RayPrefersTheOldestOfCollidersHitAtTheSameDistance) {
    std::vector<Node*> boxes;
    for (int i = 0; i < 4; ++i) boxes.push_back(Box({1, 0}, {0.2f, 0.2f}));
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}).node, boxes[0]);
    // Taken out and put back, each lands elsewhere in Box2D's tree; the answer stays.
    for (Node* b : boxes) {
        b->SetActive(false);
        b->SetActive(true);
        EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}).node, boxes[0]);
    }
}

}  // namespace
