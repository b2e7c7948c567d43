#pragma once
// A scene is a tree of named nodes. Each node has ordered children, a tag, a layer, its own
// active flag, a transform and components. Parents own their children; the world owns the roots.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

class Node;
using NodeRef = std::weak_ptr<Node>;

class Node : public std::enable_shared_from_this<Node> {
public:
    // Creates a node under `parent` (last child), or a root of the current scene.
    // New nodes are active.
    static Node* Create(std::string name, Node* parent = nullptr);
    // Marks the node and its subtree destroyed: hooks run now, memory is freed at the end of the frame.
    static void Destroy(Node* node);
    // Keeps a root node (and its subtree) alive when another scene is loaded.
    static void DontDestroyOnLoad(Node* node);
    // The node behind a reference, or nullptr when it is gone or destroyed.
    static Node* Resolve(const NodeRef& ref);

    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    NodeRef Ref() { return weak_from_this(); }
    bool IsDestroyed() const { return destroyed; }

    // ---- hierarchy
    Node* Parent() const { return parent; }
    Node* Root();
    int ChildCount() const { return static_cast<int>(children.size()); }
    // nullptr when out of range.
    Node* GetChild(int index) const;
    // The first direct child of that name, or nullptr.
    Node* FindChild(const std::string& childName) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Node* ancestor) const;
    // Moves the node under `newParent` (nullptr: a root of its scene) as its last child.
    // With worldPositionStays the world pose is kept, otherwise the local one.
    void SetParent(Node* newParent, bool worldPositionStays = true);

    // ---- activity
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool value);

    // ---- transform (local)
    const glm::vec3& LocalPosition() const { return localPosition; }
    const glm::quat& LocalRotation() const { return localRotation; }
    const glm::vec3& LocalScale() const { return localScale; }
    void SetLocalPosition(const glm::vec3& value);
    void SetLocalRotation(const glm::quat& value);
    void SetLocalScale(const glm::vec3& value);
    // Degrees, applied z, then x, then y; read back in [0, 360).
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // ---- transform (world)
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& value);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& value);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 LossyScale() const;
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

    const glm::mat4& LocalToWorld() const;
    glm::mat4 WorldToLocal() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    void Translate(const glm::vec3& delta, bool worldSpace = false);
    // Rotates by Euler degrees, in local space (after the current rotation) or world space.
    void Rotate(const glm::vec3& degrees, bool worldSpace = false);
    // Turns the forward axis towards `target` with `worldUp` as up.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    // ---- components
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this node first; inactive nodes only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    // Takes a component off this node: a behaviour's OnDeactivate (when it was active) and
    // OnDestroyed (when it was created) run first, then OnDetach; it is freed at the end of the
    // frame. A component of another node, or one already removed, is ignored.
    void RemoveComponent(Component* component);

    // Which scene the node was built in ("" for nodes made outside scene loading).
    const std::string& SceneName() const { return sceneName; }
    bool Persistent() const { return persistent; }

private:
    friend class World;
    explicit Node(std::string nodeName);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& child : children) child->CollectInChildren(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> component);
    void MarkWorldDirty();
    void PropagateActivation(bool nowActive);
    void MarkDestroyed();
    void NotifyParentChanged();
    glm::mat4 LocalMatrix() const;
    static void ActivateBehaviour(Behaviour* b);
    static void DeactivateBehaviour(Behaviour* b);
    friend class Behaviour;

    std::string sceneName;
    Node* parent = nullptr;
    std::vector<std::shared_ptr<Node>> children;
    std::vector<std::unique_ptr<Component>> components;
    bool activeSelf = true;
    bool destroyed = false;
    bool persistent = false;

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
    mutable glm::mat4 worldMatrix{1.0f};
    mutable bool worldDirty = true;
};

// Euler helpers shared by the transform and tweens: degrees, R = Ry * Rx * Rz.
glm::quat QuatFromEuler(const glm::vec3& degrees);
// Back to degrees, each in [0, 360).
glm::vec3 EulerFromQuat(const glm::quat& q);

// A typed reference to a component that knows when its node is gone.
template <class T>
class CompRef {
public:
    CompRef() = default;
    CompRef(T* component) : comp(component) {  // NOLINT: implicit on purpose
        if (component && component->node) ref = component->node->Ref();
    }
    T* Get() const { return Node::Resolve(ref) ? comp : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    NodeRef ref;
    T* comp = nullptr;
};

}  // namespace engine
