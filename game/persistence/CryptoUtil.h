#pragma once
// Hashes and the cipher of the save files. Key and IV texts are configuration and never appear in a
// message.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Outcome.h"

namespace qs {

enum class HashAlgorithm { MD5 = 0, SHA1 = 1, SHA256 = 2 };

namespace CryptoUtil {

// Digest of the UTF-8 bytes of `srcStr` as lowercase hexadecimal, two digits per byte.
std::string Hash(std::string_view srcStr, HashAlgorithm algorithm);

// AES in CBC mode with PKCS#7 padding. The key is the key text padded with spaces (or cut) to 32
// characters, a 256-bit key; the IV is the IV text, or without one that padded key text, padded or cut
// to 16 characters. Only the characters that end up in the key and IV must be ASCII: any other character
// would make them longer than the cipher takes.
Outcome<Bytes> Encrypt(std::span<const std::uint8_t> data, std::string_view key, const std::optional<std::string>& iv);
Outcome<Bytes> Decrypt(std::span<const std::uint8_t> data, std::string_view key, const std::optional<std::string>& iv);

}  // namespace CryptoUtil
}  // namespace qs
