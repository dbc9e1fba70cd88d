#pragma once
// Templates (prefabs): named builders of object trees, instantiated under a parent.
#include <functional>
#include <string>

#include "engine/core/Object.h"

namespace qs {

class Template {
public:
    using Builder = std::function<GameObject*(Transform* parent)>;
    Template() = default;
    Template(std::string name, Builder builder) : name_(std::move(name)), builder_(std::move(builder)) {}
    const std::string& name() const { return name_; }
    explicit operator bool() const { return bool(builder_); }
    GameObject* Build(Transform* parent) const { return builder_ ? builder_(parent) : nullptr; }

    // Process-wide catalogue of named templates (a template "set in the scene" is a lookup by name).
    static void Register(const std::string& name, Builder builder);
    static Template Find(const std::string& name);

private:
    std::string name_;
    Builder builder_;
};

// Builds the template under parent (world root when null); logs and returns nullptr for an empty template.
GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
template <class T>
T* Instantiate(const Template& t, Transform* parent = nullptr) {
    GameObject* o = Instantiate(t, parent);
    return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace qs
