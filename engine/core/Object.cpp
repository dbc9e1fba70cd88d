/*
 * Implements the transform hierarchy, component enabling and object activation that the world's
 * frame loop relies on. Local poses are the stored truth. A change marks the subtree dirty, and
 * the next matrix read rebuilds what it needs up through the parents. Activation runs the other
 * way: a change of flag or parent walks down the tree and hands each component to the world, which
 * decides whether a callback is due. Flags and links are written before that walk, because the
 * world reads them again for every component.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace qs {

namespace {
// Game objects and components draw from this one counter, so their ids never overlap while it
// counts up.
int g_nextInstanceId = 1;
}

Object::Object() : instanceId_(g_nextInstanceId++) {}

// ---- Transform -------------------------------------------------------------------------------------------

void Transform::MarkDirty() {
    // The early exit holds because localToWorldMatrix cleans all ancestors before it cleans a
    // node, so a clean node never sits below a dirty one.
    if (dirty_) return;  // descendants of a dirty transform are dirty already
    dirty_ = true;
    for (auto* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    dirty_ = false;  // force propagation
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    // Normalized so that long chains of multiplied rotations do not drift away from unit length.
    localRotation_ = glm::normalize(q);
    dirty_ = false;
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    dirty_ = false;
    MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        Mat4 local = Math::TRS(localPosition_, localRotation_, localScale_);
        // The recursion refreshes stale ancestors first. An unrotated, unscaled parent at (10,0,0)
        // with a child at local (1,0,0) gives the child a translation of (11,0,0).
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

// Walks the parents and multiplies each on the left, so the outermost rotation applies last. It
// reads the local values directly and does not touch the cached matrix.
Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

// Multiplies scales per axis and ignores rotations between levels, so under a rotated, unevenly
// scaled parent it only approximates the real stretch.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const Vec3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }
// World rotation is parent * local, so the local part is the parent's inverse times the wanted
// world rotation.
void Transform::SetRotation(const Quat& q) { SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q); }
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(p, 1.f));
}

void Transform::Rotate(const Vec3& e, bool worldSpace) {
    Quat r = Math::Euler(e);
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(localRotation_ * r);
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
    Vec3 d = target - position();
    // A target at practically the same position gives no direction, so the rotation is left as it
    // is.
    if (glm::length(d) > 1e-6f) SetRotation(Math::LookRotation(d, up));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Starts at the new parent itself, so parenting to oneself is refused as well as to a
    // descendant. Nothing has changed yet at that point.
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this) {
            Debug::LogError("Transform.SetParent: cannot parent '" + owner_->name + "' under its own descendant");
            return;
        }
    // The world pose must be read before relinking, since afterwards the same calls would answer
    // for the new parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        // World scale 6 under a parent of scale 2 becomes local 3. An axis where the parent is 0
        // takes the world value undivided. The direct write needs no dirty mark here, because the
        // two setters below make one.
        localScale_ =
            Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
        SetRotation(wr);
        SetPosition(wp);
    } else {
        dirty_ = false;
        MarkDirty();
    }
    // Activation in hierarchy may have changed with the new parent.
    owner_->PropagateActivation(owner_->activeInHierarchy());
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return children_[size_t(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return int(it - parent_->children_.begin());
}

// The index counts positions after removal: in A, B, C, moving A to 1 gives B, A, C, and moving it
// to 5 is clamped to 2, giving B, C, A.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    std::erase(v, this);
    index = std::clamp(index, 0, int(v.size()));
    v.insert(v.begin() + index, this);
}

// An empty path returns this transform. Each step takes the first child with a matching name and
// never backtracks, so with two children "a", "a/b" searches only the first.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto* c : cur->children_)
            if (c->owner_->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::FindDeep(std::string_view name) const {
    for (auto* c : children_) {
        if (c->owner_->name == name) return c;
        if (auto* t = c->FindDeep(name)) return t;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// ---- Component -------------------------------------------------------------------------------------------

Transform& Component::transform() const { return owner_->transform(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && !destroyRequested_ && owner_->activeInHierarchy(); }

// The flag is stored first because World::Activate tests it. On an inactive object no callback
// runs now; OnEnable comes when the object is activated.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled)
        owner_->world().Activate(this);
    else
        owner_->world().Deactivate(this);
}

// ---- GameObject ------------------------------------------------------------------------------------------

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world), transform_(*this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Engine::Current().world().CreateGameObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view n) {
    for (auto& o : Engine::Current().world().objects())
        if (!o->destroyRequested_ && o->activeInHierarchy() && o->name == n) return o.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    for (auto& o : Engine::Current().world().objects())
        if (!o->destroyRequested_ && o->activeInHierarchy() && o->tag == t) return o.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    for (auto& o : Engine::Current().world().objects())
        if (!o->destroyRequested_ && o->activeInHierarchy() && o->tag == t) out.push_back(o.get());
    return out;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Under an inactive parent only the flag changes, as nothing below was active or can become
    // so.
    bool parentActive = !transform_.parent() || transform_.parent()->gameObject().activeInHierarchy();
    activeSelf_ = active;
    if (parentActive) PropagateActivation(active);
}

void GameObject::PropagateActivation(bool becameActive) {
    if (!activeSelf_ && becameActive) return;  // this branch stays inactive
    // Callbacks may add or remove components and children: walk snapshots, kept on the world's scratch stacks
    // (a nested activation pushes above this one and pops back), so that SetActive does not allocate.
    World& world = *world_;
    std::vector<Component*>& comps = world.activationComponents_;
    const size_t c0 = comps.size();
    for (auto& c : components_) comps.push_back(c.get());
    // Indexes rather than iterators, since a nested activation may reallocate the stack. With
    // three entries from 0, a nested call starts at 3 and shrinks back to 3.
    for (size_t i = c0, n = comps.size(); i < n; ++i) {
        if (becameActive)
            world.Activate(comps[i]);
        else
            world.Deactivate(comps[i]);
    }
    comps.resize(c0);
    std::vector<Transform*>& kids = world.activationChildren_;
    const size_t k0 = kids.size();
    kids.insert(kids.end(), transform_.children().begin(), transform_.children().end());
    for (size_t i = k0, n = kids.size(); i < n; ++i)
        // A child moved elsewhere by a callback took the activation of its new place when it moved.
        if (kids[i]->parent() == &transform_) kids[i]->gameObject().PropagateActivation(becameActive);
    kids.resize(k0);
}

void GameObject::AttachComponent(std::shared_ptr<Component> c) {
    Component* raw = c.get();
    // Owner and list entry are set before activation, so Awake can already reach its object and
    // find itself through GetComponent.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    world_->Register(raw);
    if (activeInHierarchy()) world_->Activate(raw);
}

void Destroy(GameObject* object) {
    if (object) object->world().RequestDestroy(object);
}
void Destroy(Component* component) {
    if (component) component->gameObject().world().RequestDestroy(component);
}
void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Scene clearing checks the flag only on parentless objects, so the object is detached first,
    // keeping its world pose.
    if (object->transform().parent()) object->transform().SetParent(nullptr);
    object->dontDestroyOnLoad_ = true;
}

}  // namespace qs
