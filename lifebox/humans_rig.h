#pragma once
// The stick body of a person: the picture painted from where the four limb targets are, and the
// feet. It sits on the person's root beside the BaseHuman.
//
// - Every frame, after the tweens have moved the limb targets: each foot whose target has risen
//   above its rest point by kLiftPixels is lifted off the ground (its collider moves up), and
//   put down again when the target comes back, so a person steps in place and each step that
//   lands is a new contact with the ground (the person's contact hook may hop on it).
// - The picture faces the way the person moves; a person moving sideways on the ground strides
//   (the feet swing with the distance covered, the arms against them), one in the air tucks its
//   legs; a poisoned person is painted green; the eyes blink now and then. It is painted again
//   only when something of this changed.
// - Each activation takes the next figure and palette of the template in turn (old people are
//   old men and old women by turns), so a crowd is not all alike; nothing here draws from the
//   engine's random stream.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/gfx/sprite_atlas.h"
#include "engine/scene/component.h"
#include "lifebox/human_art.h"

namespace engine {
class CircleCollider2D;
class Rigidbody2D;
class SpriteRenderer;
struct Sprite;
class Texture2D;
}  // namespace engine
class BaseHuman;

class HumanRig : public engine::Behaviour {
public:
    // A foot target this many pixels above its rest point lifts the foot.
    static constexpr float kLiftPixels = 1.6f;
    // How far a lifted foot's collider rises, world units.
    static constexpr float kLiftHeight = 0.03f;
    // Faster than this sideways, the picture turns and, on the ground, strides.
    static constexpr float kTurnSpeed = 0.15f;
    static constexpr float kStrideSpeed = 0.2f;
    // Faster than this up or down, the person is in the air.
    static constexpr float kAirSpeed = 0.4f;
    // One stride cycle per this much ground covered; the feet swing this far and lift this high.
    static constexpr float kStrideLength = 0.25f;
    static constexpr float kStrideSwing = 3.0f;
    static constexpr float kStrideLift = 2.0f;
    static constexpr float kArmSwing = 2.0f;
    // In the air the feet draw up and spread.
    static constexpr float kTuckUp = 3.0f;
    static constexpr float kTuckSpread = 2.0f;
    // Eyes close for kBlinkSeconds every kBlinkMin to kBlinkMax seconds of game time.
    static constexpr float kBlinkSeconds = 0.14f;
    static constexpr float kBlinkMin = 2.0f;
    static constexpr float kBlinkMax = 5.0f;

    // ---- set on the template
    // The figures of this template, taken in turn (one, or two for old people).
    std::vector<human_art::Figure> figures{human_art::Figure::Man};
    // The feet (on the root beside the body's collider) and where they rest, local.
    std::array<engine::CircleCollider2D*, 2> feet{};
    std::array<glm::vec2, 2> footDown{};
    // The node whose sprite renderer shows the picture.
    engine::SpriteRenderer* picture = nullptr;

    // ---- state
    human_art::Figure figure = human_art::Figure::Man;
    int variant = 0;
    bool facingLeft = true;
    std::array<bool, 2> footLifted{};

    ~HumanRig() override;
    void OnCreate() override;
    void OnActivate() override;
    void OnLateUpdate() override;

    // The pose painted now (for tests and the icons).
    const human_art::Pose& CurrentPose() const { return pose; }
    // How many times the picture was painted (it is only painted when it changes).
    int Repaints() const { return repaints; }

private:
    void UpdateFeet();
    human_art::Pose PoseNow();
    void Repaint(const human_art::Pose& next);
    float NextBlinkGap();

    BaseHuman* human = nullptr;
    engine::Rigidbody2D* body = nullptr;
    std::shared_ptr<engine::Texture2D> texture;  // painted here, then copied to its place on a page
    std::optional<engine::AtlasRegion> place;     // that place, so crowds share draw calls with the dots
    std::shared_ptr<engine::Sprite> sprite;
    human_art::Pose pose;
    bool painted = false;
    int repaints = 0;
    float strideDistance = 0;
    float lastX = 0;
    float blinkIn = 0;
    float blinkLeft = 0;
    unsigned blinkSeed = 1;
};
