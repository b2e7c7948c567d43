// The six planets: their sphere layers, and the detail steps that follow 0.35 s later (surface
// shapes grown on a square and projected onto the planet by rays, bands with dashed edges, flat
// rings, Mercury's scattered blocks).

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/physics3d/physics3d.h"
#include "engine/scene/random.h"
#include "engine/voxel/scene/voxel_terrain_component.h"
#include "planet/orbisk_mgr.h"
#include "planet/planet_palette.h"
#include "shell/game_config.h"

namespace {

// R(a, b): an integer from a to b - 1.
int R(int a, int b) { return engine::Random::Range(a, b); }

constexpr float kRayLength = 150.0f;
constexpr float kRayStartDistance = 50.0f;
constexpr float kScatterRayLength = 50.0f;
// A direction shorter than this has none.
constexpr float kNoDirection = 0.00001f;
// The starts of the four shapes that every rocky planet adds on each face.
constexpr glm::ivec2 kCornerStarts[4] = {{20, 20}, {50, 50}, {20, 50}, {50, 20}};

enum Block : int {
    kInnerCore = 0,
    kOuterCore = 1,
    kMantle = 2,
    kLowerCrust = 3,
    kCrust = 4,
    kOcean = 5,
    kSand = 6,
    kGreen = 7,
    kDust = 8,
    kRust = 9,
    kHighland = 10,
    kPaleCloud = 11,
    kLightCloud = 12,
    kDeepCloud = 13,
    kCraterFloor = 14,
    kIce = 15,
    kGreyRock = 16,
};

}  // namespace

void OrbiskMgr::BuildSpheres(int index, std::initializer_list<glm::ivec2> layers) {
    voxelPlanet->terrain.SetBlockKinds(PlanetPalette::BlockKinds(index));
    for (const glm::ivec2& layer : layers) voxelPlanet->terrain.FillSphere({0, 0, 0}, layer.x, layer.y);
    Refresh();
    ScheduleDetailStep(index);
}

// ---- generators: radius/id, outermost first, each inner sphere overwriting the core of the last

void OrbiskMgr::GenerateEarth() {
    if (!voxelPlanet) return;
    BuildSpheres(0, {{35, kOcean}, {34, kCrust}, {31, kLowerCrust}, {25, kMantle}, {19, kOuterCore}, {10, kInnerCore}});
}

void OrbiskMgr::GenerateMars() {
    if (!voxelPlanet) return;
    BuildSpheres(1, {{35, kRust}, {32, kMantle}, {22, kOuterCore}, {12, kInnerCore}});
}

void OrbiskMgr::GenerateMercury() {
    if (!voxelPlanet) return;
    BuildSpheres(2, {{35, kGreyRock}, {33, kGreen}, {29, kCrust}, {22, kOuterCore}, {12, kInnerCore}});
}

void OrbiskMgr::GenerateNeptune() {
    if (!voxelPlanet) return;
    BuildSpheres(3, {{35, kDeepCloud}, {33, kIce}, {25, kCrust}, {19, kOuterCore}, {10, kInnerCore}});
}

void OrbiskMgr::GenerateJupiter() {
    if (!voxelPlanet) return;
    BuildSpheres(4, {{35, kGreen}, {34, kCrust}, {31, kLowerCrust}, {25, kMantle}, {19, kOuterCore}, {10, kInnerCore}});
}

void OrbiskMgr::GenerateSatun() {
    if (!voxelPlanet) return;
    BuildSpheres(5, {{30, kGreen}, {29, kCrust}, {26, kLowerCrust}, {20, kMantle}, {14, kOuterCore}, {8, kInnerCore}});
    GenerateAtmosphereRing(35, 45, kPaleCloud);
    GenerateAtmosphereRing(35, 37, kCrust);
    Refresh();
}

// ---- detail steps

// The surface shapes of a rocky planet, made on each of the six faces in turn.
struct OrbiskMgr::RockyDetail {
    // Scan R(scanFrom, scanTo), start at the square's centre plus R(-spread, spread) on each
    // axis, probability R(6, 12).
    struct FaceShape {
        int scanFrom, scanTo, spread, id;
    };
    // The four shapes at the square's corners: scan R(10, 25), probability R(7, 10), id `first`
    // when R(0, 100) < `firstChance`, else `second` (no draw when both are the same).
    struct CornerShapes {
        int first, firstChance, second;
    };
    std::vector<FaceShape> shapes;
    CornerShapes corners;
    bool isReplace;
};

void OrbiskMgr::PaintFaces(const RockyDetail& detail) {
    for (int d = 0; d < 6; ++d) {
        // Arguments are drawn in the order they are written.
        for (const RockyDetail::FaceShape& f : detail.shapes) {
            const int scan = R(f.scanFrom, f.scanTo);
            const int u = kPlanetRadius + R(-f.spread, f.spread);
            const int v = kPlanetRadius + R(-f.spread, f.spread);
            const int probability = R(6, 12);
            GenerateShapeSurface(kPlanetRadius, scan, {u, v}, probability, d, f.id, detail.isReplace);
        }
        const RockyDetail::CornerShapes& c = detail.corners;
        for (glm::ivec2 corner : kCornerStarts) {
            const int scan = R(10, 25);
            const int probability = R(7, 10);
            const int id = c.first == c.second ? c.first : (R(0, 100) < c.firstChance ? c.first : c.second);
            GenerateShapeSurface(kPlanetRadius, scan, corner, probability, d, id, detail.isReplace);
        }
    }
}

void OrbiskMgr::RunDetailStep(int index) {
    if (!voxelPlanet) return;
    switch (index) {
        case 0:  // Earth: continents of green with deserts, and islands
            PaintFaces({{{25, 55, 10, kGreen}, {12, 25, 10, kSand}}, {kGreen, 50, kSand}, false});
            break;
        case 1:  // Mars: dark highlands and pale dust basins on the rust
            PaintFaces({{{29, 55, 10, kHighland}, {23, 35, 15, kHighland}, {12, 25, 10, kDust}}, {kHighland, 60, kDust}, false});
            break;
        case 2:  // Mercury: dark crater floors where rock is, then a scatter of dark blocks
            PaintFaces({{{10, 25, 25, kCraterFloor}, {10, 25, 25, kCraterFloor}, {10, 25, 25, kCraterFloor}},
                        {kCraterFloor, 100, kCraterFloor},
                        true});
            for (int i = 0; i < kMercuryScatterCount; ++i) ScatterBlock(engine::Random::InsideUnitSphere(), kCraterFloor);
            break;
        case 3:  // Neptune: pale cloud bands
            for (int y : {-25, -17, -5, 0, 5, 15, 25}) CreateRing(y, kPlanetRadius, R(3, 6), kLightCloud);
            break;
        case 4: {  // Jupiter: brown belts and white zones between two thin rims
            CreateRing(-34, kPlanetRadius, 1, kCrust);
            const glm::ivec2 bands[] = {{-32, kPaleCloud}, {-25, kCrust}, {-17, kPaleCloud}, {-5, kCrust},
                                        {0, kPaleCloud},   {5, kCrust},   {15, kCrust},      {25, kPaleCloud}};
            for (const glm::ivec2& band : bands) CreateRing(band.x, kPlanetRadius, R(3, 6), band.y);
            CreateRing(30, kPlanetRadius, 1, kCrust);
            break;
        }
        case 5:  // the ringed planet: pale bands
            for (int y : {-32, -25, -17, -5, 0, 5, 15, 25}) CreateRing(y, 30, R(3, 6), kPaleCloud);
            break;
        default: return;
    }
    Refresh();
}

// ---- the steps

bool OrbiskMgr::IsPosEmpty(glm::ivec2 pos, const std::vector<std::vector<int>>& matrix) {
    if (pos.x < 0 || pos.x >= static_cast<int>(matrix.size())) return false;
    const std::vector<int>& column = matrix[static_cast<std::size_t>(pos.x)];
    if (pos.y < 0 || pos.y >= static_cast<int>(column.size())) return false;
    return column[static_cast<std::size_t>(pos.y)] == 0;
}

int OrbiskMgr::GenerateShapeSurface(int radiusPlanet, int radiusScan, glm::ivec2 pointStartScan, int probability,
                                    int direction, int id, bool isReplace) {
    if (!voxelPlanet) return 0;
    const int side = std::max(0, 2 * radiusPlanet);
    std::vector<std::vector<int>> matrix(static_cast<std::size_t>(side), std::vector<int>(static_cast<std::size_t>(side), 0));
    std::vector<glm::ivec2> shape{pointStartScan};
    if (IsPosEmpty(pointStartScan, matrix))
        matrix[static_cast<std::size_t>(pointStartScan.x)][static_cast<std::size_t>(pointStartScan.y)] = 1;

    std::vector<glm::ivec2> grown;
    for (int pass = 0; pass < radiusScan; ++pass) {
        grown.clear();
        const std::size_t count = shape.size();
        for (std::size_t i = 0; i < count; ++i) {
            for (const glm::ivec2& delta : aroundDeltaPos) {
                const glm::ivec2 next = shape[i] + delta;
                if (!IsPosEmpty(next, matrix) || R(0, 100) >= probability) continue;
                matrix[static_cast<std::size_t>(next.x)][static_cast<std::size_t>(next.y)] = 1;
                grown.push_back(next);
                break;
            }
        }
        shape.insert(shape.end(), grown.begin(), grown.end());
    }

    if (direction < 0 || direction > 5) return 0;
    engine::VoxelTerrain& terrain = voxelPlanet->terrain;
    const std::uint32_t mask = LayermaskMgr::maskCorePlanet();
    const float s = kRayStartDistance;
    int projected = 0;
    for (const glm::ivec2& point : shape) {
        const auto a = static_cast<float>(point.x - radiusPlanet);
        const auto b = static_cast<float>(point.y - radiusPlanet);
        glm::vec3 origin, towards;
        switch (direction) {
            case 0: origin = {a, b, -s}, towards = {0, 0, 1}; break;
            case 1: origin = {a, b, s}, towards = {0, 0, -1}; break;
            case 2: origin = {a, -s, b}, towards = {0, 1, 0}; break;
            case 3: origin = {a, s, b}, towards = {0, -1, 0}; break;
            case 4: origin = {-s, a, b}, towards = {1, 0, 0}; break;
            default: origin = {s, a, b}, towards = {-1, 0, 0}; break;
        }
        const engine::RaycastHit hit = engine::Physics::Raycast(origin, towards, kRayLength, mask);
        if (!hit) continue;
        const glm::vec3 inside = hit.point - 0.5f * hit.normal;
        if (isReplace && !terrain.GetAtWorld(inside)) continue;
        terrain.SetAtWorld(inside, id);
        ++projected;
    }
    return projected;
}

namespace {
// Whether cell (x, y, z) lies in the band's shell, just under the surface of `radius`.
bool InShell(int x, int y, int z, int radius) {
    const float length = std::sqrt(static_cast<float>(x * x + y * y + z * z));
    return radius - 1.5f < length && length < static_cast<float>(radius);
}
}  // namespace

void OrbiskMgr::CreateRing(int posY, int radius, int thickness, int id) {
    if (!voxelPlanet) return;
    engine::VoxelTerrain& terrain = voxelPlanet->terrain;
    for (int y = posY; y < posY + thickness; ++y)
        for (int x = -radius; x <= radius; ++x)
            for (int z = -radius; z <= radius; ++z)
                if (InShell(x, y, z, radius)) terrain.SetCell(x, y, z, id);
    CreateRingFault(posY - 1, radius, id);
    CreateRingFault(posY + thickness, radius, id);
}

void OrbiskMgr::CreateRingFault(int posY, int radius, int id) {
    if (!voxelPlanet) return;
    engine::VoxelTerrain& terrain = voxelPlanet->terrain;
    int run = R(6, 15);
    bool on = false;
    for (int x = -radius; x <= radius; ++x)
        for (int z = -radius; z <= radius; ++z) {
            if (!InShell(x, posY, z, radius)) continue;
            if (on) terrain.SetCell(x, posY, z, id);
            if (--run < 0) {
                run = R(2, 20);
                on = !on;
            }
        }
}

void OrbiskMgr::GenerateAtmosphereRing(int minRadius, int maxRadius, int id) {
    if (!voxelPlanet) return;
    engine::VoxelTerrain& terrain = voxelPlanet->terrain;
    for (int x = -maxRadius; x <= maxRadius; ++x)
        for (int z = -maxRadius; z <= maxRadius; ++z) {
            const float length = std::sqrt(static_cast<float>(x * x + z * z));
            if (static_cast<float>(minRadius) < length && length < static_cast<float>(maxRadius))
                terrain.SetCell(x, 0, z, id);
        }
}

bool OrbiskMgr::ScatterBlock(glm::vec3 p, int id) {
    if (!voxelPlanet) return false;
    // The centre of the ball gives no direction to cast along.
    if (!(glm::length(p) > kNoDirection)) return false;
    const engine::RaycastHit hit = engine::Physics::Raycast(kRayStartDistance * p, -glm::normalize(p),
                                                            kScatterRayLength, LayermaskMgr::maskCorePlanet());
    if (!hit) return false;
    const glm::vec3 inside = hit.point - 0.5f * hit.normal;
    if (!voxelPlanet->terrain.GetAtWorld(inside)) return false;
    voxelPlanet->terrain.SetAtWorld(inside, id);
    return true;
}
