#pragma once
// The dark sky behind the planets: a few hundred small stars of our own on a far sphere round
// the origin, some brighter, some tinted, all unlit so no light or ambient colour changes them.

#include <cstdint>
#include <memory>

namespace engine {
class Mesh;
class Node;
}  // namespace engine

class SpaceBackdrop {
public:
    static constexpr int kStarCount = 420;
    static constexpr float kSkyRadius = 700.0f;

    // One quad a star, facing the origin, placed by a generator of its own seeded with `seed`
    // (the engine's stream is not touched, so the sky is the same in every run).
    static std::shared_ptr<engine::Mesh> MakeStarMesh(int count = kStarCount, std::uint32_t seed = 0x5eed5u);
    // A node "Stars" under `parent` that draws them.
    static engine::Node* Build(engine::Node* parent);
};
