#pragma once
// The scene's light for lit materials: one directional light (the first enabled DirectionalLight
// on an active node, in the order of the scene tree), shining along its node's forward axis, and
// an ambient colour that lights every side alike. Without a light, lit surfaces show the ambient
// colour alone.
//
//   Node* sun = Node::Create("Sun");
//   sun->SetLocalEulerAngles({50, -30, 0});          // shines down and to the side
//   sun->AddComponent<DirectionalLight>()->intensity = 1.1f;
//   Lighting::SetAmbientColor(Color::FromRgb(0x363a42));

#include <glm/glm.hpp>

#include "engine/gfx/color.h"
#include "engine/scene/component.h"

namespace engine {

class DirectionalLight : public Component {
public:
    ~DirectionalLight() override;

    bool enabled = true;
    Color color = Color::White();
    float intensity = 1.0f;

    void OnAttach() override;
    void OnDetach() override;

    // Where the light travels: its node's forward axis.
    glm::vec3 Direction() const;

    // The light lit materials use, or nullptr.
    static DirectionalLight* Main();
};

class Lighting {
public:
    static constexpr Color kDefaultAmbient{0.21176471f, 0.22745098f, 0.25882354f, 1};

    static Color AmbientColor();
    // Its alpha is ignored.
    static void SetAmbientColor(const Color& color);
};

}  // namespace engine
