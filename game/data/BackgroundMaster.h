#pragma once
// The arena's set pieces and colour schemes. A level names one of each; the enumeration value is the index into
// the matching list of the "BackgroundMaster" asset.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Template.h"
#include "engine/resources/JsonReader.h"
#include "game/data/PrimitivePart.h"

namespace qs {

enum class BackgroundShape : int32_t { Rectangle = 0, Triangle = 1, Circle = 2, Bonus = 3, HardBonus = 4 };
enum class BackgroundColor : int32_t { A = 0, B = 1, C = 2, D = 3, E = 4, Bonus = 5, HardBonus = 6 };

const std::vector<std::pair<const char*, BackgroundShape>>& BackgroundShapeNames();
const std::vector<std::pair<const char*, BackgroundColor>>& BackgroundColorNames();

// One colour scheme.
struct BackgroundColorData {
    Color Wall;    // every renderer of the set piece except those named "Floor"
    Color Floor;   // the renderers named exactly "Floor"
    Color Camera;  // the main camera's clear colour
    Color Fog;     // the scene fog's colour
};

// Primitive solids of the set pieces, each fitted in the unit cube centred on its origin, so that a part's
// Scale is its size: Box; Cylinder (axis y, diameter 1); Sphere (diameter 1); Prism (a triangular prism standing
// on y, its cross-section the triangle (-0.5, -0.5), (0.5, -0.5), (0, 0.5) in the xz plane: apex toward +z).
using BackgroundPrimitive = PrimitiveShape;
// One renderer of a set piece, placed relative to the set piece's root (the stage's origin: the player stands
// at the origin facing +z, the enemies stand beyond, roughly 8 to 14 units away). "Floor" takes the floor tint,
// any other name the wall tint.
using BackgroundPartData = PrimitivePartData;

// One set piece: the template it is built as (by name from the template catalogue) and its layout.
struct BackgroundShapeData {
    std::string Template;
    std::vector<BackgroundPartData> Parts;
};

struct BackgroundMaster {
    static constexpr size_t MaxEntries = 64;  // of Shapes and of Colors: one per value is read, the rest unused
    std::vector<BackgroundShapeData> Shapes;  // per BackgroundShape value
    std::vector<BackgroundColorData> Colors;  // per BackgroundColor value

    static constexpr const char* ResourceName = "BackgroundMaster";
    // Loaded on first use and kept; a missing or broken asset is logged once and leaves an empty master.
    static const BackgroundMaster& Instance();
    // Forgets the kept record so the next Instance() loads again (tests, tools that rewrite content).
    static void Reset();
};

namespace BackgroundShapeExtensions {
// The set piece's layout, or nullptr when the value has no entry.
const BackgroundShapeData* GetShapeData(BackgroundShape shape);
// The registered template of the set piece; an empty template when the value has no entry or no template of
// that name is registered.
Template GetTemplate(BackgroundShape shape);
}  // namespace BackgroundShapeExtensions

namespace BackgroundColorExtensions {
// The colour scheme, or nullptr when the value has no entry.
const BackgroundColorData* GetColorData(BackgroundColor color);
}  // namespace BackgroundColorExtensions

bool ReadAsset(JsonReader& r, BackgroundColorData& out);
bool ReadAsset(JsonReader& r, BackgroundShapeData& out);
bool ReadAsset(JsonReader& r, BackgroundMaster& out);

}  // namespace qs
