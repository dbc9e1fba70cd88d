#pragma once
// Small transform, object and component helpers.
#include "engine/core/Object.h"

namespace qs {

namespace SceneObjectExtensions {
template <class T>
bool TryGetComponent(const GameObject& object, T*& result) {
    result = object.GetComponent<T>();
    return result != nullptr;
}
// Sets the layer of the object and of every descendant.
void SetLayer(GameObject& object, int layer);
}  // namespace SceneObjectExtensions

namespace ComponentExtensions {
template <class T>
T* GetOrAddComponent(Component& c) {
    return c.gameObject().GetOrAddComponent<T>();
}
template <class T>
bool TryGetComponent(const Component& c, T*& result) {
    return SceneObjectExtensions::TryGetComponent(c.gameObject(), result);
}
}  // namespace ComponentExtensions

namespace TransformExtensions {
void DestroyAllChildren(Transform& t);
// Destroys every other child of the parent; a root transform has no siblings and nothing happens.
void DestroyAllSiblings(Transform& t);
void ResetTransform(Transform& t);
}  // namespace TransformExtensions

}  // namespace qs
