#include "engine/render/ModelFraming.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace qs::ModelFraming {

std::optional<Bounds> LocalBounds(GameObject& root) {
    std::vector<MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers, true);
    const Mat4 toRoot = root.transform().worldToLocalMatrix();
    std::optional<Bounds> box;
    for (const MeshRenderer* r : renderers) {
        if (!r->mesh) continue;
        // From the mesh's own box, so a turned model gives the same bounds as a straight one.
        const Bounds b = r->mesh->bounds().Transformed(toRoot * r->transform().localToWorldMatrix());
        if (box)
            box->Encapsulate(b);
        else
            box = b;
    }
    return box;
}

float OrthographicSize(const Bounds& box, float aspect, float margin) {
    // In any turn the box stays within the sphere through its corners.
    const float radius = glm::length(box.extents);
    return radius * margin / std::min(1.f, std::max(aspect, 1e-3f));
}

float PerspectiveDistance(const Bounds& box, float fieldOfViewDegrees, float aspect, float margin) {
    const float tanY = std::tan(glm::radians(std::clamp(fieldOfViewDegrees, 1.f, 170.f)) * 0.5f);
    const float tanX = tanY * std::max(aspect, 1e-3f);
    // The front face at the distance the larger of its two sides asks for; the box's depth comes in front of it.
    const float face = std::max(box.extents.x * margin / tanX, box.extents.y * margin / tanY);
    return face + box.extents.z;
}

void FramePerspective(Camera& camera, const Bounds& box, const Vec3& from, float margin) {
    const Vec3 dir = glm::length(from) > 1e-6f ? glm::normalize(from) : Vec3(0, 0, 1);
    const float distance = PerspectiveDistance(box, camera.fieldOfView, camera.aspect(), margin);
    Transform& t = camera.transform();
    t.SetPosition(box.center + dir * distance);
    t.LookAt(box.center);
    camera.farClipPlane = std::max(camera.farClipPlane, distance * 3.f);
}

}  // namespace qs::ModelFraming
