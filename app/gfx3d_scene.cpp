/*
 * Builds a demo scene of lit, see-through, additive and line drawing and registers its builder
 * with the world. The builder creates the nodes and components once; after that, two behaviours
 * written here move the moon and redraw the bolt. Orbiter shares its node with the trail renderer,
 * while Bolt hands one set of points to the line renderers below its node. The planet and ring
 * meshes are computed vertex by vertex, and several positions in the builder depend on the
 * planet's radius of 4.5.
 */
#include "app/gfx3d_scene.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/gfx/camera.h"
#include "engine/gfx3d/gfx3d.h"
#include "engine/scene/node.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_text.h"

using namespace engine;

namespace {

// A ball on a circle around the origin, leaving a trail.
class Orbiter : public Behaviour {
public:
    // The speed is in radians a second, so 1.6 makes a lap in about 3.9 seconds. The height is the
    // largest offset up or down, not the whole swing.
    float radius = 8, speed = 1.6f, height = 2;
    void OnUpdate() override {
        angle += speed * Time::deltaTime();
        // Doubling the angle for y makes the ball rise and dip twice a lap. It starts at (radius,
        // 0, 0) and is highest an eighth of a lap later. The distance from the y axis stays equal
        // to the radius.
        node->SetLocalPosition({radius * std::cos(angle), height * std::sin(angle * 2), radius * std::sin(angle)});
    }

private:
    float angle = 0;
};

// A jagged bolt between two points, drawn again every few frames.
class Bolt : public Behaviour {
public:
    glm::vec3 from{0}, to{0};
    // Used as a divisor, so it must not be 0.
    int framesPerBolt = 4;
    // Counts only the inner points that get shifted; the two ends come on top.
    int kinks = 9;
    float jitter = 0.9f;
    void OnLateUpdate() override {
        // The counter is read before it grows, so the first call draws at once, and with 4 frames
        // per bolt the next draws come on calls 5 and 9. In between, the lines keep their last
        // points.
        if (frame++ % framesPerBolt != 0) return;
        std::vector<glm::vec3> points;
        // With 9 kinks there are 10 equal steps and 11 points.
        const glm::vec3 step = (to - from) / static_cast<float>(kinks + 1);
        for (int i = 0; i <= kinks + 1; ++i) {
            glm::vec3 p = from + step * static_cast<float>(i);
            // The first and last points are left alone, so the bolt stays attached to both ends
            // however large the jitter is.
            if (i > 0 && i <= kinks) p += Random::InsideUnitSphere() * jitter;
            points.push_back(p);
        }
        // The lines are looked up at each redraw, so they may be added after this component. They
        // all get the same points, which keeps a thin line centred inside a wide one.
        for (LineRenderer* line : node->GetComponentsInChildren<LineRenderer>()) line->SetPositions(points);
    }

private:
    int frame = 0;
};

// A planet-like ball: latitude bands coloured per vertex, flat-shaded.
std::shared_ptr<Mesh> MakeBandedPlanet(float radius) {
    auto mesh = MakeSphereMesh(radius, 48, 32);
    std::vector<Color32> colors;
    // One colour is pushed for each vertex in the mesh's own order, so the colour array matches
    // the vertex array in length and order.
    for (const glm::vec3& v : mesh->Vertices()) {
        // Runs from -1 at the bottom to 1 at the top, given a sphere centred on the origin.
        const float lat = v.y / radius;
        // Shifts the edge of the ice by at most 0.08 of the radius, so that it isn't a straight
        // circle.
        const float wobble = 0.08f * std::sin(v.x * 0.9f) * std::cos(v.z * 0.7f);
        const float band = lat + wobble;
        Color32 c{47, 111, 214, 255};                                          // ocean
        // Ice is tested before land, so land never cuts into the caps. At radius 4.5 and no
        // wobble, ice begins at a height of about 3.69 on either side. The land pattern uses
        // unscaled positions, so a larger radius gets more patches rather than bigger ones.
        if (std::abs(band) > 0.82f) c = {236, 242, 248, 255};                  // ice caps
        else if (std::sin(v.x * 0.55f) + std::cos(v.z * 0.5f + v.y * 0.3f) > 0.6f) c = {98, 160, 70, 255};  // land
        colors.push_back(c);
    }
    mesh->SetColors(std::move(colors));
    return mesh;
}

// A flat ring in the xz plane, built from arrays: its colour fades from the inner edge out.
std::shared_ptr<Mesh> MakeRing(float inner, float outer, int segments) {
    std::vector<glm::vec3> positions, normals;
    std::vector<Color32> colors;
    std::vector<std::uint32_t> indices;
    // Goes one past the last segment: the closing pair of vertices repeats the first position, so
    // the index loop needs no wrap-around. 96 segments give 97 pairs, or 194 vertices. The count
    // must be above 0, as it divides the angle.
    for (int i = 0; i <= segments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        const glm::vec3 dir{std::cos(a), 0, std::sin(a)};
        // Inner vertices get even indices and outer ones odd; the normals and colours below must
        // be added in the same order.
        positions.push_back(dir * inner);
        positions.push_back(dir * outer);
        normals.insert(normals.end(), 2, {0, 1, 0});
        colors.push_back({240, 214, 160, 200});
        colors.push_back({200, 150, 100, 90});
    }
    for (int i = 0; i < segments; ++i) {
        // The segment's four corners are k (inner) and k + 1 (outer), then k + 2 and k + 3 on the
        // next pair. Segment 1 uses vertices 2 to 5.
        const auto k = static_cast<std::uint32_t>(2 * i);
        // Clockwise seen from above (+y).
        indices.insert(indices.end(), {k, k + 2, k + 1, k + 1, k + 2, k + 3});
    }
    return Mesh::FromArrays(std::move(positions), std::move(indices), std::move(normals), std::move(colors));
}

void BuildGfx3DDemoScene() {
    Lighting::SetAmbientColor(Color::FromRgb(0x363a48));

    Node* cameraNode = Node::Create("Main Camera");
    cameraNode->tag = "MainCamera";
    cameraNode->SetLocalPosition({0, 5, -30});
    // Comes after the position is set, because the direction to the target depends on where the
    // camera stands.
    cameraNode->LookAt({0, 1.5f, 0});
    auto* camera = cameraNode->AddComponent<Camera>();
    camera->orthographic = false;
    camera->fieldOfView = 60;
    camera->backgroundColor = Color::FromHex("#14161c");

    Node* sun = Node::Create("Sun");
    sun->SetLocalEulerAngles({30, 50, 0});
    sun->AddComponent<DirectionalLight>()->intensity = 1.05f;

    Node* planet = Node::Create("Planet");
    auto* planetLook = planet->AddComponent<MeshRenderer>();
    planetLook->mesh = MakeBandedPlanet(4.5f);
    planetLook->SetMaterial(Material::Lit());

    Node* ring = Node::Create("Ring", planet);
    ring->SetLocalEulerAngles({-14, 0, 12});
    auto* ringLook = ring->AddComponent<MeshRenderer>();
    // The inner radius of 5.6 leaves a gap of 1.1 around the planet.
    ringLook->mesh = MakeRing(5.6f, 7.6f, 96);
    auto ringMaterial = Material::Transparent(Color::White());
    // The ring is one layer of triangles facing up, so with culling on it would vanish when seen
    // from below.
    ringMaterial->cullBackFaces = false;
    ringLook->SetMaterial(ringMaterial);

    Node* cube = Node::Create("Cube");
    cube->SetLocalPosition({-3.5f, 11, 2});
    cube->SetLocalEulerAngles({25, 35, 10});
    auto* cubeLook = cube->AddComponent<MeshRenderer>();
    cubeLook->mesh = MakeBoxMesh(glm::vec3(2.4f));
    cubeLook->SetMaterial(Material::Lit(Color::FromRgb(0xd9b86a)));

    Node* crate = Node::Create("Crate");
    crate->SetLocalPosition({3.5f, -10, 0});
    crate->SetLocalEulerAngles({-20, 50, 0});
    auto* crateLook = crate->AddComponent<MeshRenderer>();
    crateLook->mesh = MakeBoxMesh({3, 1.5f, 1.5f});
    crateLook->SetMaterial(Material::Lit(Color::FromRgb(0xc0504a)));

    Node* moon = Node::Create("Moon");
    auto* moonLook = moon->AddComponent<MeshRenderer>();
    moonLook->mesh = MakeSphereMesh(0.6f);
    moonLook->SetMaterial(Material::Lit(Color::FromRgb(0xc9c3b8)));
    auto* orbit = moon->AddComponent<Orbiter>();
    // With the moon's own radius of 0.6, this keeps it at least 1.1 clear of the planet's surface.
    orbit->radius = 6.2f;
    orbit->height = 1.5f;
    auto* trail = moon->AddComponent<TrailRenderer>();
    // At the default orbit speed the trail covers about 1.28 radians, a fifth of a lap.
    trail->time = 0.8f;
    trail->startWidth = 0.8f;
    trail->endWidth = 0;
    trail->startColor = Color(1.0f, 0.82f, 0.29f, 0.9f);
    trail->endColor = Color(1.0f, 0.54f, 0.24f, 0);
    trail->blend = BlendMode::Additive;
    trail->texture = SoftEdgeTexture();

    // An impact on the planet's lower left: sparks and smoke.
    Node* blast = Node::Create("Sparks");
    // Scaling a unit vector by the planet's radius puts the impact on its surface, at about (-2.9,
    // -2.7, -2.0). The negative z is the side facing the camera. Change 4.5 together with the
    // planet's radius.
    blast->SetLocalPosition(glm::normalize(glm::vec3(-0.65f, -0.6f, -0.45f)) * 4.5f);
    auto* sparks = blast->AddComponent<ParticleSystem>();
    sparks->startLifetime = {0.5f, 1.2f};
    sparks->startSpeed = {3, 8};
    sparks->startSize = {0.4f, 0.9f};
    sparks->startColor = Color(1.0f, 0.8f, 0.35f, 1);
    sparks->colorOverLifetimeTo = Color(1.0f, 0.25f, 0.05f, 0);
    sparks->sizeOverLifetimeTo = 0.3f;
    sparks->gravityModifier = 0.5f;
    sparks->rateOverTime = 60;
    sparks->bursts = {{0, 120}};
    sparks->duration = 1.5f;
    sparks->shapeRadius = 0.4f;
    sparks->simulationSpace = SimulationSpace::World;
    sparks->blend = BlendMode::Additive;

    Node* smokeNode = Node::Create("Smoke", blast);
    auto* smoke = smokeNode->AddComponent<ParticleSystem>();
    smoke->startLifetime = {1.2f, 2.0f};
    smoke->startSpeed = {0.3f, 0.9f};
    smoke->startSize = {1.2f, 2.0f};
    smoke->startColor = Color(0.5f, 0.5f, 0.55f, 0.55f);
    smoke->colorOverLifetimeTo = Color(1, 1, 1, 0);
    smoke->sizeOverLifetimeTo = 2.2f;
    // Points roughly the same way as the impact's offset from the centre, so the smoke drifts away
    // from the planet.
    smoke->startVelocity = {-0.8f, -0.6f, -0.6f};
    smoke->rateOverTime = 16;
    smoke->shapeRadius = 0.6f;
    smoke->simulationSpace = SimulationSpace::World;

    Node* boltNode = Node::Create("Bolt");
    auto* bolt = boltNode->AddComponent<Bolt>();
    bolt->from = {3, 16, 1};
    // This point is about 4.5 from the origin, so the bolt ends on the planet's surface.
    bolt->to = {1.2f, 4.3f, -0.5f};
    auto* glow = Node::Create("Glow", boltNode)->AddComponent<LineRenderer>();
    glow->startWidth = glow->endWidth = 1.2f;
    glow->startColor = glow->endColor = Color(0.45f, 0.6f, 1.0f, 0.8f);
    glow->texture = SoftEdgeTexture();
    glow->blend = BlendMode::Additive;
    auto* core = Node::Create("Core", boltNode)->AddComponent<LineRenderer>();
    core->startWidth = 0.2f;
    core->endWidth = 0.1f;
    core->startColor = core->endColor = Color(0.9f, 0.95f, 1.0f, 1);
    core->blend = BlendMode::Additive;

    // The UI still draws on top of the 3D view.
    Node* canvas = UIFactory::MakeCanvas("CanvasGfx3D");
    UIText* label = UIFactory::MakeText(canvas, "txt_title", "3D drawing", {900, 120}, UIStyle::kTitleSize, true);
    label->GetRectTransform()->SetAnchors({0.5f, 0.93f}, {0.5f, 0.93f});
}

}  // namespace

void RegisterGfx3DDemoContent() { World::Get().RegisterScene(kGfx3DDemoSceneName, BuildGfx3DDemoScene); }
