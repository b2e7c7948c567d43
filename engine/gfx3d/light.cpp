/*
 * Keeps a list of the attached directional lights, from which Main picks the one that lit
 * materials use, and holds the ambient colour shared by the whole program.
 */
#include "engine/gfx3d/light.h"

#include <algorithm>
#include <vector>

#include "engine/gfx/tree_order.h"
#include "engine/scene/node.h"

namespace engine {

namespace {

std::vector<DirectionalLight*>& Registry() {
    static std::vector<DirectionalLight*> lights;
    return lights;
}

void Unregister(DirectionalLight* light) { std::erase(Registry(), light); }

Color& Ambient() {
    static Color ambient = Lighting::kDefaultAmbient;
    return ambient;
}

}  // namespace

// The list holds plain pointers, so a light must leave it before its memory goes.
DirectionalLight::~DirectionalLight() { Unregister(this); }

void DirectionalLight::OnAttach() {
    Unregister(this);
    Registry().push_back(this);
}

void DirectionalLight::OnDetach() { Unregister(this); }

glm::vec3 DirectionalLight::Direction() const { return node ? node->Forward() : glm::vec3(0, 0, 1); }

DirectionalLight* DirectionalLight::Main() {
    DirectionalLight* first = nullptr;
    // The list is in order of attachment, so positions in the tree are compared to make the choice
    // independent of it.
    for (DirectionalLight* light : Registry()) {
        if (!light->enabled || !light->node || light->node->IsDestroyed() || !light->node->ActiveInHierarchy()) continue;
        if (!first || TreeOrderBefore(light->node, first->node)) first = light;
    }
    return first;
}

Color Lighting::AmbientColor() { return Ambient(); }

void Lighting::SetAmbientColor(const Color& color) { Ambient() = color.WithAlpha(1); }

}  // namespace engine
