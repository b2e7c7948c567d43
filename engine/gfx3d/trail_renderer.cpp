/*
 * Keeps the recent path of each attached trail's node and turns it into a ribbon. A world system
 * in the AfterLateUpdate phase calls Record on the trails in a shared list, which drops expired
 * points and appends the node's position. Draw rebuilds the ribbon from those points through
 * BuildRibbon, which takes widths and colours from WidthAt and ColorAt. Points stay sorted oldest
 * first, and both the expiry and the distance sums depend on it.
 */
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
    // The copy may name a trail that has since been unregistered or destroyed, so its pointer is
    // looked up in the live list before it is used.
    for (TrailRenderer* trail : *walk)
        if (std::find(Trails().begin(), Trails().end(), trail) != Trails().end()) trail->Record();
}

void EnsureSystem() {
    static WorldSystem& system = *new WorldSystem(World::Phase::AfterLateUpdate, RecordAll);
    system.Ensure();
}

void Unregister(TrailRenderer* trail) { std::erase(Trails(), trail); }

// The value of a list of keys at `f`, through `lerp(a, b, t)`.
template <class Key, class Value, class Lerp>
Value Evaluate(const std::vector<Key>& keys, float f, Value Key::* value, Lerp lerp) {
    // Needs at least one key; WidthAt and ColorAt handle the empty list before calling.
    if (f <= keys.front().at) return keys.front().*value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (f > b.at) continue;
        // Here f lies after a and no later than b. With widths 0.2, 0.5 and 0 at 0, 0.15 and 1, f
        // = 0.575 is 0.425 / 0.85 = 0.5 of the way through the second pair, giving 0.25.
        const float span = b.at - a.at;
        return span > 0 ? lerp(a.*value, b.*value, (f - a.at) / span) : b.*value;
    }
    return keys.back().*value;
}

}  // namespace

TrailRenderer::~TrailRenderer() { Unregister(this); }

void TrailRenderer::OnAttach() {
    // Removing first keeps the trail in the list only once if it is attached again.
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
    // Written as a negation so that NaN is caught along with zero and negative times.
    if (!(time > 0)) {
        points.clear();
        return;
    }
    const double now = Time::timeExact();
    // The first point still young enough ends the expired run, as all before it are older. This
    // happens before the `emitting` test, so a trail that stopped emitting still drains away.
    const auto expired = std::find_if(points.begin(), points.end(),
                                      [&](const Recorded& p) { return now - p.time < static_cast<double>(time); });
    points.erase(points.begin(), expired);
    if (!emitting) return;
    const glm::vec3 here = node->Position();
    if (points.empty() || glm::distance(points.back().position, here) >= minVertexDistance) points.push_back({here, now});
}

float TrailRenderer::WidthAt(float f) const {
    f = std::clamp(f, 0.0f, 1.0f);
    if (widthCurve.empty()) return startWidth + (endWidth - startWidth) * f;
    return Evaluate(widthCurve, f, &TrailWidthKey::width, [](float a, float b, float t) { return a + (b - a) * t; });
}

Color TrailRenderer::ColorAt(float f) const {
    f = std::clamp(f, 0.0f, 1.0f);
    if (colorGradient.empty()) return Color::Lerp(startColor, endColor, f);
    return Evaluate(colorGradient, f, &TrailColorKey::color, [](Color a, Color b, float t) { return Color::Lerp(a, b, t); });
}

void TrailRenderer::BuildRibbon(std::vector<RibbonPoint>& out) const {
    out.clear();
    ages.clear();
    if (!node || points.empty() || !(time > 0)) return;
    const double now = Time::timeExact();
    for (const Recorded& p : points) {
        // Width and colour are placeholders until the last loop, which needs the ribbon's full
        // length.
        out.push_back({p.position, 0, {}});
        ages.push_back(static_cast<float>((now - p.time) / static_cast<double>(time)));
    }
    if (emitting) {
        out.push_back({node->Position(), 0, {}});
        ages.push_back(0);
    }
    // Distances along the ribbon, from the node back.
    fromNode.assign(out.size(), 0.0f);
    // `out` holds at least one point here, so the unsigned size - 1 cannot wrap.
    for (size_t i = out.size() - 1; i > 0; --i)
        fromNode[i - 1] = fromNode[i] + glm::distance(out[i - 1].position, out[i].position);
    const float total = fromNode.front();
    for (size_t i = 0; i < out.size(); ++i) {
        // With points at 0, 3 and 4 on a line and the node at 4, fromNode is 4, 1, 0 and byLength
        // 1, 0.25, 0. A middle point aged 0.4 of `time` then takes f = 0.4, the larger of the two.
        const float byLength = total > 0 ? fromNode[i] / total : 0.0f;
        const float f = std::clamp(std::max(ages[i], byLength), 0.0f, 1.0f);
        out[i].width = WidthAt(f);
        out[i].color = ColorAt(f).ToColor32();
    }
}

void TrailRenderer::Draw(DrawContext& context) {
    BuildRibbon(ribbon);
    if (ribbon.size() < 2) return;
    context.SetBlend(blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::Alpha);
    DrawRibbon(context, ribbon, texture.get(), edges);
}

}  // namespace engine
