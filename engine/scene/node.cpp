/*
 * Implements the scene tree: ownership and order of nodes, their transforms, and the life of the
 * behaviours on them. A parent, or the World for roots, holds a node through a shared pointer;
 * Destroy marks a subtree and queues its top node, so the memory outlives the call. Setters change
 * local values and mark cached world matrices dirty down the tree, and LocalToWorld rebuilds them
 * on demand. SetActive, SetParent and Attach lead to ActivateBehaviour and DeactivateBehaviour,
 * which deliver hooks. Hooks can change the tree during a walk, so activity is checked again
 * between steps.
 */
#include "engine/scene/node.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "engine/scene/log.h"
#include "engine/scene/routine.h"
#include "engine/scene/world.h"

namespace engine {

namespace {
// -90 gives 270. A tiny negative value can round to exactly 360 when 360 is added, which the
// second test brings back to 0.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    // Values a hair below 360 read back as 0, as a player would expect.
    if (d > 359.9999f) d = 0;
    return d;
}
}  // namespace

glm::quat QuatFromEuler(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first: z, then x, then y. EulerFromQuat undoes exactly this order,
    // so the two must change together.
    return qy * qx * qz;
}

glm::vec3 EulerFromQuat(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row]. R = Ry Rx Rz gives R(1,2) = -sin x.
    float m12 = m[2][1], m02 = m[2][0], m22 = m[2][2], m10 = m[0][1], m11 = m[1][1];
    // Rounding can push the value just past 1, where asin gives NaN.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: y and z turn about the same axis; put it all in y.
        float m00 = m[0][0], m20 = m[0][2];
        // Only y minus z (or y plus z, looking the other way) can be told here: angles (90, 30,
        // 10) read back as about (90, 20, 0).
        y = std::atan2(-m20, m00);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Node::Node(std::string nodeName) : name(std::move(nodeName)) {}

Node::~Node() {
    for (auto& c : components)
        if (c) c->OnDetach();
    components.clear();
    children.clear();
}

Node* Node::Create(std::string name, Node* parent) {
    std::shared_ptr<Node> node(new Node(std::move(name)));
    Node* raw = node.get();
    World& world = World::Get();
    // A destroyed parent counts as none, so the new node becomes a root.
    if (parent && !parent->destroyed) {
        raw->sceneName = parent->sceneName;
        raw->parent = parent;
        parent->children.push_back(std::move(node));
    } else {
        raw->sceneName = world.buildingScene.empty() ? world.activeScene : world.buildingScene;
        world.AddRoot(std::move(node));
    }
    return raw;
}

Node* Node::Resolve(const NodeRef& ref) {
    auto s = ref.lock();
    // A destroyed node can stay in memory for a while, so a reference that still locks is not
    // enough.
    if (!s || s->destroyed) return nullptr;
    return s.get();
}

void Node::DontDestroyOnLoad(Node* node) {
    if (!node) return;
    Node* root = node->Root();
    root->persistent = true;
}

Node* Node::Root() {
    Node* n = this;
    while (n->parent) n = n->parent;
    return n;
}

Node* Node::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return children[index].get();
}

Node* Node::FindChild(const std::string& childName) const {
    for (auto& c : children)
        if (c->name == childName) return c.get();
    return nullptr;
}

int Node::GetSiblingIndex() const {
    if (!parent) {
        auto& roots = World::Get().Roots();
        for (std::size_t i = 0; i < roots.size(); ++i)
            if (roots[i].get() == this) return static_cast<int>(i);
        return 0;
    }
    for (std::size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    auto& list = parent ? parent->children : World::Get().roots;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    std::shared_ptr<Node> self = *it;
    list.erase(it);
    // Clamped after the removal, so index counts places among the other siblings: in A, B, C,
    // moving A to 1 gives B, A, C.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
    auto& list = parent ? parent->children : World::Get().roots;
    SetSiblingIndex(static_cast<int>(list.size()));
}

bool Node::IsChildOf(const Node* ancestor) const {
    // The walk starts at the node itself, so a node counts as its own child; SetParent needs this
    // to refuse a node as its own parent.
    for (const Node* n = this; n; n = n->parent)
        if (n == ancestor) return true;
    return false;
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("A node cannot become a child of its own subtree: " + Log::Escape(name));
        return;
    }
    // Activity and world pose are read before the relink, since afterwards they would be worked
    // out through the new parent.
    bool wasActive = ActiveInHierarchy();
    glm::vec3 pos = Position();
    glm::quat rot = Rotation();
    glm::vec3 scale = LossyScale();

    std::shared_ptr<Node> self;
    if (parent) {
        auto& list = parent->children;
        auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
        self = *it;
        list.erase(it);
    } else {
        self = World::Get().DetachRoot(this);
    }
    if (!self) return;
    parent = newParent;
    if (newParent) {
        newParent->children.push_back(std::move(self));
    } else {
        World::Get().AddRoot(std::move(self));
    }
    if (worldPositionStays) {
        SetPositionAndRotation(pos, rot);
        glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1);
        glm::vec3 s = scale;
        // World scale 2 under a parent of scale 4 needs local scale 0.5. A zero parent axis cannot
        // be divided by, so the world value is kept as local.
        for (int i = 0; i < 3; ++i) s[i] = parentScale[i] != 0 ? scale[i] / parentScale[i] : scale[i];
        SetLocalScale(s);
    }
    MarkWorldDirty();
    bool nowActive = ActiveInHierarchy();
    // Activation hooks run only when the move changed the effective activity, and after the new
    // links and transform are in place.
    if (wasActive != nowActive) PropagateActivation(nowActive);
    NotifyParentChanged();
}

void Node::NotifyParentChanged() {
    for (std::size_t i = 0; i < components.size(); ++i)
        if (Component* c = components[i].get()) c->OnParentChanged();
    for (std::size_t i = 0; i < children.size(); ++i) children[i]->NotifyParentChanged();
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->parent)
        if (!n->activeSelf || n->destroyed) return false;
    return true;
}

void Node::SetActive(bool value) {
    if (activeSelf == value || destroyed) return;
    bool wasActive = ActiveInHierarchy();
    activeSelf = value;
    bool nowActive = ActiveInHierarchy();
    // Under an inactive ancestor the flag changes but no hook runs; it takes effect when the
    // ancestor becomes active.
    if (wasActive != nowActive) PropagateActivation(nowActive);
}

void Node::PropagateActivation(bool nowActive) {
    // Hooks may change activity again; every step re-checks where the tree stands.
    if (nowActive) {
        // Indices rather than iterators, because a hook may attach a component and make the vector
        // reallocate.
        for (std::size_t i = 0; i < components.size(); ++i) {
            if (!ActiveInHierarchy()) return;
            Component* c = components[i].get();
            if (c && c->IsBehaviour()) ActivateBehaviour(static_cast<Behaviour*>(c));
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (!ActiveInHierarchy()) return;
            Node* child = children[i].get();
            if (child->activeSelf && !child->destroyed) child->PropagateActivation(true);
        }
    } else {
        for (std::size_t i = 0; i < components.size(); ++i) {
            if (ActiveInHierarchy()) return;
            Component* c = components[i].get();
            if (c && c->IsBehaviour()) DeactivateBehaviour(static_cast<Behaviour*>(c));
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (ActiveInHierarchy()) return;
            // Children that were already inactive need no test: DeactivateBehaviour ignores
            // behaviours that are not activated.
            children[i]->PropagateActivation(false);
        }
    }
}

void Node::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->node = this;
    components.push_back(std::move(component));
    c->OnAttach();
    if (c->IsBehaviour()) {
        auto* b = static_cast<Behaviour*>(c);
        World::Get().Register(b);
        // On an active node an enabled behaviour gets OnCreate and OnActivate before Attach
        // returns; otherwise they wait for a later activation.
        if (ActiveInHierarchy()) ActivateBehaviour(b);
    }
}

void Node::RemoveComponent(Component* component) {
    auto find = [&] {
        return std::find_if(components.begin(), components.end(), [&](auto& c) { return c.get() == component; });
    };
    if (!component || find() == components.end()) return;
    if (component->IsBehaviour()) {
        auto* b = static_cast<Behaviour*>(component);
        if (!b->destroyed) {
            if (b->activated) DeactivateBehaviour(b);
            // Set before OnDestroyed, so a nested removal from the hook does not deliver it a
            // second time.
            b->destroyed = true;
            World::Get().Routines().StopAll(b);
            if (b->created) b->OnDestroyed();
        }
    }
    auto it = find();  // the hooks may have changed the list
    if (it == components.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    components.erase(it);
    owned->OnDetach();
    // Queued rather than freed, so a component can remove itself from inside its own hook.
    World::Get().pendingFreeComponents.push_back(std::move(owned));
}

void Node::Destroy(Node* node) {
    if (!node || node->destroyed) return;
    if (node->ActiveInHierarchy()) node->PropagateActivation(false);
    node->MarkDestroyed();
    World::Get().pendingFree.push_back(node->shared_from_this());
}

void Node::MarkDestroyed() {
    // Marking the node first makes ActiveInHierarchy false for the whole subtree, so the hooks
    // below cannot start routines or activate behaviours there.
    destroyed = true;
    for (auto& c : components) {
        if (!c || !c->IsBehaviour()) continue;
        auto* b = static_cast<Behaviour*>(c.get());
        if (b->destroyed) continue;
        if (b->activated) DeactivateBehaviour(b);
        b->destroyed = true;
        // A disabled behaviour is not activated but may still have routines, since SetEnabled
        // leaves them running; this stops those too.
        World::Get().Routines().StopAll(b);
        if (b->created) b->OnDestroyed();
    }
    for (std::size_t i = 0; i < children.size(); ++i) children[i]->MarkDestroyed();
}

// ---- transform

void Node::MarkWorldDirty() {
    // Reading a matrix refreshes the ancestors first, so nothing below a dirty node can be up to
    // date and the walk may end here.
    if (worldDirty) return;
    worldDirty = true;
    for (auto& c : children) c->MarkWorldDirty();
}

glm::mat4 Node::LocalMatrix() const {
    // Built as T * R * S, so a point is scaled, then rotated, then moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    m = glm::scale(m, localScale);
    return m;
}

const glm::mat4& Node::LocalToWorld() const {
    if (worldDirty) {
        worldMatrix = parent ? parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
        worldDirty = false;
    }
    return worldMatrix;
}

// The inverse exists only if no scale from here to the root has a zero axis; SetPosition depends
// on this for the parent.
glm::mat4 Node::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

void Node::SetLocalPosition(const glm::vec3& value) {
    localPosition = value;
    worldDirty = false;  // force the walk over the children
    MarkWorldDirty();
}

void Node::SetLocalRotation(const glm::quat& value) {
    localRotation = glm::normalize(value);
    worldDirty = false;
    MarkWorldDirty();
}

void Node::SetLocalScale(const glm::vec3& value) {
    localScale = value;
    worldDirty = false;
    MarkWorldDirty();
}

glm::vec3 Node::LocalEulerAngles() const { return EulerFromQuat(localRotation); }
void Node::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

glm::vec3 Node::Position() const { return glm::vec3(LocalToWorld()[3]); }

void Node::SetPosition(const glm::vec3& value) {
    if (parent)
        SetLocalPosition(glm::vec3(parent->WorldToLocal() * glm::vec4(value, 1.0f)));
    else
        SetLocalPosition(value);
}

glm::quat Node::Rotation() const {
    glm::quat q = localRotation;
    // Built from rotations alone, not from the world matrix, so scale does not distort it.
    for (const Node* n = parent; n; n = n->parent) q = n->localRotation * q;
    return q;
}

void Node::SetRotation(const glm::quat& value) {
    if (parent)
        SetLocalRotation(glm::inverse(parent->Rotation()) * value);
    else
        SetLocalRotation(value);
}

glm::vec3 Node::EulerAngles() const { return EulerFromQuat(Rotation()); }
void Node::SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }

glm::vec3 Node::LossyScale() const {
    glm::vec3 s = localScale;
    // A per-axis product that ignores rotation, so it is only approximate when a rotated node sits
    // under uneven scale.
    for (const Node* n = parent; n; n = n->parent) s *= n->localScale;
    return s;
}

void Node::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    SetRotation(rotation);
    SetPosition(position);
}

glm::vec3 Node::TransformPoint(const glm::vec3& local) const { return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f)); }
glm::vec3 Node::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}
glm::vec3 Node::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
glm::vec3 Node::InverseTransformDirection(const glm::vec3& world) const { return glm::inverse(Rotation()) * world; }

void Node::Translate(const glm::vec3& delta, bool worldSpace) {
    // A local delta is turned but not scaled: with a 90 degree turn about y, (0, 0, 1) moves the
    // node along world x.
    SetPosition(Position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Node::Rotate(const glm::vec3& degrees, bool worldSpace) {
    glm::quat r = QuatFromEuler(degrees);
    // Multiplying on the left turns about the world axes, on the right about the node's own.
    if (worldSpace)
        SetRotation(r * Rotation());
    else
        SetLocalRotation(localRotation * r);
}

void Node::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 forward = target - Position();
    if (glm::length(forward) <= 0.00001f) return;
    forward = glm::normalize(forward);
    glm::vec3 up = worldUp;
    // A worldUp parallel to forward would make the cross product below zero, which cannot be
    // normalized, so another axis takes over.
    if (std::abs(glm::dot(glm::normalize(up), forward)) > 0.9999f) up = glm::vec3(0, 0, 1);
    glm::vec3 right = glm::normalize(glm::cross(up, forward));
    up = glm::cross(forward, right);
    // The columns are where x, y and z end up, so the node's +z points at the target.
    glm::mat3 basis(right, up, forward);
    SetRotation(glm::quat_cast(basis));
}

// ---- behaviours

void Node::ActivateBehaviour(Behaviour* b) {
    if (!b->enabled || b->destroyed) return;
    if (!b->created) {
        // Set before the hook so that a nested activation cannot run OnCreate twice.
        b->created = true;
        b->OnCreate();
        if (!b->enabled || b->destroyed || !b->node->ActiveInHierarchy()) return;
    }
    // OnCreate may have switched the behaviour off and on again, which already delivered
    // OnActivate.
    if (b->activated) return;
    b->activated = true;
    b->OnActivate();
}

void Node::DeactivateBehaviour(Behaviour* b) {
    if (!b->activated) return;
    // Cleared before the hook, so switching the behaviour off inside OnDeactivate does not deliver
    // it again.
    b->activated = false;
    World::Get().Routines().StopAll(b);
    b->OnDeactivate();
}

Behaviour::~Behaviour() {
    World& world = World::Get();
    world.Routines().StopAll(this);
    if (registryIndex >= 0 && registryIndex < static_cast<int>(world.behaviours.size()) &&
        world.behaviours[registryIndex] == this) {
        // The slot is emptied, not erased, so that the other behaviours' registryIndex values stay
        // right.
        world.behaviours[registryIndex] = nullptr;
        world.behavioursHaveHoles = true;
    }
}

void Behaviour::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (!node || destroyed) return;
    if (value) {
        if (node->ActiveInHierarchy()) Node::ActivateBehaviour(this);
    } else if (activated) {
        // DeactivateBehaviour would also stop the routines, which must survive a switch-off, so
        // its other steps are done here.
        activated = false;
        OnDeactivate();
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!node || destroyed || !node->ActiveInHierarchy()) {
        Log::Warning("A routine cannot start on the inactive node " + (node ? Log::Escape(node->name) : std::string("?")));
        return 0;
    }
    return World::Get().Routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) { World::Get().Routines().Stop(handle); }

void Behaviour::StopAllRoutines() { World::Get().Routines().StopAll(this); }

}  // namespace engine
