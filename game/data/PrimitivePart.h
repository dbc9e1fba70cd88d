#pragma once
// One unit solid of a model put together from primitives (set pieces, enemy weapons, bullets), placed in the
// model's frame. The unit meshes themselves come from StageBackgroundMeshes::Unit.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/JsonReader.h"

namespace qs {

enum class PrimitiveShape : int32_t { Box = 0, Cylinder = 1, Sphere = 2, Prism = 3 };

const std::vector<std::pair<const char*, PrimitiveShape>>& PrimitiveShapeNames();

struct PrimitivePartData {
    std::string Name;  // optional; set pieces tint the part named "Floor" with the floor colour
    PrimitiveShape Primitive = PrimitiveShape::Box;
    Vec3 Position{0};
    Vec3 Rotation{0};  // Euler degrees
    Vec3 Scale{1};
    qs::Color Color{1, 1, 1, 1};
};

bool ReadAsset(JsonReader& r, PrimitivePartData& out);

}  // namespace qs
