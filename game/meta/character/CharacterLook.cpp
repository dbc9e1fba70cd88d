/*
 * Reads the character looks from JSON, checks them and hands them out by name. The name tables
 * pair enum values with their spelling in the asset, and the readers take their choices from them.
 * Three readers cover the nested levels of set, look and accessory, and report failures through
 * the JsonReader they share. One process-wide state holds the loaded set and the plain looks made
 * for unknown names; both fill on demand and are emptied by Reset.
 */
#include "game/meta/character/CharacterLook.h"

#include <map>
#include <optional>
#include <set>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/skin/SkinType.h"

namespace qs {

// Built on the first call and returned by reference, as are the tables below. A new enum value
// needs a row in its table before an asset can name it.
const std::vector<std::pair<const char*, HairStyle>>& HairStyleNames() {
    static const std::vector<std::pair<const char*, HairStyle>> names = {
        {"None", HairStyle::None},         {"Buzz", HairStyle::Buzz},   {"Short", HairStyle::Short},
        {"Spiky", HairStyle::Spiky},       {"Quiff", HairStyle::Quiff}, {"SidePart", HairStyle::SidePart},
        {"Long", HairStyle::Long},         {"Bob", HairStyle::Bob},     {"Ponytail", HairStyle::Ponytail},
        {"Pigtails", HairStyle::Pigtails}, {"Afro", HairStyle::Afro},   {"Bun", HairStyle::Bun},
        {"Mohawk", HairStyle::Mohawk},
    };
    return names;
}

const std::vector<std::pair<const char*, SleeveCut>>& SleeveCutNames() {
    static const std::vector<std::pair<const char*, SleeveCut>> names = {
        {"None", SleeveCut::None}, {"Short", SleeveCut::Short}, {"Long", SleeveCut::Long}};
    return names;
}

const std::vector<std::pair<const char*, LegCut>>& LegCutNames() {
    static const std::vector<std::pair<const char*, LegCut>> names = {
        {"Trousers", LegCut::Trousers}, {"Shorts", LegCut::Shorts}, {"Skirt", LegCut::Skirt}};
    return names;
}

const std::vector<std::pair<const char*, JacketCut>>& JacketCutNames() {
    static const std::vector<std::pair<const char*, JacketCut>> names = {
        {"None", JacketCut::None}, {"Short", JacketCut::Short}, {"Long", JacketCut::Long}};
    return names;
}

const std::vector<std::pair<const char*, AccessoryType>>& AccessoryTypeNames() {
    static const std::vector<std::pair<const char*, AccessoryType>> names = {
        {"Cap", AccessoryType::Cap},
        {"SpaceHelmet", AccessoryType::SpaceHelmet},
        {"Backpack", AccessoryType::Backpack},
        {"Bandage", AccessoryType::Bandage},
        {"NinjaHood", AccessoryType::NinjaHood},
        {"Headband", AccessoryType::Headband},
        {"FootballHelmet", AccessoryType::FootballHelmet},
        {"ChefHat", AccessoryType::ChefHat},
        {"PoliceCap", AccessoryType::PoliceCap},
        {"Fedora", AccessoryType::Fedora},
        {"Beanie", AccessoryType::Beanie},
        {"Sunglasses", AccessoryType::Sunglasses},
        {"Glasses", AccessoryType::Glasses},
        {"Headphones", AccessoryType::Headphones},
        {"Tie", AccessoryType::Tie},
        {"BowTie", AccessoryType::BowTie},
        {"HairBow", AccessoryType::HairBow},
        {"MaidHeadband", AccessoryType::MaidHeadband},
        {"Apron", AccessoryType::Apron},
        {"Mustache", AccessoryType::Mustache},
        {"GoldChain", AccessoryType::GoldChain},
        {"Number", AccessoryType::Number},
        {"Stripe", AccessoryType::Stripe},
        {"Collar", AccessoryType::Collar},
        {"Stethoscope", AccessoryType::Stethoscope},
    };
    return names;
}

// Searches the table backwards, from value to name. The view points at a string literal, so it
// stays valid; a type without a row gives an empty view.
std::string_view AccessoryName(AccessoryType type) {
    for (auto& [name, value] : AccessoryTypeNames())
        if (value == type) return name;
    return {};
}

bool CharacterLook::Has(AccessoryType type) const { return Find(type) != nullptr; }

// The pointer leads into the accessories vector, so changing that vector can invalidate it. Null
// means the accessory is not worn.
const AccessoryLook* CharacterLook::Find(AccessoryType type) const {
    for (auto& a : accessories)
        if (a.type == type) return &a;
    return nullptr;
}

// Compares names exactly, including case, and returns the first match or null.
const CharacterLook* CharacterLookSet::Find(std::string_view name) const {
    for (auto& l : looks)
        if (l.name == name) return &l;
    return nullptr;
}

// The range is tested only when a value was read: 99 passes, 100 fails. CharacterMeshes::Digits
// draws two digits at most.
bool ReadAsset(JsonReader& r, AccessoryLook& out) {
    r.Enum("type", out.type, AccessoryTypeNames());
    r.Optional("color", out.color);
    r.Optional("accent", out.accent);
    if (r.Optional("value", out.value) && (out.value < 0 || out.value > 99))
        r.FailAt(r.path() + ".value", r.value()["value"], "expected a number from 0 to 99");
    return r.ok();
}

bool ReadAsset(JsonReader& r, CharacterLook& out) {
    // Must come before the name, because the name check depends on it.
    r.Optional("player", out.player);
    // A look of its own, beside the skins' (one a catalogue record names for a template), is worn by enemies
    // only; a player look under a name that is no skin's is a typo.
    if (r.Required("name", out.name) && !SkinTypeExtensions::FromName(out.name) && out.player)
        r.FailAt(r.path() + ".name", r.value()["name"],
                 "not the name of a skin (a look of its own needs \"player\": false)");
    r.Required("skin", out.skin);
    r.Required("hair", out.hair);
    r.Required("shirt", out.shirt);
    r.Required("trousers", out.trousers);
    r.Required("shoes", out.shoes);
    r.Optional("eyes", out.eyes);
    r.Optional("gloves", out.gloves);
    r.Optional("socks", out.socks);
    r.Enum("hairStyle", out.hairStyle, HairStyleNames());
    r.Enum("sleeves", out.sleeves, SleeveCutNames(), false);
    r.Enum("legs", out.legs, LegCutNames(), false);
    r.Enum("jacketCut", out.jacketCut, JacketCutNames(), false);
    // The colour is required with a cut and refused without one, so jacketCut has to be read
    // first. A "Short" cut with no "jacket" fails, and so does a "jacket" with no cut.
    if (out.jacketCut != JacketCut::None)
        r.Required("jacket", out.jacket);
    else if (r.Has("jacket"))
        r.FailAt(r.path() + ".jacket", r.value()["jacket"], "a jacket colour needs a jacketCut");
    // The cut alone decides whether a jacket is worn, so an alpha given in the asset is
    // overridden. Gloves and socks differ: there alpha 0 means none.
    if (out.jacketCut != JacketCut::None) out.jacket.a = 1;
    r.Optional("blush", out.blush);
    r.Optional("face", out.face);
    if (r.ListOf("accessories", out.accessories, CharacterLook::MaxAccessories, false)) {
        // The error lands on the repeat, not on the first use: Cap, Tie, Cap fails at
        // accessories[2].type.
        std::set<AccessoryType> seen;
        for (size_t i = 0; i < out.accessories.size(); ++i)
            if (!seen.insert(out.accessories[i].type).second)
                r.FailAt(r.path() + ".accessories[" + std::to_string(i) + "].type", r.value()["accessories"][i]["type"],
                         "the accessory is already worn");
    }
    return r.ok();
}

bool ReadAsset(JsonReader& r, CharacterLookSet& out) {
    if (!r.ListOf("looks", out.looks, CharacterLookSet::MaxLooks, true)) return false;
    if (out.looks.empty()) return r.FailAt("looks", r.value()["looks"], "expected at least one look");
    // Names must be unique because Find stops at the first match, which would leave a second look
    // of that name unreachable.
    std::set<std::string> seen;
    for (size_t i = 0; i < out.looks.size(); ++i)
        if (!seen.insert(out.looks[i].name).second)
            r.FailAt("looks[" + std::to_string(i) + "].name", r.value()["looks"][i]["name"], "duplicate look name");
    return r.ok();
}

namespace CharacterLooks {
namespace {
struct Kept {
    // Empty until the first load. After a failed load it is present but holds no looks, so the
    // load is not tried again before Reset.
    std::optional<CharacterLookSet> set;
    // std::less<> allows lookup by string_view without building a string. Map nodes do not move on
    // insertion, so references handed out by Get survive later additions.
    std::map<std::string, CharacterLook, std::less<>> fallbacks;  // by the name asked for
};
// A function-local static is constructed on first use, so callers do not depend on initialisation
// order between source files.
Kept& State() {
    static Kept kept;
    return kept;
}

// A plain grey look carrying the name it stands in for.
CharacterLook Fallback(std::string_view name) {
    // All other fields keep the struct's defaults, such as short hair, trousers and no
    // accessories.
    CharacterLook l;
    l.name = std::string(name);
    l.shirt = Color(0.85f, 0.85f, 0.85f, 1);
    return l;
}
}  // namespace

const CharacterLookSet& All() {
    Kept& k = State();
    if (!k.set) {
        k.set.emplace();
        std::vector<std::string> errors;
        if (!Resources::LoadInto(ResourceName, *k.set, errors)) {
            Debug::LogErrors(errors);
            // A failed load may have filled part of the list; clearing it keeps half-checked looks
            // from being served.
            k.set->looks.clear();
        }
    }
    return *k.set;
}

const CharacterLook& Get(std::string_view name) {
    if (const CharacterLook* look = All().Find(name)) return *look;
    Kept& k = State();
    auto it = k.fallbacks.find(name);
    if (it == k.fallbacks.end()) {
        Debug::LogWarning("No character look named \"" + std::string(name) + "\" in " + ResourceName +
                          "; using a plain look");
        it = k.fallbacks.emplace(std::string(name), Fallback(name)).first;
    }
    return it->second;
}

bool Has(std::string_view name) { return All().Find(name) != nullptr; }

// Ends the life of everything All and Get returned, so callers must not hold those references
// across it. The next call to All loads the asset again.
void Reset() {
    State().set.reset();
    State().fallbacks.clear();
}
}  // namespace CharacterLooks

}  // namespace qs
