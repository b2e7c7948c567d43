#pragma once
// The engine's random generator: one stream for every engine draw, seeded once (from --seed or,
// when nothing seeds it, from the clock at the first draw). Main thread only.
// Integer ranges exclude their maximum; float ranges include both ends.

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Random {
public:
    // Restarts the stream: the same seed gives the same draws.
    static void InitState(uint32_t seed);

    // In [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Between min and max, both included.
    static float Range(float min, float max);
    // In [0, 1], both included.
    static float Value();

    // Uniform over the disc and the ball of radius 1.
    static glm::vec2 InsideUnitCircle();
    static glm::vec3 InsideUnitSphere();
    // Uniform over the sphere's surface (length 1).
    static glm::vec3 OnUnitSphere();
    // Uniform over all rotations.
    static glm::quat RotationUniform();
};

}  // namespace engine
