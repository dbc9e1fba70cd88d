#pragma once
// The set of live scene objects: creation, per-frame component callbacks and deferred destruction.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace qs {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);

    // Component callbacks, in creation order. Components added during a pass get Start in the next Update pass.
    void RunUpdate();
    void RunLateUpdate();
    // Destroys everything that was marked during the frame (OnDisable, OnDestroy, then release).
    void FlushDestroyed();
    // Marks every object that is not kept across scene loads for destruction.
    void DestroyAllExceptPersistent();
    // Destroys everything at once (engine shutdown).
    void Clear();

    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
    size_t componentCount() const { return components_.size(); }

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_)
            if (!o->destroyRequested_ && (includeInactive || o->activeInHierarchy()))
                if (auto* c = o->GetComponent<T>()) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (!o->destroyRequested_ && (includeInactive || o->activeInHierarchy())) o->GetComponents(out);
        return out;
    }

private:
    friend class GameObject;
    friend class Component;
    friend void Destroy(GameObject*);
    friend void Destroy(Component*);
    void Register(Component* c);
    void RequestDestroy(GameObject* o);
    void RequestDestroy(Component* c);
    void Activate(Component* c);    // Awake (once) and OnEnable where due
    void Deactivate(Component* c);  // OnDisable where due
    void DestroyComponentNow(Component* c);

    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order; entries set to null when destroyed, compacted later
    std::vector<GameObject*> pendingObjects_;
    std::vector<Component*> pendingComponents_;
    bool needsCompaction_ = false;
    // Scratch stacks of GameObject::PropagateActivation, reused so that activation changes do not allocate.
    std::vector<Component*> activationComponents_;
    std::vector<Transform*> activationChildren_;
};

}  // namespace qs
