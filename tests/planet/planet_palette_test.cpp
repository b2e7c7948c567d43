// The planets' colours as a crater shows them: what lies a few cells under each planet's surface
// must stand apart from every colour on that surface, or a hole does not read as one.

#include <cmath>
#include <set>
#include <string>

#include "planet/planet_palette.h"
#include "tests/planet/planet_fixture.h"

namespace {

// Colours closer than this (RGB, 0 to 255 a channel) blend together on a phone.
constexpr float kApart = 50.0f;

float Distance(engine::Color a, engine::Color b) {
    const float dr = (a.r - b.r) * 255, dg = (a.g - b.g) * 255, db = (a.b - b.b) * 255;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

}  // namespace

TEST_F(PlanetTest, EveryPlanetsInnerLayersStandApartFromItsSurface) {
    const struct {
        int planet;
        float surfaceRadius;  // the sphere's, without the rings
    } cases[] = {{0, 35}, {1, 35}, {2, 35}, {3, 35}, {4, 35}, {5, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE("planet " + std::to_string(c.planet));
        BuildWithDetail(c.planet, 77);
        // The ids on the face a player sees (cells of the sphere next to empty space), and those a
        // crater of the big weapons (holes of 5 to 9) opens, 2 to 10 cells down.
        std::set<int> surface, inner;
        const engine::VoxelBox b = terrain->Bounds();
        for (int z = b.min.z; z <= b.max.z; ++z)
            for (int y = b.min.y; y <= b.max.y; ++y)
                for (int x = b.min.x; x <= b.max.x; ++x) {
                    const int id = terrain->GetCell(x, y, z);
                    if (id < 0) continue;
                    const float r = std::sqrt(static_cast<float>(x * x + y * y + z * z));
                    if (r <= c.surfaceRadius + 1 &&
                        (terrain->GetCell(x + 1, y, z) < 0 || terrain->GetCell(x - 1, y, z) < 0 ||
                         terrain->GetCell(x, y + 1, z) < 0 || terrain->GetCell(x, y - 1, z) < 0 ||
                         terrain->GetCell(x, y, z + 1) < 0 || terrain->GetCell(x, y, z - 1) < 0))
                        surface.insert(id);
                    if (r >= c.surfaceRadius - 10 && r <= c.surfaceRadius - 2) inner.insert(id);
                }
        ASSERT_GE(surface.size(), 2u);
        const auto kinds = PlanetPalette::BlockKinds(c.planet);
        int compared = 0;
        for (int deep : inner) {
            if (surface.count(deep)) continue;  // the same block on the face and below it
            ++compared;
            for (int face : surface)
                EXPECT_GE(Distance(kinds[deep].color, kinds[face].color), kApart) << "id " << deep << " under id " << face;
        }
        EXPECT_GE(compared, 1);
    }
}
