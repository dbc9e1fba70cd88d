/*
 * Loads the rig's measurements from JSON, refuses values that cannot form a body, and keeps one
 * copy for the whole process. The reader checks fields one by one, then compares some with each
 * other. Get loads on first use and falls back to the struct's defaults on failure.
 */
#include "game/meta/character/CharacterProportions.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace qs {

namespace {
// A person is about two units tall: a part ten units long is a slip of the finger.
constexpr float MaxLength = 10.f;
// Zero fails and 10 passes. The test is written as a negated range so that NaN, which fails every
// comparison, is refused too. At the top level the path is empty, so the key is reported without a
// leading dot.
void Positive(JsonReader& r, const char* key, float& out) {
    if (r.Required(key, out) && !(out > 0 && out <= MaxLength))
        r.FailAt(r.path().empty() ? key : r.path() + "." + key, r.value()[key],
                 "expected a positive length of at most 10");
}
void PositiveSize(JsonReader& r, const char* key, Vec3& out) {
    // One bad axis refuses the whole size: (0.4, 0, 0.3) fails on y.
    if (r.Required(key, out) && !(out.x > 0 && out.y > 0 && out.z > 0 && std::max({out.x, out.y, out.z}) <= MaxLength))
        r.FailAt(r.path().empty() ? key : r.path() + "." + key, r.value()[key],
                 "expected three positive sizes of at most 10");
}
}  // namespace

bool ReadAsset(JsonReader& r, CharacterProportions& out) {
    Positive(r, "hipHeight", out.hipHeight);
    Positive(r, "hipSpacing", out.hipSpacing);
    Positive(r, "thighLength", out.thighLength);
    Positive(r, "shinLength", out.shinLength);
    Positive(r, "legWidth", out.legWidth);
    PositiveSize(r, "footSize", out.footSize);
    PositiveSize(r, "waistSize", out.waistSize);
    Positive(r, "spineOffset", out.spineOffset);
    PositiveSize(r, "bellySize", out.bellySize);
    Positive(r, "spineLength", out.spineLength);
    PositiveSize(r, "chestSize", out.chestSize);
    Positive(r, "chestLength", out.chestLength);
    Positive(r, "neckLength", out.neckLength);
    PositiveSize(r, "headSize", out.headSize);
    Positive(r, "shoulderWidth", out.shoulderWidth);
    Positive(r, "shoulderHeight", out.shoulderHeight);
    Positive(r, "clavicleLength", out.clavicleLength);
    Positive(r, "upperArmLength", out.upperArmLength);
    Positive(r, "forearmLength", out.forearmLength);
    Positive(r, "armWidth", out.armWidth);
    PositiveSize(r, "handSize", out.handSize);
    Positive(r, "headColliderRadius", out.headColliderRadius);
    // Offsets have a direction, so zero and negative values are allowed, within 10 units either
    // way on each axis.
    const Vec3 reach(MaxLength);
    r.RequiredWithin("gunHandOffset", out.gunHandOffset, -reach, reach);
    r.RequiredWithin("blastHandOffset", out.blastHandOffset, -reach, reach);
    r.RequiredWithin("muzzleOffset", out.muzzleOffset, -reach, reach);
    r.RequiredWithin("effectOffset", out.effectOffset, -reach, reach);
    // The cross-checks wait until every field has been read well; otherwise they would compare
    // leftover values.
    if (r.ok() && out.headColliderRadius > std::max(out.headSize.x, out.headSize.y))
        r.FailAt("headColliderRadius", r.value()["headColliderRadius"], "larger than the head");
    // With the defaults the drop is 0.8 - 0.36 - 0.36 - 0.044 = 0.036, which passes. A thigh of
    // 0.4 makes it -0.004 and fails.
    if (r.ok() && out.HipJointDrop() < 0)
        r.FailAt("hipHeight", r.value()["hipHeight"], "the legs do not fit under the hips");
    return r.ok();
}

namespace CharacterRigData {
namespace {
std::optional<CharacterProportions>& Kept() {
    static std::optional<CharacterProportions> kept;
    return kept;
}
}  // namespace

const CharacterProportions& Get() {
    auto& kept = Kept();
    if (!kept) {
        // Loading into a local keeps a partly read rig from ever being kept.
        CharacterProportions loaded;
        std::vector<std::string> errors;
        if (Resources::LoadInto(ResourceName, loaded, errors)) {
            kept = loaded;
        } else {
            Debug::LogErrors(errors);
            // Storing the defaults also stops further load attempts, and repeated errors, until
            // Reset.
            kept = CharacterProportions{};
        }
    }
    return *kept;
}

// Invalidates the reference Get returned.
void Reset() { Kept().reset(); }
}  // namespace CharacterRigData

}  // namespace qs
