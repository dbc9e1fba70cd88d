/*
 * Reads one primitive part of a model from JSON, matching its shape against a name table built
 * once and holding its placement within the limits set in PrimitivePartData.
 */
#include "game/data/PrimitivePart.h"

namespace qs {

const std::vector<std::pair<const char*, PrimitiveShape>>& PrimitiveShapeNames() {
    static const std::vector<std::pair<const char*, PrimitiveShape>> names = {
        {"Box", PrimitiveShape::Box},
        {"Cylinder", PrimitiveShape::Cylinder},
        {"Sphere", PrimitiveShape::Sphere},
        {"Prism", PrimitiveShape::Prism},
    };
    return names;
}

bool ReadAsset(JsonReader& r, PrimitivePartData& out) {
    constexpr float MaxReach = PrimitivePartData::MaxReach, MaxSize = PrimitivePartData::MaxSize,
                    MaxRotation = PrimitivePartData::MaxRotation;
    r.Optional("Name", out.Name);
    r.Enum("Primitive", out.Primitive, PrimitiveShapeNames());
    // The single-number Vec3 repeats the limit on x, y and z, so the axes are bounded separately.
    r.OptionalWithin("Position", out.Position, Vec3(-MaxReach), Vec3(MaxReach));
    r.OptionalWithin("Rotation", out.Rotation, Vec3(-MaxRotation), Vec3(MaxRotation));
    // The range spans zero, so negative sizes are accepted as well as positive ones.
    r.OptionalWithin("Scale", out.Scale, Vec3(-MaxSize), Vec3(MaxSize));
    r.Optional("Color", out.Color);
    return r.ok();
}

}  // namespace qs
