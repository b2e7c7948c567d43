/*
 * Turns a person's limb targets and velocity into a painted pixel figure and moves the two foot
 * colliders to match. OnCreate reserves the picture's place and OnActivate picks the look for the
 * new life. Each late update then handles the feet, builds a pose and repaints if it differs from
 * the last one. PoseNow also advances the facing, stride and blink state, so it must run once per
 * frame.
 */
#include "lifebox/humans_rig.h"

#include <cmath>
#include <map>

#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/physics2d/physics2d.h"
#include "engine/scene/node.h"
#include "engine/scene/time.h"
#include "lifebox/humans.h"

using human_art::Figure;
using human_art::Pose;

namespace {

constexpr float kTau = 6.28318531f;

// Activations of each kind so far: the figures and palettes are taken in turn.
int NextLook(DotElementType kind) {
    // Shared by all rigs and never reset, so the turn passes from one spawned person to the next,
    // whichever pooled object is used.
    static std::map<DotElementType, int> counts;
    return counts[kind]++;
}

bool SamePose(const Pose& a, const Pose& b) {
    // Compared by whole pixels: a hand drifting from x = 2.1 to 2.8 stays in pixel 2 and causes no
    // repaint. floor, unlike a plain cast, also keeps -0.5 and 0.5 apart.
    auto px = [](glm::vec2 p) { return glm::ivec2(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))); };
    for (int i = 0; i < 2; ++i)
        if (px(a.feet[i]) != px(b.feet[i]) || px(a.hands[i]) != px(b.hands[i])) return false;
    return a.facingLeft == b.facingLeft && a.ill == b.ill && a.eyesClosed == b.eyesClosed;
}

}  // namespace

HumanRig::~HumanRig() {
    // The reserved region belongs to this rig and has to be given back, or the shared atlas would
    // slowly fill.
    if (place) engine::SpriteAtlas::Shared().Release(*place);
}

void HumanRig::OnCreate() {
    human = node->GetComponent<BaseHuman>();
    body = node->GetComponent<engine::Rigidbody2D>();
    texture = std::make_shared<engine::Texture2D>(human_art::kCanvasWidth + 2, human_art::kCanvasHeight + 2);
    texture->name = node->name + " figure";
    // The reservation can fail; the sprite then shows the rig's own texture directly, and Repaint
    // skips the copy to the page.
    place = engine::SpriteAtlas::Shared().Reserve(texture->width(), texture->height());
    if (place)
        sprite = engine::Sprite::Create(place->page, glm::vec4(place->rect), {0.5f, 0.5f}, human_art::kPixelsPerUnit);
    else
        sprite = engine::Sprite::FromTexture(texture, human_art::kPixelsPerUnit);
    sprite->name = texture->name;
    if (picture) picture->sprite = sprite;
    static unsigned instances = 0;
    // Each instance gets its own seed, so people spawned together do not blink in step.
    blinkSeed = 2654435761u * ++instances;
}

void HumanRig::OnActivate() {
    const int look = NextLook(human ? human->elementType : DotElementType::Male);
    // Also keeps `count` from being 0 in the division and remainder below.
    if (figures.empty()) figures.push_back(Figure::Man);
    const int count = static_cast<int>(figures.size());
    figure = figures[static_cast<std::size_t>(look % count)];
    // The palette moves on once all figures have had their turn. With two figures, looks 0, 1, 2,
    // 3 give figures 0, 1, 0, 1 and palettes 0, 0, 1, 1, wrapped at the figure's number of
    // variants.
    variant = (look / count) % human_art::Variants(figure);
    facingLeft = true;
    strideDistance = 0;
    // Without this, the jump from the last life's position to the new one would count as ground
    // covered.
    lastX = node->Position().x;
    blinkLeft = 0;
    blinkIn = NextBlinkGap();
    for (int i = 0; i < 2; ++i) {
        footLifted[static_cast<std::size_t>(i)] = false;
        // The last life may have ended with a foot in the air.
        if (feet[static_cast<std::size_t>(i)]) feet[static_cast<std::size_t>(i)]->SetOffset(footDown[static_cast<std::size_t>(i)]);
    }
    // SamePose does not compare figure or variant, so a new look in an unchanged pose would
    // otherwise not be painted.
    painted = false;
    Repaint(PoseNow());
}

float HumanRig::NextBlinkGap() {
    blinkSeed = blinkSeed * 1664525u + 1013904223u;
    // The shift leaves 24 bits, and dividing by 2^24 gives a value in [0, 1) that a float holds
    // exactly; 0.5 becomes a gap of 3.5 s.
    const float unit = static_cast<float>(blinkSeed >> 8) / 16777216.0f;
    return kBlinkMin + (kBlinkMax - kBlinkMin) * unit;
}

void HumanRig::UpdateFeet() {
    if (!human) return;
    const human_art::Skeleton& skeleton = human_art::SkeletonOf(figure);
    const float restY = skeleton.hip.y + skeleton.footRest.y;
    engine::Node* targets[2] = {human->trChainLeg1, human->trChainLeg2};
    for (std::size_t i = 0; i < 2; ++i) {
        if (!targets[i] || !feet[i]) continue;
        const float y = node->InverseTransformPoint(targets[i]->Position()).y * human_art::kPixelsPerUnit;
        const bool lifted = y > restY + kLiftPixels;
        // Only a change of state touches the collider; setting the offset every frame would make
        // new contacts every frame.
        if (lifted == footLifted[i]) continue;
        footLifted[i] = lifted;
        // Moving a collider on its body makes it anew: a foot put down is a new contact.
        feet[i]->SetOffset(footDown[i] + glm::vec2(0.0f, lifted ? kLiftHeight : 0.0f));
        if (body) body->WakeUp();
    }
}

Pose HumanRig::PoseNow() {
    Pose next;
    if (!human) return human_art::RestPose(figure);
    const glm::vec2 velocity = body ? body->Velocity() : glm::vec2(0.0f);
    // Below the threshold the old facing is kept, so a nearly still person does not flicker from
    // side to side.
    if (std::abs(velocity.x) > kTurnSpeed) facingLeft = velocity.x < 0;
    next.facingLeft = facingLeft;
    next.ill = human->isToxicosis;

    auto local = [this](engine::Node* target, glm::vec2 fallback) {
        if (!target) return fallback;
        glm::vec2 p = glm::vec2(node->InverseTransformPoint(target->Position())) * human_art::kPixelsPerUnit;
        // The painter draws facing left and mirrors: the targets are mirrored about the joints.
        if (!facingLeft) p.x = 1.0f - p.x;
        return p;
    };
    const Pose rest = human_art::RestPose(figure);
    next.feet = {local(human->trChainLeg1, rest.feet[0]), local(human->trChainLeg2, rest.feet[1])};
    next.hands = {local(human->trChainHand1, rest.hands[0]), local(human->trChainHand2, rest.hands[1])};

    const float x = node->Position().x;
    const float moved = std::abs(x - lastX);
    // Updated in every branch, so ground passed in the air or at a crawl is not added to the
    // stride later.
    lastX = x;
    if (std::abs(velocity.y) > kAirSpeed) {
        // A leap: the near foot reaches forward (left), the far one back, both drawn up.
        next.feet[0] += glm::vec2(-kTuckSpread, kTuckUp);
        next.feet[1] += glm::vec2(kTuckSpread, kTuckUp);
    } else if (std::abs(velocity.x) > kStrideSpeed) {
        strideDistance += moved;
        // One cycle per 0.25 units. After 0.0625 units the phase is a quarter turn: sin is 1, the
        // feet are 3 pixels out to either side and neither is lifted. At phase 0 the first foot is
        // at its highest, at half a cycle the second.
        const float phase = strideDistance / kStrideLength * kTau;
        const float swing = std::sin(phase), lift = std::cos(phase);
        next.feet[0] += glm::vec2(-kStrideSwing * swing, kStrideLift * std::max(0.0f, lift));
        next.feet[1] += glm::vec2(kStrideSwing * swing, kStrideLift * std::max(0.0f, -lift));
        next.hands[0].x += kArmSwing * swing;
        next.hands[1].x -= kArmSwing * swing;
    }

    const float dt = engine::Time::deltaTime();
    if (blinkLeft > 0) {
        blinkLeft -= dt;
    } else {
        // The gap counts only while the eyes are open, so it runs from the end of one blink to the
        // start of the next.
        blinkIn -= dt;
        if (blinkIn <= 0) {
            blinkLeft = kBlinkSeconds;
            blinkIn = NextBlinkGap();
        }
    }
    next.eyesClosed = blinkLeft > 0;
    return next;
}

void HumanRig::Repaint(const Pose& next) {
    if (painted && SamePose(next, pose)) return;
    pose = next;
    painted = true;
    ++repaints;
    if (!texture) return;
    human_art::Paint(figure, variant, pose, *texture);
    if (place) engine::SpriteAtlas::Write(*place, *texture);
}

void HumanRig::OnLateUpdate() {
    UpdateFeet();
    Repaint(PoseNow());
}
