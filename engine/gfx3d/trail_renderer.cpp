#include "engine/gfx3d/trail_renderer.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/scene/time.h"
#include "engine/scene/world_system.h"

namespace engine {

namespace {

// Never freed: a world may be torn down after static destructors have run.
std::vector<TrailRenderer*>& Trails() {
    static auto* trails = new std::vector<TrailRenderer*>();
    return *trails;
}

void RecordAll() {
    // A trail made or removed while recording waits for the next frame's turn.
    static auto* walk = new std::vector<TrailRenderer*>();  // kept, so a frame allocates nothing once warm
    *walk = Trails();
    for (TrailRenderer* trail : *walk)
        if (std::find(Trails().begin(), Trails().end(), trail) != Trails().end()) trail->Record();
}

void EnsureSystem() {
    static WorldSystem& system = *new WorldSystem(World::Phase::AfterLateUpdate, RecordAll);
    system.Ensure();
}

void Unregister(TrailRenderer* trail) { std::erase(Trails(), trail); }

}  // namespace

TrailRenderer::~TrailRenderer() { Unregister(this); }

void TrailRenderer::OnAttach() {
    Unregister(this);
    Trails().push_back(this);
    EnsureSystem();
}

void TrailRenderer::OnDetach() { Unregister(this); }

glm::vec3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return glm::vec3(0.0f);
    return points[static_cast<size_t>(index)].position;
}

void TrailRenderer::Record() {
    if (!node || !enabled || node->IsDestroyed() || !node->ActiveInHierarchy()) return;
    if (!(time > 0)) {
        points.clear();
        return;
    }
    const double now = Time::timeExact();
    const auto expired = std::find_if(points.begin(), points.end(),
                                      [&](const Recorded& p) { return now - p.time < static_cast<double>(time); });
    points.erase(points.begin(), expired);
    if (!emitting) return;
    const glm::vec3 here = node->Position();
    if (points.empty() || glm::distance(points.back().position, here) >= minVertexDistance) points.push_back({here, now});
}

void TrailRenderer::Draw(DrawContext& context) {
    if (!node || points.empty() || !(time > 0)) return;
    const double now = Time::timeExact();
    ribbon.clear();
    const auto add = [&](glm::vec3 position, double age) {
        const float f = std::clamp(static_cast<float>(age / static_cast<double>(time)), 0.0f, 1.0f);
        ribbon.push_back({position, startWidth + (endWidth - startWidth) * f,
                          Color::Lerp(startColor, endColor, f).ToColor32()});
    };
    for (const Recorded& p : points) add(p.position, now - p.time);
    if (emitting) add(node->Position(), 0);
    context.SetBlend(blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::Alpha);
    DrawRibbon(context, ribbon, texture.get(), edges);
}

}  // namespace engine
