#pragma once
// gzip (RFC 1952) of whole byte arrays for the save files, through zlib.
#include <cstdint>
#include <span>

#include "engine/core/Outcome.h"

namespace qs {

struct GZipUtilPlugin {
    // Uncompressed data larger than this is refused: a save value is a few kilobytes.
    static constexpr size_t MaxUncompressedSize = size_t(16) << 20;

    static Outcome<Bytes> Compress(std::span<const std::uint8_t> data);
    // One gzip member, checked against its CRC and length; trailing bytes are an error.
    static Outcome<Bytes> Uncompress(std::span<const std::uint8_t> data);
};

struct GZipUtil : GZipUtilPlugin {};

}  // namespace qs
