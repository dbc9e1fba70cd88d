#pragma once
// How each skin looks: colours, clothes cut, hair style and accessories, read from the data asset
// "characters/SkinLooks". The model builder turns one look into a rigged low-poly character.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/JsonReader.h"

namespace qs {

enum class HairStyle { None, Buzz, Short, Spiky, Quiff, SidePart, Long, Bob, Ponytail, Pigtails, Afro, Bun, Mohawk };
enum class SleeveCut { None, Short, Long };
enum class LegCut { Trousers, Shorts, Skirt };
enum class JacketCut { None, Short, Long };

enum class AccessoryType {
    Cap,             // baseball cap, brim forward
    SpaceHelmet,     // round helmet with a visor (colour: shell, accent: visor)
    Backpack,        // life-support pack or school bag on the back
    Bandage,         // wraps around head, body and limbs (colour: cloth, accent: shade of the stripes)
    NinjaHood,       // hood and mask leaving an eye slit
    Headband,        // band around the forehead with two tails at the back
    FootballHelmet,  // shell with a face guard
    ChefHat,         // tall white toque
    PoliceCap,       // peaked cap with a badge (accent)
    Fedora,          // brimmed hat with a band (accent)
    Beanie,          // knitted cap with a turn-up (accent)
    Sunglasses,
    Glasses,     // round frames (colour)
    Headphones,  // over-ear, with a microphone arm (accent)
    Tie,
    BowTie,
    HairBow,       // ribbon on top of the head
    MaidHeadband,  // frilled headband
    Apron,         // front apron (accent: its trim)
    Mustache,
    GoldChain,
    Number,  // jersey number on chest and back (value, colour)
    Stripe,  // band across the chest (colour)
    Collar,  // shirt collar (colour), e.g. under a jacket
    Stethoscope,
};

const std::vector<std::pair<const char*, HairStyle>>& HairStyleNames();
const std::vector<std::pair<const char*, SleeveCut>>& SleeveCutNames();
const std::vector<std::pair<const char*, LegCut>>& LegCutNames();
const std::vector<std::pair<const char*, JacketCut>>& JacketCutNames();
const std::vector<std::pair<const char*, AccessoryType>>& AccessoryTypeNames();
std::string_view AccessoryName(AccessoryType type);

struct AccessoryLook {
    AccessoryType type = AccessoryType::Cap;
    Color color{1, 1, 1, 1};
    Color accent{0.1f, 0.1f, 0.1f, 1};
    int value = 0;  // Number: the digits shown
};

struct CharacterLook {
    std::string name;    // the skin's name ("Default", "Astronaut", ...)
    bool player = true;  // false: an enemy-only look (no player template)
    Color skin{0.96f, 0.78f, 0.62f, 1};
    Color hair{0.3f, 0.18f, 0.1f, 1};
    Color eyes{0.1f, 0.1f, 0.12f, 1};
    Color shirt{1, 1, 1, 1};
    Color trousers{0.2f, 0.25f, 0.4f, 1};
    Color shoes{0.15f, 0.15f, 0.15f, 1};
    Color gloves{0, 0, 0, 0};  // alpha 0: bare hands (skin colour)
    Color jacket{0, 0, 0, 0};  // used when jacketCut is not None
    Color socks{0, 0, 0, 0};   // alpha 0: bare legs below shorts and skirts
    HairStyle hairStyle = HairStyle::Short;
    SleeveCut sleeves = SleeveCut::Short;
    LegCut legs = LegCut::Trousers;
    JacketCut jacketCut = JacketCut::None;
    bool blush = false;
    bool face = true;                             // false: no eyes, brows or mouth (a visor or wrap covers the face)
    static constexpr size_t MaxAccessories = 16;  // one of each type at most (ours: up to 4)
    std::vector<AccessoryLook> accessories;

    bool Has(AccessoryType type) const;
    const AccessoryLook* Find(AccessoryType type) const;
    Color Hands() const { return gloves.a > 0 ? gloves : skin; }
};

struct CharacterLookSet {
    static constexpr size_t MaxLooks = 256;  // (ours: 23)
    std::vector<CharacterLook> looks;
    const CharacterLook* Find(std::string_view name) const;
};

// Field readers; besides the field types they check that names are unique and that an accessory appears once per
// look.
bool ReadAsset(JsonReader& r, AccessoryLook& out);
bool ReadAsset(JsonReader& r, CharacterLook& out);
bool ReadAsset(JsonReader& r, CharacterLookSet& out);

// The shipped looks, loaded from "characters/SkinLooks" on first use and kept. When the asset is broken the errors
// are logged and the set is empty; Get then gives plain looks so that models still build.
namespace CharacterLooks {
inline constexpr const char* ResourceName = "characters/SkinLooks";
const CharacterLookSet& All();
// The look of a skin; for an unknown name, a warning (once) and a plain look of that name.
const CharacterLook& Get(std::string_view name);
bool Has(std::string_view name);
// Forgets the kept set (tests, tools that rewrite content).
void Reset();
}  // namespace CharacterLooks

}  // namespace qs
