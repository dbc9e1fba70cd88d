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
    r.Optional("Name", out.Name);
    r.Enum("Primitive", out.Primitive, PrimitiveShapeNames());
    r.Optional("Position", out.Position);
    r.Optional("Rotation", out.Rotation);
    r.Optional("Scale", out.Scale);
    r.Optional("Color", out.Color);
    return r.ok();
}

}  // namespace qs
