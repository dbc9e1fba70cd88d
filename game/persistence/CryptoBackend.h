#pragma once
// The primitives under CryptoUtil, from OpenSSL's libcrypto (CryptoBackendOpenSsl.cpp) or, where there is
// none, from PortableCrypto (CryptoBackendPortable.cpp); the build links one of the two (QS_PORTABLE_CRYPTO).
// Key and IV rules, hex and messages stay in CryptoUtil.cpp.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/core/Outcome.h"
#include "game/persistence/CryptoUtil.h"

namespace qs::CryptoBackend {

using Key = std::array<std::uint8_t, 32>;
using Iv = std::array<std::uint8_t, 16>;

// The digest bytes; nothing when the library fails.
std::optional<Bytes> Digest(HashAlgorithm algorithm, std::span<const std::uint8_t> data);

// AES-256-CBC with PKCS#7 padding. Nothing when it fails: for decryption, data that is not whole blocks
// or whose padding is wrong (mostly a wrong key).
std::optional<Bytes> Cipher(std::span<const std::uint8_t> data, const Key& key, const Iv& iv, bool encrypt);

}  // namespace qs::CryptoBackend
