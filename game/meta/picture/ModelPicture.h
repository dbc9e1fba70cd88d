#pragma once
// Pictures of models drawn on the CPU (the shop's and dialogs' thumbnails): the triangles of a model's meshes seen
// from one side, flat-shaded like the game, lit from the upper left, on a transparent background with a dark rim
// so they read on any panel colour. No GPU is needed, so they work headless and before the first frame.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace qs::ModelPicture {

struct Triangle {
    Vec3 p[3];  // picture space: x right, y up, z toward the viewer
    Vec3 normal;
    Color color;
};

// World to picture space for a viewer in front of a model that faces +z, turned by yaw about up: picture x is the
// model's -x and the model's +z comes toward the viewer.
Mat4 FrontView(float yawDegrees);
// The triangles of every mesh renderer under model (inactive ones too), in picture space through view.
std::vector<Triangle> Collect(GameObject& model, const Mat4& view);
// A size x size picture (rows bottom-up) of the square of half-width extent around centre, in picture units.
std::shared_ptr<Texture2D> Rasterize(const std::vector<Triangle>& tris, Vec2 centre, float extent, int size);

}  // namespace qs::ModelPicture
