/*
 * Reads the arena's set pieces and colour schemes from JSON and looks them up by enumeration
 * value. The ReadAsset overloads fill the lists, Instance() gives the kept master, and the lookups
 * index into it, so the order of entries in the asset decides which value gets which. Returned
 * pointers lead into the master's own lists and are good only while that record is kept.
 */
#include "game/data/BackgroundMaster.h"

#include "engine/core/Log.h"
#include "game/data/KeptAsset.h"

namespace qs {

// Built on the first call and kept, so the returned reference stays valid.
const std::vector<std::pair<const char*, BackgroundShape>>& BackgroundShapeNames() {
    static const std::vector<std::pair<const char*, BackgroundShape>> names = {
        {"Rectangle", BackgroundShape::Rectangle}, {"Triangle", BackgroundShape::Triangle},
        {"Circle", BackgroundShape::Circle},       {"Bonus", BackgroundShape::Bonus},
        {"HardBonus", BackgroundShape::HardBonus},
    };
    return names;
}

const std::vector<std::pair<const char*, BackgroundColor>>& BackgroundColorNames() {
    static const std::vector<std::pair<const char*, BackgroundColor>> names = {
        {"A", BackgroundColor::A},
        {"B", BackgroundColor::B},
        {"C", BackgroundColor::C},
        {"D", BackgroundColor::D},
        {"E", BackgroundColor::E},
        {"Bonus", BackgroundColor::Bonus},
        {"HardBonus", BackgroundColor::HardBonus},
    };
    return names;
}

bool ReadAsset(JsonReader& r, BackgroundColorData& out) {
    r.Required("Wall", out.Wall);
    r.Required("Floor", out.Floor);
    r.Required("Camera", out.Camera);
    r.Required("Fog", out.Fog);
    return r.ok();
}

bool ReadAsset(JsonReader& r, BackgroundShapeData& out) {
    r.Required("Template", out.Template);
    // At most MaxParts parts belong to one set piece.
    r.ListOf("Parts", out.Parts, PrimitivePartData::MaxParts, true);
    return r.ok();
}

bool ReadAsset(JsonReader& r, BackgroundMaster& out) {
    r.ListOf("Shapes", out.Shapes, BackgroundMaster::MaxEntries, true);
    r.ListOf("Colors", out.Colors, BackgroundMaster::MaxEntries, true);
    return r.ok();
}

const BackgroundMaster& BackgroundMaster::Instance() { return KeptAsset<BackgroundMaster>::Get(); }
void BackgroundMaster::Reset() { KeptAsset<BackgroundMaster>::Reset(); }

namespace BackgroundShapeExtensions {
const BackgroundShapeData* GetShapeData(BackgroundShape shape) {
    const auto& shapes = BackgroundMaster::Instance().Shapes;
    int i = int(shape);
    // A short list is allowed for: with three shapes, Circle (2) gets the last and Bonus (3) gets
    // nullptr.
    return i >= 0 && i < int(shapes.size()) ? &shapes[size_t(i)] : nullptr;
}

Template GetTemplate(BackgroundShape shape) {
    const BackgroundShapeData* data = GetShapeData(shape);
    // A value without an entry gives an empty template, with no search by name.
    return data ? Template::Find(data->Template) : Template{};
}
}  // namespace BackgroundShapeExtensions

namespace BackgroundColorExtensions {
const BackgroundColorData* GetColorData(BackgroundColor color) {
    const auto& colors = BackgroundMaster::Instance().Colors;
    // Colours have their own numbering: Bonus is 5 here but 3 among the shapes.
    int i = int(color);
    return i >= 0 && i < int(colors.size()) ? &colors[size_t(i)] : nullptr;
}
}  // namespace BackgroundColorExtensions

}  // namespace qs
