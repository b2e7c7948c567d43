/*
 * Builds each animal as a small node tree and registers the builder functions under the resource
 * paths of the dot catalogue. A builder takes a bare root and runs the same helpers in order: tag
 * and layer, the picture child with its animator, the poison bubbles, the body and collider, then
 * the behaviour. The picture child comes first because later code finds it as child 0. The picture
 * of the first clip places both the collider and the bubbles, so they follow the art. One table
 * drives registration and the list of kinds; dogs are handled apart because one kind has two
 * templates.
 */
#include "lifebox/animal_templates.h"

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/data/resources.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/physics2d/physics2d.h"
#include "engine/scene/layers.h"
#include "engine/scene/node.h"
#include "lifebox/animal_art.h"
#include "lifebox/animals_flyers.h"
#include "lifebox/animals_walkers.h"
#include "lifebox/dot_art.h"
#include "shell/game_config.h"
#include "shell/prefabs_mgr.h"

using engine::Node;
using engine::RigidbodyType2D;
using Kind = DotElementType;
using animal_art::Frames;

namespace {

// One art pixel in world units: 1 / 80 = 0.0125, used below as the thickness of the outline.
constexpr float kPx = 1.0f / animal_art::kPixelsPerUnit;

// A picture's size in world units: its grid and the outline round it.
glm::vec2 PictureSize(const Frames& frames) {
    // With no picture the size is zero, and the callers then place things close to the root's
    // centre instead of failing.
    if (frames.empty() || !frames[0]) return {0.0f, 0.0f};
    return frames[0]->WorldSize();
}

struct Body {
    float mass = 1;
    float gravityScale = 1;
    float drag = 0;
    // The collider's size: a capsule along its longer side, its bottom on the feet (the lowest
    // grid row of the picture); its round ends slide over the seams between stones.
    glm::vec2 box{0.2f, 0.15f};
    float friction = 0.4f;
};

void Identify(Node* root, const char* tag, const char* layer) {
    // The layers must be defined before NameToLayer can look one up by its name.
    LayermaskMgr::DefineGameLayers();
    root->tag = tag;
    root->layer = engine::Layers::NameToLayer(layer);
}

// The body and the capsule collider, sitting on the picture's lowest row.
void Physics(Node* root, const Body& body, const Frames& look) {
    auto* rb = root->AddComponent<engine::Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Dynamic);
    rb->SetMass(body.mass);
    rb->SetGravityScale(body.gravityScale);
    rb->SetDrag(body.drag);
    // Rotation is frozen so that contacts cannot tip the animal over; facing is done by mirroring
    // the scale instead.
    rb->SetFreezeRotation(true);
    auto* capsule = root->AddComponent<engine::CapsuleCollider2D>();
    // The longer side decides: a dog's 0.26 by 0.2 lies horizontally, a chicken's 0.14 by 0.22
    // stands upright. Equal sides count as horizontal.
    capsule->SetDirection(body.box.x >= body.box.y ? engine::CapsuleDirection2D::Horizontal
                                                   : engine::CapsuleDirection2D::Vertical);
    capsule->SetSize(body.box);
    // The picture is taken as centred on the root. One 0.3 high has its feet at -0.15 + 0.0125 =
    // -0.1375, and a box 0.2 high is then centred at -0.1375 + 0.1 = -0.0375.
    const float feet = -PictureSize(look).y * 0.5f + kPx;  // above the outline
    capsule->SetOffset({0.0f, feet + body.box.y * 0.5f});
    capsule->SetFriction(body.friction);
}

// The first child: the sprite and its animation state machine, starting in its first state.
struct Clip {
    const char* state;
    const Frames* frames;
    float length;
    bool loop;
};

// Must run before anything else adds a child to the root: the builders and
// BaseAnimal::FirstChildAnimator reach this node as child 0. A list with a one-shot clip also
// needs an "Idle" state, since that is where such a clip returns.
engine::Animator* Look(Node* root, std::initializer_list<Clip> clips) {
    Node* body = Node::Create("body", root);
    auto* renderer = body->AddComponent<engine::SpriteRenderer>();
    renderer->sortingOrder = kAnimalSortingOrder;
    auto* animator = body->AddComponent<engine::Animator>();
    for (const Clip& clip : clips) {
        animator->AddState(clip.state, clip.length, clip.loop);
        animator->SetFrames(clip.state, *clip.frames);
        // A clip that plays once (a roar, a bite) goes back to standing.
        if (!clip.loop) animator->AddTransition(clip.state, "Idle", "");
    }
    // Gives the renderer a picture straight away, before the animator has set a frame.
    if (clips.size() > 0) renderer->sprite = (*clips.begin()->frames)[0];
    return animator;
}

// Bubbles over the head, hidden until the animal is poisoned.
void ToxicosisEffect(Node* root, const Frames& look) {
    // BaseAnimal::OnCreate searches for this node by name, so the name must match the constant
    // there.
    Node* effect = Node::Create("effectToxicosis", root);
    // Half the picture's height plus a gap: over a picture 0.3 high the bubbles sit at 0.15 + 0.06
    // = 0.21.
    effect->SetLocalPosition({0.0f, PictureSize(look).y * 0.5f + 0.06f, 0.0f});
    auto* renderer = effect->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = animal_art::Toxicosis()[0];
    renderer->sortingOrder = kAnimalEffectSortingOrder;
    auto* bubbles = effect->AddComponent<SpriteFlipbook>();
    bubbles->frames = animal_art::Toxicosis();
    bubbles->framesPerSecond = 5.0f;
    // BaseAnimal switches the node on when poison takes hold and off again at each activation.
    effect->SetActive(false);
}

// An empty marker placed relative to the root, so it moves and mirrors with the animal.
Node* Point(Node* root, const char* name, glm::vec2 at) {
    Node* point = Node::Create(name, root);
    point->SetLocalPosition({at, 0.0f});
    return point;
}

// The builders call this after ToxicosisEffect, so the bubbles already exist when the behaviour
// looks for them. The typed pointer lets a builder go on to set fields of the particular animal.
template <class Animal>
Animal* Behave(Node* root, Kind kind, float lifeTime) {
    auto* animal = root->AddComponent<Animal>();
    animal->elementType = kind;
    animal->lifeTime = lifeTime;
    return animal;
}

// ------------------------------------------------------------------ walkers

// Little grip: each hop slides on a little after it lands, so a walk covers some ground.
constexpr float kWalkerFriction = 0.15f;

// Shared by both coats, which differ only in their pictures; size, mass and lifetime are the same.
void BuildDog(Node* root, animal_art::DogCoat coat) {
    Identify(root, "Untagged", LayermaskMgr::Layer_Animal);
    const Frames& idle = animal_art::DogIdle(coat);
    Look(root, {{"Idle", &idle, 0.8f, true}, {"Run", &animal_art::DogRun(coat), 0.4f, true}});
    ToxicosisEffect(root, idle);
    Physics(root, {1.0f, 1.0f, 0.0f, {0.26f, 0.2f}, kWalkerFriction}, idle);
    Behave<Base4legAnimal>(root, Kind::Dog, 70.0f);
}

void BuildDog1(Node* root) { BuildDog(root, animal_art::DogCoat::Brown); }
void BuildDog2(Node* root) { BuildDog(root, animal_art::DogCoat::Patched); }

void BuildCat(Node* root) {
    Identify(root, "Untagged", LayermaskMgr::Layer_Animal);
    const Frames& idle = animal_art::CatIdle();
    Look(root, {{"Idle", &idle, 1.0f, true}, {"Run", &animal_art::CatRun(), 0.4f, true}});
    ToxicosisEffect(root, idle);
    Physics(root, {0.8f, 1.0f, 0.0f, {0.24f, 0.17f}, kWalkerFriction}, idle);
    Behave<Base4legAnimal>(root, Kind::Cat, 70.0f);
}

// Unlike the other walkers it has a "Fly" state too, but it keeps full gravity and the walker's
// friction.
void BuildChicken(Node* root) {
    Identify(root, "Untagged", LayermaskMgr::Layer_Animal);
    const Frames& idle = animal_art::ChickenIdle();
    Look(root, {{"Idle", &idle, 0.9f, true},
                {"Run", &animal_art::ChickenRun(), 0.36f, true},
                {"Fly", &animal_art::ChickenFly(), 0.24f, true}});
    ToxicosisEffect(root, idle);
    Physics(root, {0.6f, 1.0f, 0.0f, {0.14f, 0.22f}, kWalkerFriction}, idle);
    Behave<ChickenElement>(root, Kind::Chicken, 55.0f);
}

// The attack clip's bite: when the jaws snap shut / the paw lands.
constexpr float kDinosaurBiteAt = 0.5f;
constexpr float kTigerBiteAt = 0.5f;

void BuildDinosaur(Node* root) {
    Identify(root, Tags::ElementTag_dinosaur, LayermaskMgr::Layer_Animal);
    const Frames& idle = animal_art::DinosaurIdle();
    engine::Animator* animator = Look(root, {{"Idle", &idle, 1.2f, true},
                                             {"Walk", &animal_art::DinosaurWalk(), 0.8f, true},
                                             {"Roar", &animal_art::DinosaurRoar(), 1.2f, false},
                                             {"Attack", &animal_art::DinosaurAttack(), 0.8f, false}});
    // The event is attached to the "Attack" state, so the bite is timed by the clip and not by a
    // separate timer.
    animator->AddEvent("Attack", kDinosaurBiteAt, AnimEventDinosaur::kAttackEvent);
    ToxicosisEffect(root, idle);
    Physics(root, {3.0f, 1.0f, 0.0f, {0.3f, 0.34f}, kWalkerFriction}, idle);
    auto* dinosaur = Behave<DinosaurElement>(root, Kind::Dinosaur, 90.0f);
    // In front of the snout, at the height of the jaws.
    dinosaur->trPointAttack = Point(root, "pointAttack", {-0.26f, 0.06f});
    // Child 0 is "body", made by Look. The relay sits there beside the animator and holds a
    // pointer to the behaviour on the root.
    root->GetChild(0)->AddComponent<AnimEventDinosaur>()->dinosaurScript = dinosaur;
}

void BuildTiger(Node* root) {
    Identify(root, Tags::ElementTag_Tiger, LayermaskMgr::Layer_Animal);
    const Frames& idle = animal_art::TigerIdle();
    engine::Animator* animator = Look(root, {{"Idle", &idle, 1.0f, true},
                                             {"Run", &animal_art::TigerRun(), 0.4f, true},
                                             {"Attack", &animal_art::TigerAttack(), 0.6f, false}});
    animator->AddEvent("Attack", kTigerBiteAt, AnimEventTiger::kAttackEvent);
    ToxicosisEffect(root, idle);
    Physics(root, {2.0f, 1.0f, 0.0f, {0.34f, 0.2f}, kWalkerFriction}, idle);
    auto* tiger = Behave<TigerElement>(root, Kind::Tiger, 80.0f);
    // The negative x is the side the sprite faces at scale 1; mirroring the root moves the point
    // to +0.25.
    tiger->trPointAttack = Point(root, "pointAttack", {-0.25f, 0.02f});
    root->GetChild(0)->AddComponent<AnimEventTiger>()->tigerScript = tiger;
}

// ------------------------------------------------------------------ flyers

void BuildBird(Node* root) {
    Identify(root, "Untagged", LayermaskMgr::Layer_Flying);
    const Frames& fly = animal_art::BirdFly();
    Look(root, {{"Fly", &fly, 0.3f, true}});
    ToxicosisEffect(root, fly);
    // It flies where its pushes send it: no gravity.
    Physics(root, {0.4f, 0.0f, 0.0f, {0.16f, 0.1f}, 0.0f}, fly);
    Behave<BirdElement>(root, Kind::Bird, 60.0f);
}

// Built like the bird, without gravity or friction, but lighter and with its own tag.
void BuildLadybug(Node* root) {
    Identify(root, Tags::ElementTag_ladybug, LayermaskMgr::Layer_Flying);
    const Frames& fly = animal_art::LadybugFly();
    Look(root, {{"Fly", &fly, 0.12f, true}});
    ToxicosisEffect(root, fly);
    Physics(root, {0.1f, 0.0f, 0.0f, {0.12f, 0.08f}, 0.0f}, fly);
    Behave<LadyBugElement>(root, Kind::Ladybug, 40.0f);
}

// ------------------------------------------------------------------ swimmers

template <class Fish>
Fish* BuildFishBody(Node* root, Kind kind, const char* tag, const Frames& swim, float swimLength, const Body& body,
                    float lifeTime) {
    Identify(root, tag, LayermaskMgr::Layer_Animal);
    Look(root, {{"Idle", &swim, swimLength, true}});
    ToxicosisEffect(root, swim);
    Physics(root, body, swim);
    // Just under the belly: what the fish lies or swims on.
    const float belly = -PictureSize(swim).y * 0.5f + kPx;
    // The belly is the collider's lower edge, and the point goes 0.01 below it, just outside the
    // fish's own capsule. For a picture 0.2 high that is -0.1 + 0.0125 - 0.01 = -0.0975.
    Point(root, "pointRaycast", {0.0f, belly - 0.01f});
    return Behave<Fish>(root, kind, lifeTime);
}

// The shared fish body comes first; the returned behaviour then gets the values that differ
// between fish.
void BuildGoldfish(Node* root) {
    auto* fish = BuildFishBody<FishElement>(root, Kind::GoldFish, Tags::ElementTag_goldfish, animal_art::GoldfishSwim(),
                                            0.45f, {4.0f, 1.0f, 1.0f, {0.18f, 0.1f}, 0.1f}, 60.0f);
    fish->lifeTimeInLand = 4.0f;
    fish->scale_speed = 0.8f;
}

void BuildShark(Node* root) {
    auto* shark = BuildFishBody<SharkElement>(root, Kind::Shark, "Untagged", animal_art::SharkSwim(), 0.6f,
                                              {14.0f, 1.0f, 1.0f, {0.42f, 0.16f}, 0.1f}, 80.0f);
    shark->lifeTimeInLand = 6.0f;
    shark->scale_speed = 1.0f;
    // Layer 1 shows the open jaws over the head while the attack plays.
    Node* jaws = Node::Create("jaws", root);
    // The order is 22 + 1 = 23, over the shark's body and under the poison bubbles at 26. It
    // starts disabled, so no jaws show before an attack.
    auto* jawsRenderer = jaws->AddComponent<engine::SpriteRenderer>();
    jawsRenderer->sortingOrder = kAnimalSortingOrder + 1;
    jawsRenderer->enabled = false;
    // The jaws were added after "body", so child 0 still holds the animator. The attack gets its
    // own layer and leaves the swimming clip on the base layer running.
    engine::Animator* animator = root->GetChild(0)->GetComponent<engine::Animator>();
    animator->AddState("None", 1.0f, true, SharkElement::kAttackLayer);
    animator->AddState("Attack", 0.5f, false, SharkElement::kAttackLayer);
    animator->AddTransition("Attack", "None", "", SharkElement::kAttackLayer);
    // 1 jaws open, 0.5 snapped shut, 0 hidden.
    auto show = [jawsRenderer](float v) {
        jawsRenderer->enabled = v > 0.25f;
        jawsRenderer->sprite = animal_art::SharkJaws()[v > 0.75f ? 1 : 0];
    };
    // The curve holds 1 up to 0.6, so frame 1 (open) shows; from 0.61 it is 0.5, which is not
    // above 0.75 but is above 0.25, so frame 0 (shut) shows. Back in "None" the value 0 hides the
    // jaws.
    animator->AddCurve("Attack", {{0.0f, 1.0f}, {0.6f, 1.0f}, {0.61f, 0.5f}, {1.0f, 0.5f}}, show,
                       SharkElement::kAttackLayer);
    animator->AddCurve("None", {{0.0f, 0.0f}}, show, SharkElement::kAttackLayer);
}

// Ties a kind to the function that builds its template.
struct Entry {
    Kind kind;
    void (*build)(Node*);
};

// A new row is enough to register an animal and list it in AnimalKinds, provided the catalogue has
// an entry for its kind. Dog is left out because it has two builders.
constexpr Entry kTemplates[] = {
    {Kind::Cat, BuildCat},         {Kind::Chicken, BuildChicken}, {Kind::Dinosaur, BuildDinosaur},
    {Kind::Tiger, BuildTiger},     {Kind::Bird, BuildBird},       {Kind::Ladybug, BuildLadybug},
    {Kind::GoldFish, BuildGoldfish}, {Kind::Shark, BuildShark},
};

// The first builder registered for a path stays, which makes repeated calls harmless and lets the
// Dog entry share a path with the dog list.
void Register(const std::string& path, void (*build)(Node*)) {
    if (!engine::Resources::HasTemplate(path)) engine::Resources::RegisterTemplate(path, build);
}

}  // namespace

void RegisterAnimalTemplates() {
    // The catalogue holds the paths; a plain copy of it is enough to read them.
    static const PrefabsMgr catalogue(nullptr);
    // A kind without a catalogue entry is skipped.
    for (const Entry& entry : kTemplates) {
        auto it = catalogue.dictElementPrefab.find(entry.kind);
        if (it != catalogue.dictElementPrefab.end()) Register(it->second.resoucePath, entry.build);
    }
    // The two dogs: the first of the list brown, the second patched; the Dog entry of the
    // catalogue names one of them.
    void (*const dogs[])(Node*) = {BuildDog1, BuildDog2};
    // Stops at the shorter of the list and the two builders; further dogs in the list get no
    // template here.
    for (size_t i = 0; i < catalogue.listDogs.size() && i < 2; ++i) Register(catalogue.listDogs[i].resoucePath, dogs[i]);
    auto dog = catalogue.dictElementPrefab.find(Kind::Dog);
    // A path equal to the first listed dog's means brown, any other means patched. If the loop
    // above already registered that path, Register does nothing.
    if (dog != catalogue.dictElementPrefab.end())
        Register(dog->second.resoucePath, dog->second.resoucePath == catalogue.listDogs.front().resoucePath ? BuildDog1 : BuildDog2);
}

// Built once on the first call, Dog first and then the table's order: 1 + 8 = 9 kinds. The
// returned reference stays valid for later calls.
const std::vector<DotElementType>& AnimalKinds() {
    static const std::vector<DotElementType> kinds = [] {
        std::vector<DotElementType> out{Kind::Dog};
        for (const Entry& entry : kTemplates) out.push_back(entry.kind);
        return out;
    }();
    return kinds;
}
