#pragma once
// Scene objects: GameObject with its Transform and Components, and their lifecycle.
//   Awake when added (or at the first activation), OnEnable/OnDisable on activation changes,
//   Start before the first Update, Update, LateUpdate, OnDestroy. Destroy is deferred to the end of the frame.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace qs {

class GameObject;
class World;
void DontDestroyOnLoad(GameObject* object);

// Common base of engine objects: identity and shared ownership, so weak handles can be taken from `this`.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    int instanceId() const { return instanceId_; }

protected:
    Object();

private:
    int instanceId_;
};

// A weak handle to any object or component, taken from a plain pointer (nullptr gives an empty handle).
template <class T>
Ref<T> RefOf(T* p) {
    if (!p) return {};
    return Ref<T>(std::static_pointer_cast<T>(static_cast<Object*>(p)->shared_from_this()));
}

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return Math::ToEuler(localRotation_); }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(Math::Euler(e)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return Math::ToEuler(rotation()); }
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& e) { SetRotation(Math::Euler(e)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * Math::Forward; }
    Vec3 up() const { return rotation() * Math::Up; }
    Vec3 right() const { return rotation() * Math::Right; }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

    void Translate(const Vec3& delta) { SetPosition(position() + delta); }
    // Rotates by Euler angles about the object's own axes (self) or the world axes.
    void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vec3& target, const Vec3& up = Math::Up);

    Transform* parent() const { return parent_; }
    // Reparents; worldPositionStays keeps the world pose (default), otherwise the local pose is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(int(1u << 30)); }
    // A direct child by name, or a path "a/b/c" through children.
    Transform* Find(std::string_view path) const;
    // Depth-first search of all descendants by name.
    Transform* FindDeep(std::string_view name) const;
    bool IsChildOf(const Transform& other) const;

private:
    friend class World;
    void MarkDirty();
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable Mat4 world_{1};
    mutable bool dirty_ = true;
};

class Component : public Object {
public:
    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return destroyRequested_; }

    template <class T>
    T* GetComponent() const;

protected:
    friend class World;
    friend class GameObject;
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}

private:
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
    bool destroyRequested_ = false;
};

class GameObject : public Object {
public:
    // Use GameObject::Create or World::CreateGameObject.
    GameObject(World& world, std::string name);
    ~GameObject() override;

    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // First active object with that name / tag in the current world, or nullptr.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool IsDestroyed() const { return destroyRequested_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyRequested_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetOrAddComponent() {
        if (auto* t = GetComponent<T>()) return t;
        return AddComponent<T>();
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->destroyRequested_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : transform_.children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return;
        GetComponents(out);
        for (auto* child : transform_.children()) child->gameObject().GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend void DontDestroyOnLoad(GameObject*);
    void AttachComponent(std::shared_ptr<Component> c);
    void PropagateActivation(bool becameActive);

    World* world_;
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool destroyRequested_ = false;
    bool dontDestroyOnLoad_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

// Deferred destruction, as the engine's Destroy: the object (with its children) or component goes at the end of
// the frame; a null pointer is ignored.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Marks a root object to survive SceneManager::Load.
void DontDestroyOnLoad(GameObject* object);

}  // namespace qs
