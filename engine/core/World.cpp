#include "engine/core/World.h"

#include <algorithm>

namespace qs {

World::World() {
    objects_.reserve(256);
    components_.reserve(512);
    activationComponents_.reserve(64);
    activationChildren_.reserve(64);
}

World::~World() { Clear(); }

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    auto o = std::make_shared<GameObject>(*this, std::move(name));
    GameObject* raw = o.get();
    objects_.push_back(std::move(o));
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

void World::Register(Component* c) { components_.push_back(c); }

void World::Activate(Component* c) {
    if (c->destroyRequested_ || !c->owner_->activeInHierarchy()) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        if (c->destroyRequested_) return;
    }
    if (c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
    }
}

void World::Deactivate(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
}

void World::RunUpdate() {
    // Index loop over a size snapshot: components added now are appended and wait for the next frame.
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c || !c->enabledCalled_ || c->destroyRequested_) continue;
        if (!c->started_) {
            c->started_ = true;
            c->Start();
            if (!c->enabledCalled_ || c->destroyRequested_) continue;
        }
        c->Update();
    }
}

void World::RunLateUpdate() {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c || !c->enabledCalled_ || c->destroyRequested_ || !c->started_) continue;
        c->LateUpdate();
    }
}

void World::RequestDestroy(GameObject* o) {
    if (o->destroyRequested_) return;
    o->destroyRequested_ = true;
    pendingObjects_.push_back(o);
    for (auto* child : o->transform().children()) RequestDestroy(&child->gameObject());
}

void World::RequestDestroy(Component* c) {
    if (c->destroyRequested_) return;
    pendingComponents_.push_back(c);
    // Marked after queuing so the component still sees itself as alive until the end of the frame.
    c->destroyRequested_ = true;
}

void World::DestroyComponentNow(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it != components_.end()) *it = nullptr;
    needsCompaction_ = true;
}

void World::FlushDestroyed() {
    // OnDestroy may destroy more; loop until nothing is pending.
    while (!pendingComponents_.empty() || !pendingObjects_.empty()) {
        auto comps = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (auto* c : comps) {
            GameObject* owner = c->owner_;
            if (owner->destroyRequested_) continue;  // goes with its object below
            DestroyComponentNow(c);
            auto& v = owner->components_;
            auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
            if (it != v.end()) v.erase(it);
        }
        auto objs = std::move(pendingObjects_);
        pendingObjects_.clear();
        // Marked before any callback runs, so OnDestroy destroying a component of a dying object does not queue
        // it again: it is released with its object below.
        for (auto* o : objs)
            for (auto& c : o->components_) c->destroyRequested_ = true;
        for (auto* o : objs)
            for (size_t i = 0; i < o->components_.size(); ++i) {  // OnDestroy may add components
                Component* c = o->components_[i].get();
                c->destroyRequested_ = true;
                DestroyComponentNow(c);
            }
        for (auto* o : objs) {
            Transform& t = o->transform();
            if (t.parent_ && !t.parent_->owner_->destroyRequested_) std::erase(t.parent_->children_, &t);
            t.parent_ = nullptr;
            // A child put under the object after its destruction was requested (by a callback this frame) goes
            // too, in the next round; it must not keep a parent that is released below.
            for (Transform* child : t.children_) {
                child->parent_ = nullptr;
                RequestDestroy(child->owner_);
            }
            t.children_.clear();
        }
        // Release in one pass; the last owners of the objects (and their components) are here. Objects whose
        // destruction was requested by the callbacks above are still queued and wait for the next round.
        std::erase_if(objects_, [this](auto& p) {
            return p->destroyRequested_ &&
                   std::find(pendingObjects_.begin(), pendingObjects_.end(), p.get()) == pendingObjects_.end();
        });
    }
    if (needsCompaction_) {
        std::erase(components_, nullptr);
        needsCompaction_ = false;
    }
}

void World::DestroyAllExceptPersistent() {
    for (auto& o : objects_)
        if (!o->transform().parent() && !o->dontDestroyOnLoad_) RequestDestroy(o.get());
}

void World::Clear() {
    for (auto& o : objects_)
        if (!o->transform().parent()) RequestDestroy(o.get());
    FlushDestroyed();
}

}  // namespace qs
