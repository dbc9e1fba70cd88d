/*
 * Supplies the save tests with input bytes, from fixtures or built record by record, and with ways
 * to compare what comes back. The file helpers do not report errors: an unreadable file gives
 * empty bytes and a missing directory an empty list, so callers check for emptiness where it
 * matters. The record builder appends to one byte vector through chained calls and checks nothing.
 * Record order, ids, member values and the end record are up to the caller, which is what makes
 * malformed streams possible.
 */
#pragma once
// Shared by the persistence tests: a scratch files directory, fixture files, and a builder of raw
// MS-NRBF streams for cases no formatter writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/persistence/DataSerializer.h"
#include "engine/core/Outcome.h"
#include "game/persistence/SaveValue.h"
#include "tests/support/ScratchSaveDir.h"

namespace qs::test {

inline std::string FixturePath(const std::string& name) {
    return std::string(QS_SOURCE_DIR) + "/tests/game/persistence/fixtures/" + name;
}

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    // Replaces an existing file but makes no directories: if the parent is missing, nothing is
    // written and nothing is reported.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes Fixture(const std::string& name) { return ReadBytes(FixturePath(name)); }

// Values compare as stored: floats by bit pattern, any NaN equal to any NaN.
inline bool SameValue(const SaveValue& a, const SaveValue& b) {
    if (auto* fa = std::get_if<float>(&a)) {
        auto* fb = std::get_if<float>(&b);
        if (!fb) return false;
        // NaNs are settled first because two of them can differ in their bits.
        if (std::isnan(*fa) || std::isnan(*fb)) return std::isnan(*fa) && std::isnan(*fb);
        // Stricter than ==, which treats 0.0f and -0.0f as equal; their bits are 0 and 0x80000000,
        // so here they differ.
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(*fb);
    }
    // Variants holding different alternatives are unequal, so a non-float never matches a float.
    return a == b;
}

// Files in the save directory, by name.
inline std::vector<std::string> SaveDirectoryFiles() {
    std::vector<std::string> names;
    // With the error code, a missing directory gives an empty range instead of throwing.
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(DataSerializer::SaveDirectoryPath(), ec))
        names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, and callers compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Raw NRBF records, little-endian, strings length-prefixed in 7-bit groups.
class RawNrbf {
public:
    static constexpr const char* ListType =
        "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
        "PublicKeyToken=b77a5c561934e089]]";
    static constexpr const char* Library = "QuickstepArena, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

    explicit RawNrbf(std::int32_t rootId = 1, std::int32_t major = 1, std::int32_t minor = 0) {
        // The stream header: a record type byte and four 32-bit integers, 17 bytes in all, so
        // every instance starts with one.
        B(0).I(rootId).I(-1).I(major).I(minor);
    }
    RawNrbf& B(std::uint8_t b) {
        bytes.push_back(b);
        return *this;
    }
    RawNrbf& I(std::int32_t v) {
        // The unsigned cast gives negative values a plain bit pattern to shift: -1 becomes four
        // 0xFF bytes, and 0x01020304 becomes 04 03 02 01.
        for (int i = 0; i < 4; ++i) B(std::uint8_t(std::uint32_t(v) >> (8 * i)));
        return *this;
    }
    RawNrbf& S(const std::string& s) {
        std::uint32_t n = std::uint32_t(s.size());
        // The high bit says that more length bytes follow. For 300 the low seven bits are 0x2C,
        // written as 0xAC, and then 0x02. The loop tests at its end so that an empty string still
        // gets its single zero byte.
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            B(n ? b | 0x80 : b);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    RawNrbf& LibraryRecord(std::int32_t id, const std::string& name = Library) { return B(12).I(id).S(name); }
    RawNrbf& Ref(std::int32_t id) { return B(9).I(id); }
    RawNrbf& Str(std::int32_t id, const std::string& s) { return B(6).I(id).S(s); }
    RawNrbf& Null() { return B(10); }
    // Writes the array's header only; the caller appends the elements with Str, Ref or Null.
    RawNrbf& StringArray(std::int32_t id, std::int32_t length) { return B(17).I(id).I(length); }
    // A typed boxed primitive record with one member of the given primitive type code.
    RawNrbf& Boxed(const std::string& cls, const std::string& member, std::uint8_t primitive) {
        // Uses object id 1, which matches the default rootId, and stops after the type code. The
        // value's own bytes must be appended next.
        return B(4).I(1).S(cls).I(1).S(member).B(0).B(primitive);
    }
    // A typed record of the game whose members are all List<string>.
    RawNrbf& Record(std::int32_t id, const std::string& cls, std::int32_t library,
                    std::initializer_list<std::string> members, std::uint8_t recordType = 5) {
        B(recordType).I(id).S(cls).I(std::int32_t(members.size()));
        for (auto& m : members) S(m);
        // The format puts all the member type bytes before any of the type names, so these two
        // loops cannot be merged.
        for (size_t i = 0; i < members.size(); ++i) B(3);
        for (size_t i = 0; i < members.size(); ++i) S(ListType);
        // Type 5 ends with the id of the library its class comes from; a system class record, type
        // 4, has no such field.
        if (recordType == 5) I(library);
        return *this;
    }
    RawNrbf& ListRecord(std::int32_t id) {
        // The members are typed as a string array (6) and two primitives (0), both Int32 (8).
        // Their values follow from the caller: the array reference, the size and the version.
        return B(4).I(id).S(ListType).I(3).S("_items").S("_size").S("_version").B(6).B(0).B(0).B(8).B(8);
    }
    // Reuses the member layout of the earlier record metaId, so that record must already be in the
    // stream and only the values follow.
    RawNrbf& ListWithId(std::int32_t id, std::int32_t metaId) { return B(1).I(id).I(metaId); }
    RawNrbf& End() { return B(11); }

    Bytes bytes;
};

}  // namespace qs::test
