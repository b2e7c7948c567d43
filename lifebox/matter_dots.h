#pragma once
// The matter dots of the life-box that have behaviour of their own: fire, vapour, sparks, bombs,
// gunpowder, pet food, thunder and viruses. Water, stone, ash, acid and toxin are plain
// BaseDotElements (their reactions live in its contact hook).
//
// - Fire rises by a fixed step each frame and goes out after its lifetime; the step is not taken
//   while the time scale is 0, so a paused box keeps its flames where they are.
// - Vapour condenses into water after a while, when the box has room for it.
// - Sparks fly out along their right axis, change colour every 0.05 s and fade out.
// - Gunpowder bursts into sparks at a touch of fire or thunder; a bomb blasts after 3 to 5 s.
// - Pet food joins the manager's food list after 1 s; viruses drift at random.

#include "engine/scene/routine.h"
#include "lifebox/base_dot_element.h"

namespace engine {
class Rigidbody2D;
class SpriteRenderer;
}  // namespace engine

class FireElement : public BaseDotElement {
public:
    // Template values.
    float lifeTime = 1.2f;
    float deltaLifetime = 0.4f;
    float speed = 0.012f;  // world units per frame

    float cntLifeTime = 0;             // seconds left
    glm::vec3 deltaMoveup{0.0f};       // displacement per frame

    void OnCreate() override;
    void OnActivate() override;
    void OnUpdate() override;
};

class VaporElement : public BaseDotElement {
public:
    float timeCondense = 6.0f;  // template
    float cntTimeCondense = 0;  // seconds left
    engine::Rigidbody2D* m_rigibody2d = nullptr;

    void OnCreate() override;
    void OnActivate() override;
    void OnUpdate() override;
};

class SparkElement : public BaseDotElement {
public:
    static constexpr float kColourStepSeconds = 0.05f;

    float lifeTime = 0.9f;  // template
    int cntAnimLoop = 0;    // colour steps done
    engine::SpriteRenderer* m_spriteRender = nullptr;

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

    // The alpha of colour step `loop`: ((255 - loop) modulo 256) / 255, the modulo taken into
    // 0..255 so that the fade starts again from opaque after 256 steps.
    static float LoopAlpha(int loop);

private:
    void AnimColorLoop();
};

class BombElement : public BaseDotElement {
public:
    static constexpr float kBlastRadius = 0.5f;
    static constexpr int kBlastSparks = 20;

    void OnActivate() override;
    void OnDeactivate() override;
    engine::Routine ieCheckInGround();
};

class GunpowderElement : public BaseDotElement {
public:
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    // How many sparks a burst makes with `sparksAlive` sparks in the box (0 from 100 on).
    static int BurstSparkCount(int sparksAlive);
};

class BaseFoodElement : public BaseDotElement {
public:
    static constexpr float kDelayListed = 1.0f;

    void OnActivate() override;
    void OnDeactivate() override;
};

class ThunderElement : public BaseDotElement {
public:
    void OnActivate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};

class VirusElement : public BaseDotElement {
public:
    static constexpr float kSpeed = 0.8f;

    engine::Rigidbody2D* m_rigibody = nullptr;

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    engine::Routine ieMoveRandom();
};
