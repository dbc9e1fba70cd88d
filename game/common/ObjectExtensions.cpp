/*
 * Changes objects through their place in the hierarchy: layers spread recursively to all
 * descendants, while the destroy helpers address direct children or siblings.
 */
#include "game/common/ObjectExtensions.h"

namespace qs {

void SceneObjectExtensions::SetLayer(GameObject& object, int layer) {
    object.layer = layer;
    for (auto* child : object.transform().children()) SetLayer(child->gameObject(), layer);
}

void TransformExtensions::DestroyAllChildren(Transform& t) {
    for (auto* child : t.children()) Destroy(&child->gameObject());
}

void TransformExtensions::DestroyAllSiblings(Transform& t) {
    Transform* parent = t.parent();
    if (!parent) return;
    for (auto* sibling : parent->children())
        if (sibling != &t) Destroy(&sibling->gameObject());
}

// Only local values are reset, so the object lands on its parent's origin, not the world's.
void TransformExtensions::ResetTransform(Transform& t) {
    t.SetLocalPosition(Vec3(0));
    t.SetLocalRotation(Math::Identity);
    t.SetLocalScale(Vec3(1));
}

}  // namespace qs
