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
    // Far beyond any model of ours (the largest set piece has 11 parts, a room item 33): each part is a draw.
    static constexpr size_t MaxParts = 64;
    static constexpr float MaxReach = 1000.f;    // of a part's Position, about its model's origin
    static constexpr float MaxSize = 1000.f;     // of each of its Scale's sizes
    static constexpr float MaxRotation = 360.f;  // of each Euler angle, either way
    std::string Name;  // optional; set pieces tint the part named "Floor" with the floor colour
    PrimitiveShape Primitive = PrimitiveShape::Box;
    Vec3 Position{0};
    Vec3 Rotation{0};  // Euler degrees
    Vec3 Scale{1};
    qs::Color Color{1, 1, 1, 1};
};

bool ReadAsset(JsonReader& r, PrimitivePartData& out);

}  // namespace qs
