/*
 * Forwards hashing and AES-256-CBC to PortableCrypto and adds no checks of its own, since key and
 * IV arrive here at their full width.
 */
#include "game/persistence/CryptoBackend.h"
#include "game/crypto/PortableCrypto.h"

namespace qs::CryptoBackend {

std::optional<Bytes> Digest(HashAlgorithm algorithm, std::span<const std::uint8_t> data) {
    auto bytes = [](const auto& digest) { return Bytes(digest.begin(), digest.end()); };
    switch (algorithm) {
        case HashAlgorithm::MD5: return bytes(PortableCrypto::Md5(data));
        case HashAlgorithm::SHA1: return bytes(PortableCrypto::Sha1(data));
        // SHA-256 leaves the switch, so the function ends in a return for each value.
        case HashAlgorithm::SHA256: break;
    }
    return bytes(PortableCrypto::Sha256(data));
}

std::optional<Bytes> Cipher(std::span<const std::uint8_t> data, const Key& key, const Iv& iv, bool encrypt) {
    if (encrypt) return PortableCrypto::Aes256CbcEncrypt(data, key, iv);
    return PortableCrypto::Aes256CbcDecrypt(data, key, iv);
}

}  // namespace qs::CryptoBackend
