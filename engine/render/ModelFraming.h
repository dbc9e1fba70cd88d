#pragma once
// Framing a model on a camera of its own (a dialog's, a shop preview's) from its bounds, so that a ball, a long
// gun and a character all fill the same share of the picture.
#include <optional>

#include "engine/core/Object.h"
#include "engine/render/Mesh.h"

namespace qs {
class Camera;
}

namespace qs::ModelFraming {

// The bounds of every mesh renderer under root, in root's own space (so they do not change as root turns); none when
// nothing is drawn.
std::optional<Bounds> LocalBounds(GameObject& root);

// The half-height of an orthographic view of aspect (width / height) that holds the box in any turn about its
// centre, with margin (1 = touching the edges).
float OrthographicSize(const Bounds& box, float aspect, float margin);

// How far in front of the box's centre a perspective camera (vertical field of view in degrees, aspect) stands to
// hold the box seen from its front face, with margin.
float PerspectiveDistance(const Bounds& box, float fieldOfViewDegrees, float aspect, float margin);

// Puts a perspective camera on the line from the box's centre along `from` (toward the camera) at the distance
// that holds the box with margin, looking at the centre. The box is in world space.
void FramePerspective(Camera& camera, const Bounds& box, const Vec3& from, float margin);

}  // namespace qs::ModelFraming
