#pragma once
// MS-NRBF (the .NET binary formatter's format) for the values the save store keeps. The writer produces
// the same bytes as BinaryFormatter does for these values; the reader takes whatever BinaryFormatter writes
// for them and refuses everything else with a message that says what and where.
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/Outcome.h"
#include "game/persistence/SaveValue.h"

namespace qs::Nrbf {

// The library (assembly) recorded for the game's own records. Files name it, so it never changes; the
// reader compares only its simple name (up to the first comma), as the runtime binder does.
inline constexpr std::string_view GameLibraryName =
    "QuickstepArena, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// The runtime's name for List<string>, as recorded in files.
inline constexpr std::string_view StringListTypeName =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

// A list longer than this is refused: save lists hold a few dozen names, and a crafted file must not
// make the reader allocate without bound.
inline constexpr std::int32_t MaxListItems = 1 << 16;

// Lists are written as a list built from a copy of the items would be: capacity equal to the size, version
// 0, empty lists sharing one empty array; equal strings are written once and referenced afterwards.
Bytes Serialize(const SaveValue& value);

Outcome<SaveValue> Deserialize(std::span<const std::uint8_t> bytes);

}  // namespace qs::Nrbf
