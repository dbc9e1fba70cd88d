// The weapon table's reader: every count, size, speed and time of a weapon's look is bounded, and a value
// outside its range is one problem line naming the file, the field and the range.
#include <gtest/gtest.h>

#include "game/meta/weapon/PlayerWeaponMaster.h"
#include "tests/engine/resources/FieldBounds.h"

namespace qs {
namespace {

using FieldBounds::Row;

// Hands three things to FieldBounds::ExpectBounded: the weapon table's reader, the shipped table
// and a list of rows. Each row pairs the JSON path of one field with its lowest and highest value,
// and some add a kind such as Whole, List or Component. Most limits are constants of the data
// classes, so changing a constant moves the check with it, while literals such as 180 have to be
// edited here. The paths pick weapons and layers by position, so reordering the shipped table
// makes them point at other entries.
TEST(PlayerWeaponData, EveryNumberAndCountOfTheTableIsBounded) {
    using P = WeaponParticleData;
    // The closing slash matters, since field names are appended as they are: flash + "Count"
    // becomes "/data/0/Look/MuzzleFlash/0/Count".
    const std::string flash = "/data/0/Look/MuzzleFlash/0/";  // the gun's first flash layer
    const std::string shell = "/data/0/Look/Shell/";
    const std::string slash = "/data/2/Look/Slash/";  // the katana's
    // Values are given by position, so a row that needs the sixth one must spell out Row::Number
    // and nullptr before it. Ranges run from minus the limit to the limit where a negative value
    // has a meaning, as for Gravity, Spin or a Position component. CoinPrice starts at -1, so -1
    // is still accepted and a lower price is not.
    const std::vector<Row> rows = {
        {flash + "Count", 0, P::MaxCount, Row::Whole},
        {flash + "Speed", 0, P::MaxSpeed},
        {flash + "Size", 0, P::MaxSize, Row::Number, nullptr, 0.001},
        {"/data/0/Look/MuzzleFlash/1/EndSize", 0, P::MaxSize},
        {flash + "Lifetime", 0, P::MaxLifetime, Row::Number, nullptr, 0.001},
        {flash + "Angle", 0, 180},
        {"/data/0/Look/MuzzleFlash/2/Drag", 0, P::MaxDrag},
        {"/data/5/Look/Aura/Rate", 0, P::MaxRate},
        {shell + "Gravity", -P::MaxGravity, P::MaxGravity},
        {shell + "Spin", -P::MaxSpin, P::MaxSpin},
        {shell + "Bounce", 0, 1},
        {shell + "Model", 0, PrimitivePartData::MaxParts, Row::List},
        {shell + "Model/0/Scale/0", -PrimitivePartData::MaxSize, PrimitivePartData::MaxSize, Row::Component},
        {"/data/0/Look/Model/0/Position/2", -PrimitivePartData::MaxReach, PrimitivePartData::MaxReach, Row::Component},
        {"/data/0/Look/Model/2/Rotation/0", -PrimitivePartData::MaxRotation, PrimitivePartData::MaxRotation,
         Row::Component},
        {"/data/0/Look/Model", 0, PrimitivePartData::MaxParts, Row::List},
        {"/data/0/Look/MuzzleFlash", 0, PlayerWeaponLook::MaxFlashLayers, Row::List},
        {"/data/0/Look/Muzzle/2", -PrimitivePartData::MaxReach, PrimitivePartData::MaxReach, Row::Component},
        {"/data/0/Look/ShellPort/1", -PrimitivePartData::MaxReach, PrimitivePartData::MaxReach, Row::Component},
        {"/data/4/Look/Idle/Position/0", -PrimitivePartData::MaxReach, PrimitivePartData::MaxReach, Row::Component},
        {"/data/4/Look/Rocket", 0, PrimitivePartData::MaxParts, Row::List},
        {"/data/0/Look/Bullet/Speed", 0, PlayerBulletLookData::MaxSpeed, Row::Number, nullptr, 0.001},
        {"/data/0/Look/Bullet/Model", 0, PrimitivePartData::MaxParts, Row::List},
        {"/data/0/Look/Bullet/HitEffect", 0, PlayerBulletLookData::MaxHitLayers, Row::List},
        {slash + "Radius", 0, WeaponSlashData::MaxReach, Row::Number, nullptr, 0.001},
        {slash + "Width", 0, WeaponSlashData::MaxReach, Row::Number, nullptr, 0.001},
        {slash + "Duration", 0, WeaponSlashData::MaxDuration, Row::Number, nullptr, 0.001},
        {slash + "Tilt", -180, 180},
        {slash + "Sparks/Count", 0, P::MaxCount, Row::Whole},
        {"/data/2/Look/ThumbnailRoll", -180, 180},
        {"/data/1/Look/BulletSpace", PlayerWeaponLook::MinBulletSpace, PlayerWeaponLook::MaxBulletSpace},
        {"/data/1/Look/BulletDelay", 0, PlayerWeaponLook::MaxBulletDelay, Row::Whole},
        {"/data/5/Look/HideTime", 0, PlayerWeaponLook::MaxHideTime},
        {"/data/1/CoinPrice", -1, PlayerWeaponData::MaxCoinPrice, Row::Whole},
        {"/data", 0, PlayerWeaponMaster::MaxRows, Row::List},
    };
    // The reader is made with the file name including ".json", while Shipped takes the bare asset
    // name.
    FieldBounds::ExpectBounded(FieldBounds::ReaderOf<PlayerWeaponMaster>("PlayerWeaponMaster.json"),
                               FieldBounds::Shipped("PlayerWeaponMaster"), rows);
}

}  // namespace
}  // namespace qs
