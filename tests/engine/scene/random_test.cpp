/*
 * Tests the random generator in two ways: exact rules, such as range ends and repeatable
 * sequences, and statistics over many draws. The generator is one static stream, so each test
 * seeds it first and gets the same numbers on every run, whatever ran before it. The statistical
 * tests count hits or average the draws and compare the result with the value an even distribution
 * gives. Their tolerances are several standard deviations wide, so a changed algorithm or seed
 * should still pass if it is even.
 */
#include "engine/scene/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

using engine::Random;

namespace {

// A mix of every kind of draw, to compare streams.
std::vector<float> Draws() {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(static_cast<float>(Random::Range(-1000, 1000)));
        out.push_back(Random::Range(-3.0f, 8.0f));
        out.push_back(Random::Value());
        out.push_back(Random::InsideUnitCircle().x);
        out.push_back(Random::InsideUnitSphere().y);
        out.push_back(Random::OnUnitSphere().z);
        out.push_back(Random::RotationUniform().w);
    }
    return out;
}

TEST(Random, SameSeedSameSequence) {
    Random::InitState(1234);
    auto a = Draws();
    Random::InitState(1234);
    EXPECT_EQ(Draws(), a);
    Random::InitState(1235);
    EXPECT_NE(Draws(), a);
    Random::InitState(0);  // a zero seed still gives a working stream
    auto zero = Draws();
    EXPECT_NE(zero, a);
    // Each round of Draws adds seven values, so entries 0 and 7 are both integer draws from the
    // same range. They would be equal if the zero seed left the stream stuck.
    EXPECT_NE(zero[0], zero[7]);
}

TEST(Random, IntegerRangeExcludesMaxAndReachesEveryValue) {
    struct Case {
        int min, max;
    };
    const Case cases[] = {{0, 1}, {0, 2}, {-3, 3}, {7, 17}, {-100, -90}};
    Random::InitState(42);
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
        std::vector<int> hits(static_cast<size_t>(c.max - c.min), 0);
        for (int i = 0; i < 5000; ++i) {
            int v = Random::Range(c.min, c.max);
            // These must be ASSERTs: a value outside the range would index past the end of hits on
            // the next step.
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            ++hits[static_cast<size_t>(v - c.min)];
        }
        // The widest case has 10 values, so 5000 draws give each about 500 hits; missing one by
        // chance is practically impossible.
        for (int h : hits) EXPECT_GT(h, 0);
    }
}

TEST(Random, IntegerRangeEdges) {
    Random::InitState(7);
    // An empty or reversed range has no value to pick, so the minimum comes back.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 1000; ++i) {
        // The width of this range is 2^32 - 1, which does not fit an int, so it catches a width
        // computed in signed arithmetic.
        int v = Random::Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
        sawNegative |= v < 0;
        sawPositive |= v > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(Random, IntegerRangeIsEven) {
    Random::InitState(99);
    constexpr int buckets = 10, draws = 200000;
    std::vector<int> hits(buckets, 0);
    for (int i = 0; i < draws; ++i) ++hits[static_cast<size_t>(Random::Range(0, buckets))];
    // Each bucket expects 20000 hits and may be off by 1000; the standard deviation is about 134.
    for (int h : hits) EXPECT_NEAR(h, draws / buckets, draws / buckets * 0.05);
}

TEST(Random, FloatRangesStayWithinBothEnds) {
    struct Case {
        float min, max;
    };
    // Near 1e6 floats are 1/16 apart, so that case has only 17 possible results and rounding can
    // land on either end. This is why the maximum is allowed here, unlike in the integer ranges.
    // The last case has its ends reversed.
    const Case cases[] = {{0, 1}, {-5, 5}, {0.1f, 0.3f}, {1e6f, 1e6f + 1}, {-1e-30f, 3e-30f}, {2, -2}};
    Random::InitState(3);
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
        const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        for (int i = 0; i < 20000; ++i) {
            float v = Random::Range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    }
    EXPECT_EQ(Random::Range(4.0f, 4.0f), 4.0f);

    double sum = 0;
    for (int i = 0; i < 100000; ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    EXPECT_NEAR(sum / 100000, 0.5, 0.01);
}

// Uniform over the disc or ball: the share of points within half the radius is 1/4 or 1/8.
TEST(Random, PointsFillDiscAndBallEvenly) {
    Random::InitState(11);
    constexpr int n = 40000;
    int discInner = 0, ballInner = 0;
    glm::vec2 discSum(0);
    glm::vec3 ballSum(0);
    for (int i = 0; i < n; ++i) {
        glm::vec2 p = Random::InsideUnitCircle();
        glm::vec3 q = Random::InsideUnitSphere();
        ASSERT_LE(glm::length(p), 1.0f);
        ASSERT_LE(glm::length(q), 1.0f);
        discInner += glm::length(p) <= 0.5f;
        ballInner += glm::length(q) <= 0.5f;
        discSum += p;
        ballSum += q;
    }
    EXPECT_NEAR(discInner / double(n), 0.25, 0.015);
    EXPECT_NEAR(ballInner / double(n), 0.125, 0.01);
    // The share within half the radius says nothing about direction; a mean close to the origin
    // shows that no side is favoured.
    EXPECT_LT(glm::length(discSum / float(n)), 0.02f);
    EXPECT_LT(glm::length(ballSum / float(n)), 0.02f);
}

TEST(Random, SphereSurfaceAndRotationsAreEven) {
    Random::InitState(5);
    constexpr int n = 40000;
    int cap = 0;
    glm::vec3 sum(0), rotatedSum(0);
    for (int i = 0; i < n; ++i) {
        glm::vec3 p = Random::OnUnitSphere();
        ASSERT_NEAR(glm::length(p), 1.0f, 1e-5f);
        cap += p.x > 0.5f;  // a cap of height 1/2 holds a quarter of the sphere
        sum += p;

        glm::quat r = Random::RotationUniform();
        ASSERT_NEAR(glm::length(r), 1.0f, 1e-5f);
        // Evenly spread rotations carry a fixed axis evenly over the sphere, so the turned vectors
        // must average out to about zero.
        rotatedSum += r * glm::vec3(0, 0, 1);
    }
    EXPECT_NEAR(cap / double(n), 0.25, 0.015);
    EXPECT_LT(glm::length(sum / float(n)), 0.02f);
    EXPECT_LT(glm::length(rotatedSum / float(n)), 0.02f);
}

}  // namespace
