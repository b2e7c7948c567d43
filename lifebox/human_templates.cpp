/*
 * Builds the node trees of the life-box's four kinds of people and registers their builders under
 * the catalogue's paths. One table pairs each kind with a build function; registration and the
 * list of kinds both read it. Each build function calls a shared builder, which sizes the
 * colliders and places the limbs from the figure's skeleton, converting pixels to world units, and
 * then sets the life times on the behaviour it gets back. The behaviour has to exist before the
 * limbs, because they read its chain rest position.
 */
#include "lifebox/human_templates.h"

#include <string>

#include "engine/data/resources.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/physics2d/physics2d.h"
#include "engine/scene/layers.h"
#include "engine/scene/node.h"
#include "lifebox/animal_art.h"
#include "lifebox/animal_templates.h"
#include "lifebox/dot_art.h"
#include "lifebox/human_art.h"
#include "lifebox/humans.h"
#include "lifebox/humans_rig.h"
#include "shell/game_config.h"
#include "shell/prefabs_mgr.h"

using engine::Node;
using human_art::Figure;
using Kind = DotElementType;

namespace {

// World units per skeleton pixel: 1 / 80 = 0.0125. Every skeleton length is multiplied by this
// before it reaches a node or a collider.
constexpr float kPx = 1.0f / human_art::kPixelsPerUnit;
constexpr float kFootRadius = 0.03f;
constexpr float kBodyFriction = 0.4f;
constexpr float kFootFriction = 0.8f;
// "pointCenter" sits this far above the hips.
constexpr float kCenterAboveHips = 0.025f;
// The bubbles float this far over the head.
constexpr float kBubblesAboveHead = 0.06f;

// What differs between people while the shared tree is built. `figures` must not be empty: its
// first entry supplies the skeleton, so all the figures listed together should share one.
struct Build {
    Kind kind;
    const char* tag;
    std::vector<Figure> figures;
    float mass;
};

Node* Child(Node* parent, const char* name, glm::vec2 at) {
    Node* n = Node::Create(name, parent);
    n->SetLocalPosition({at, 0.0f});
    return n;
}

// A limb: the joint node, the node "ik" that carries the rest point, the target "chainIK".
void Limb(Node* root, const char* name, glm::vec2 joint, glm::vec2 rest, glm::vec3 defChainPos) {
    // The two offsets cancel: "ik" sits at the rest point minus defChainPos and "chainIK" at
    // defChainPos, so the target starts exactly at the resting foot or hand while its local
    // position is still defChainPos.
    Node* limb = Child(root, name, joint * kPx);
    Node* ik = Child(limb, "ik", rest * kPx - glm::vec2(defChainPos));
    Node::Create("chainIK", ik)->SetLocalPosition(defChainPos);
}

// `Human` must offer `elementType` and `defChainPos`. The component is returned so that the caller
// can set the fields only its own type has.
template <class Human>
Human* BuildPerson(Node* root, const Build& b) {
    // The game's layers are defined first, so that the lookup by name below can find the human
    // layer.
    LayermaskMgr::DefineGameLayers();
    root->tag = b.tag;
    root->layer = engine::Layers::NameToLayer(LayermaskMgr::Layer_Human);
    const human_art::Skeleton& s = human_art::SkeletonOf(b.figures.front());

    auto* body = root->AddComponent<engine::Rigidbody2D>();
    body->SetBodyType(engine::RigidbodyType2D::Dynamic);
    body->SetMass(b.mass);
    body->SetFreezeRotation(true);
    // From the hips to the top of the head.
    auto* torso = root->AddComponent<engine::BoxCollider2D>();
    // For an adult the hips at -9.5 px and the head top at 19 px give -0.11875 and 0.2375: a box
    // 0.35625 high, its centre 0.059375 above the root.
    const float bottom = s.hip.y * kPx, top = s.headTopY * kPx;
    torso->SetSize({s.bodyWidth * kPx, top - bottom});
    torso->SetOffset({0.0f, (top + bottom) * 0.5f});
    torso->SetFriction(kBodyFriction);

    Node* picture = Node::Create("body", root);
    auto* renderer = picture->AddComponent<engine::SpriteRenderer>();
    renderer->sortingOrder = kAnimalSortingOrder;

    auto* human = root->AddComponent<Human>();
    human->elementType = b.kind;
    Limb(root, "Leg1", s.hip, s.footRest, human->defChainPos);
    Limb(root, "Leg2", s.hip, s.footRest, human->defChainPos);
    Limb(root, "Hand1", s.shoulder, s.handRest, human->defChainPos);
    Limb(root, "Hand2", s.shoulder, s.handRest, human->defChainPos);
    // Two pixels above the hips, so the torso's bottom edge also lies below this point.
    Child(root, "pointCenter", {0.0f, s.hip.y * kPx + kCenterAboveHips});

    Node* effect = Child(root, "effectToxicosis", {0.0f, s.headTopY * kPx + kBubblesAboveHead});
    auto* bubbles = effect->AddComponent<engine::SpriteRenderer>();
    bubbles->sprite = animal_art::Toxicosis()[0];
    bubbles->sortingOrder = kAnimalEffectSortingOrder;
    auto* flipbook = effect->AddComponent<SpriteFlipbook>();
    flipbook->frames = animal_art::Toxicosis();
    flipbook->framesPerSecond = 5.0f;
    // Hidden from the start, as a new person is not poisoned.
    effect->SetActive(false);

    auto* rig = root->AddComponent<HumanRig>();
    rig->figures = b.figures;
    rig->picture = renderer;
    // Raised by its radius, the circle touches the sole line with its lowest point: for an adult
    // the centre is at -0.3125 + 0.03 = -0.2825. Both feet start at this same spot, since the legs
    // share one hip and one rest offset.
    const glm::vec2 foot{(s.hip.x + s.footRest.x) * kPx, s.soleY * kPx + kFootRadius};
    for (std::size_t i = 0; i < 2; ++i) {
        auto* collider = root->AddComponent<engine::CircleCollider2D>();
        collider->SetRadius(kFootRadius);
        collider->SetOffset(foot);
        collider->SetFriction(kFootFriction);
        rig->feet[i] = collider;
        // The rig keeps the standing offset beside the collider, so it knows where a lifted foot
        // belongs.
        rig->footDown[i] = foot;
    }
    return human;
}

void BuildMale(Node* root) {
    auto* man = BuildPerson<BaseHuman>(root, {Kind::Male, Tags::ElementTag_male, {Figure::Man}, 1.0f});
    man->youngtime = HumanTimes::kAdultYoungTime;
    man->lifeTime = HumanTimes::kAdultLifeTime;
}

void BuildFemale(Node* root) {
    auto* woman = BuildPerson<BaseHuman>(root, {Kind::Female, Tags::ElementTag_female, {Figure::Woman}, 1.0f});
    woman->youngtime = HumanTimes::kAdultYoungTime;
    woman->lifeTime = HumanTimes::kAdultLifeTime;
}

void BuildChild(Node* root) {
    auto* child = BuildPerson<ChildrenElement>(root, {Kind::Children, Tags::ElementTag_child, {Figure::Child}, 0.6f});
    child->lifeTime = HumanTimes::kChildLifeTime;
    child->timeGrowUp = HumanTimes::kChildGrowUp;
    child->deltaTimeGrowup = HumanTimes::kChildGrowUpSpread;
}

void BuildOldHuman(Node* root) {
    // Either old figure may be painted on this body; both use the same skeleton, so the colliders
    // and limbs fit both.
    auto* old = BuildPerson<OldHumanElement>(
        root, {Kind::OldHuman, Tags::ElementTag_oldhuman, {Figure::OldMan, Figure::OldWoman}, 1.0f});
    old->lifeTime = HumanTimes::kOldLifeTime;
    old->timeDied = HumanTimes::kOldDies;
    old->deltaTimeDied = HumanTimes::kOldDiesSpread;
}

struct Entry {
    Kind kind;
    void (*build)(Node*);
};

// The order here is also the order of HumanKinds().
constexpr Entry kTemplates[] = {
    {Kind::Male, BuildMale},
    {Kind::Female, BuildFemale},
    {Kind::Children, BuildChild},
    {Kind::OldHuman, BuildOldHuman},
};

}  // namespace

void RegisterHumanTemplates() {
    // The catalogue holds the paths; a plain copy of it is enough to read them.
    static const PrefabsMgr catalogue(nullptr);
    for (const Entry& entry : kTemplates) {
        auto it = catalogue.dictElementPrefab.find(entry.kind);
        // A kind without a catalogue entry has no path to register under and is skipped, though
        // HumanKinds() still lists it.
        if (it == catalogue.dictElementPrefab.end()) continue;
        const std::string& path = it->second.resoucePath;
        // A template already registered under the path is kept, which makes repeated calls
        // harmless.
        if (!engine::Resources::HasTemplate(path)) engine::Resources::RegisterTemplate(path, entry.build);
    }
}

const std::vector<DotElementType>& HumanKinds() {
    // Filled on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<DotElementType> kinds = [] {
        std::vector<DotElementType> out;
        for (const Entry& entry : kTemplates) out.push_back(entry.kind);
        return out;
    }();
    return kinds;
}
