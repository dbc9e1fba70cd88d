#pragma once
// The bytes of one save file: a flags byte, then the serialized value, compressed if the Compress flag is
// set and then enciphered if the Crypt flag is set.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/core/Outcome.h"
#include "game/persistence/SaveValue.h"

namespace qs {

struct SaveFileFlags {
    static constexpr std::uint8_t Crypt = 1;     // the payload is enciphered
    static constexpr std::uint8_t Compress = 2;  // the value was compressed before any encryption
};

struct SaveFileSettings {
    bool enableCompression = false;
    std::optional<std::string> cryptKey;  // none: no encryption
    std::optional<std::string> cryptIv;   // none: the key text serves
};

namespace SaveFileCodec {

Outcome<Bytes> Encode(const SaveValue& value, const SaveFileSettings& settings);

// Deciphers only when the file says so and a key is set; uncompresses whenever the file says so.
Outcome<SaveValue> Decode(std::span<const std::uint8_t> file, const SaveFileSettings& settings);

}  // namespace SaveFileCodec
}  // namespace qs
