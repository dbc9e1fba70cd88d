#pragma once
// Low-poly shapes the characters are made of, appended into one mesh per bone. All faces are flat (unshared
// vertices with face normals) and carry their colour as vertex colours.
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace qs::CharacterMeshes {

// A placement: position, Euler rotation (degrees, the engine's order) and scale.
Mat4 At(const Vec3& position, const Vec3& eulerDegrees = Vec3(0), const Vec3& scale = Vec3(1));

// A box centred on the placement with its twelve edges bevelled by chamfer (clamped to fit); topScale scales the
// x and z extents of the upper half's faces, so a value below 1 tapers the box upward.
void ChamferBox(Mesh& mesh, const Mat4& at, const Vec3& size, float chamfer, const Color& color,
                const Vec2& topScale = Vec2(1));
void Sphere(Mesh& mesh, const Mat4& at, float radius, const Color& color, int segments = 8, int rings = 6);
// Along the placement's y axis, centred.
void Cylinder(Mesh& mesh, const Mat4& at, float radius, float height, const Color& color, int segments = 10);
// Base at the placement, apex along +y.
void Cone(Mesh& mesh, const Mat4& at, float radius, float height, const Color& color, int segments = 8);
// Up to two digits drawn as seven-segment bars in the xy plane, readable from -z (turn them to face +z), each digit
// cell width × height, bars of the given thickness; centred on the placement.
void Digits(Mesh& mesh, const Mat4& at, int value, float width, float height, float thickness, const Color& color);

}  // namespace qs::CharacterMeshes
