/*
 * Holds the codes and class tables that the writer and the reader share, so that both agree on
 * names, member order and member kinds. The enumerations with explicit numbers are bytes of the
 * format, while MemberKind and ClassId only label entries inside the program. Each ClassSchema
 * ties a recorded class name to its list of members, and KnownClasses gathers the schemas for
 * lookup by name.
 */
#pragma once
// Record and type codes of MS-NRBF, and the classes the save files may contain; shared by the writer
// and the reader.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace qs::Nrbf {

// The numbers are what stands in the file, so entries must not be renumbered; the jump from 17 to
// 21 belongs to the format.
enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

// Says what type a member or array element is declared with; these values are file bytes too.
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// The format leaves 4 unused, hence the step from Char to Decimal.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// What a member of a known class holds.
enum class MemberKind : std::uint8_t { Int32, Boolean, Int64, Single, StringList, StringArray };

struct MemberSchema {
    std::string_view name;
    MemberKind kind;
};

// Not stored in files, so its order is free. A new class needs an entry here, a member array, a
// schema and a place in KnownClasses.
enum class ClassId : std::uint8_t {
    Int32,
    Boolean,
    Int64,
    Single,
    StringList,
    SkinStatusData,
    PlayerWeaponStatusData,
    RoomStatusData,
};

// Name and members are views that own nothing; they must point at data that lives as long as the
// program, as the literals and constant arrays below do.
struct ClassSchema {
    ClassId id;
    std::string_view name;  // for StringList, see IsStringListTypeName
    bool system;            // lives in the runtime's core library (no library record)
    std::span<const MemberSchema> members;
};

// A boxed number is recorded as an object with one field, and this is the runtime's own name for
// that field.
inline constexpr MemberSchema ValueMember[] = {{"m_value", MemberKind::Int32}};
inline constexpr MemberSchema BooleanMember[] = {{"m_value", MemberKind::Boolean}};
inline constexpr MemberSchema Int64Member[] = {{"m_value", MemberKind::Int64}};
inline constexpr MemberSchema SingleMember[] = {{"m_value", MemberKind::Single}};
// The array may be longer than the list when there is spare capacity; only its first `_size` items
// belong to the list.
inline constexpr MemberSchema ListMembers[] = {
    {"_items", MemberKind::StringArray}, {"_size", MemberKind::Int32}, {"_version", MemberKind::Int32}};
inline constexpr MemberSchema SkinStatusMembers[] = {{"availables", MemberKind::StringList},
                                                     {"unlocks", MemberKind::StringList}};
inline constexpr MemberSchema WeaponStatusMembers[] = {{"availables", MemberKind::StringList}};
inline constexpr MemberSchema RoomStatusMembers[] = {{"unlockItems", MemberKind::StringList},
                                                     {"placedItems", MemberKind::StringList}};

// The span takes its length from the array: one member here, three for StringListClass.
inline constexpr ClassSchema Int32Class{ClassId::Int32, "System.Int32", true, ValueMember};
inline constexpr ClassSchema BooleanClass{ClassId::Boolean, "System.Boolean", true, BooleanMember};
inline constexpr ClassSchema Int64Class{ClassId::Int64, "System.Int64", true, Int64Member};
inline constexpr ClassSchema SingleClass{ClassId::Single, "System.Single", true, SingleMember};
// The name stops before the type argument, so it does not equal the full name found in files,
// which continues with "[[System.String".
inline constexpr ClassSchema StringListClass{ClassId::StringList, "System.Collections.Generic.List`1", true,
                                             ListMembers};
inline constexpr ClassSchema SkinStatusClass{ClassId::SkinStatusData, "SkinStatusData", false, SkinStatusMembers};
inline constexpr ClassSchema WeaponStatusClass{ClassId::PlayerWeaponStatusData, "PlayerWeaponStatusData", false,
                                               WeaponStatusMembers};
inline constexpr ClassSchema RoomStatusClass{ClassId::RoomStatusData, "RoomStatusData", false, RoomStatusMembers};

// The count is written out: raise it with each added schema. Too small a number does not compile,
// while too large a one leaves null pointers at the end for a lookup to run into.
inline constexpr std::array<const ClassSchema*, 8> KnownClasses{&Int32Class,        &BooleanClass,    &Int64Class,
                                                                &SingleClass,       &StringListClass, &SkinStatusClass,
                                                                &WeaponStatusClass, &RoomStatusClass};

// "System.Collections.Generic.List`1[[System.String, <any core library>]]" or without the library part.
bool IsStringListTypeName(std::string_view name);

// The known class of that recorded name, or null.
const ClassSchema* FindClass(std::string_view name);

// The part of an assembly name before the first comma, without surrounding spaces.
std::string_view SimpleLibraryName(std::string_view fullName);

}  // namespace qs::Nrbf
