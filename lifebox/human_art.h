#pragma once
// The people's pictures: side-on pixel-art figures (a dark outline, lit from above, as the dots
// and animals) facing left like the animals, painted from a pose: the head, the body and the
// clothes are drawn pictures, the arms and legs are two-bone chains that reach for the limb
// targets the person's tweens move. A man (shirt and trousers), a woman (dress, long hair), a
// child (big head, T-shirt, shorts) and two old people (stooping, grey hair, a walking stick).
// A poisoned person is painted pale green.
//
//   human_art::Pose pose = human_art::RestPose(Figure::Man);
//   pose.feet[0].x -= 3;                                   // the near foot steps forward
//   human_art::Paint(Figure::Man, variant, pose, *texture);  // into the person's own texture
//
// Pixels are counted from the figure's centre (the person's position), y up; one pixel is
// 1 / kPixelsPerUnit world units, as for the animals.

#include <array>
#include <memory>

#include <glm/vec2.hpp>

namespace engine {
struct Sprite;
class Texture2D;
}  // namespace engine

namespace human_art {

inline constexpr float kPixelsPerUnit = 80.0f;
// The drawing area, in pixels; the texture adds a one-pixel outline all round and its centre is
// the person's position.
inline constexpr int kCanvasWidth = 40;
inline constexpr int kCanvasHeight = 52;

enum class Figure { Man, Woman, Child, OldMan, OldWoman };

// Where the limbs join the body and how long their bones are, for a figure facing left.
struct Skeleton {
    glm::vec2 hip;       // both legs start here
    glm::vec2 shoulder;  // both arms start here
    float thigh, shin;
    float upperArm, forearm;
    // Where a resting foot and hand are, from their joints.
    glm::vec2 footRest, handRest;
    // The lowest row of the shoes and the top of the head, from the centre.
    float soleY, headTopY;
    // The body's width (for its collider).
    float bodyWidth;
};
const Skeleton& SkeletonOf(Figure figure);

// Where each limb reaches for, in pixels from the centre: index 0 the near limb (Leg1, Hand1),
// 1 the far one (Leg2, Hand2), both as if facing left.
struct Pose {
    std::array<glm::vec2, 2> feet{};
    std::array<glm::vec2, 2> hands{};
    bool facingLeft = true;
    bool ill = false;
    bool eyesClosed = false;
};
Pose RestPose(Figure figure);

// The palettes of a figure (skin, hair and clothes); instances take them in turn.
int Variants(Figure figure);

// The two-bone chain from `joint` reaching for `target`: the middle joint (knee, elbow) bends to
// the side of `bend` (-1 or 1 along the chain's left normal) and the end stops at the chain's
// reach. Returns {middle, end}.
std::array<glm::vec2, 2> SolveChain(glm::vec2 joint, glm::vec2 target, float first, float second, float bend);

// Paints the figure in `pose` with palette `variant` into `texture` (resized to the canvas and
// its outline), mirrored when it faces right. Marks the texture for upload.
void Paint(Figure figure, int variant, const Pose& pose, engine::Texture2D& texture);

// The figure standing at rest with its first palette, painted once (the toolbar's icons).
std::shared_ptr<engine::Sprite> Icon(Figure figure);

}  // namespace human_art
