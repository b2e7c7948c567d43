#include "engine/scene/random.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

namespace engine {

namespace {

// xorshift128+, its two words filled by splitmix64 from the seed.
struct RandomState {
    bool seeded = false;
    uint64_t s0 = 0;
    uint64_t s1 = 0;
};
RandomState& S() {
    static RandomState s;
    return s;
}

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Seed(uint64_t seed) {
    auto& s = S();
    s.s0 = SplitMix64(seed);
    s.s1 = SplitMix64(seed);
    if ((s.s0 | s.s1) == 0) s.s1 = 1;  // the all-zero state would stay zero forever
    s.seeded = true;
}

uint64_t Next64() {
    auto& s = S();
    if (!s.seeded) Seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    uint64_t x = s.s0;
    const uint64_t y = s.s1;
    s.s0 = y;
    x ^= x << 23;
    s.s1 = x ^ y ^ (x >> 17) ^ (y >> 26);
    return s.s1 + y;
}

// The high bits of xorshift128+ are its best ones.
uint32_t Next32() { return static_cast<uint32_t>(Next64() >> 32); }

// In [0, 1]: 24 random bits over 2^24 - 1, so both ends can come up and every value is exact.
float Unit() { return static_cast<float>(Next64() >> 40) / 16777215.0f; }

// In [-1, 1].
float Signed() { return Unit() * 2.0f - 1.0f; }

constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

}  // namespace

void Random::InitState(uint32_t seed) { Seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Multiply-shift maps a 32-bit draw onto the span (at most 2^32 - 1) without a modulo.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    const uint64_t offset = (static_cast<uint64_t>(Next32()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(offset));
}

float Random::Range(float min, float max) {
    // std::lerp is exact at both ends and monotonic, so the result never leaves [min, max].
    return std::lerp(min, max, Unit());
}

float Random::Value() { return Unit(); }

glm::vec2 Random::InsideUnitCircle() {
    for (;;) {
        glm::vec2 p(Signed(), Signed());
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 Random::InsideUnitSphere() {
    for (;;) {
        glm::vec3 p(Signed(), Signed(), Signed());
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 Random::OnUnitSphere() {
    // Height uniform in [-1, 1] and angle uniform around it cover the sphere evenly.
    const float z = Signed();
    const float angle = TwoPi * Unit();
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return glm::normalize(glm::vec3(r * std::cos(angle), r * std::sin(angle), z));
}

glm::quat Random::RotationUniform() {
    // Uniform unit quaternion from three uniform numbers (a point on the 4-sphere).
    const float u1 = Unit();
    const float a = TwoPi * Unit();
    const float b = TwoPi * Unit();
    const float r1 = std::sqrt(1.0f - u1);
    const float r2 = std::sqrt(u1);
    return glm::normalize(glm::quat(r2 * std::cos(b), r1 * std::sin(a), r1 * std::cos(a), r2 * std::sin(b)));
}

}  // namespace engine
