#pragma once
// MD5 (RFC 1321), SHA-1 and SHA-256 (FIPS 180-4) and AES-256 (FIPS 197) in CBC mode with PKCS#7
// padding, in plain C++ with no library underneath, for builds that have no libcrypto. Written for
// clarity, not speed, and table-driven: lookups depend on the key and data, so this is no defence
// against an attacker who can time the machine; the save files need no more.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qs::PortableCrypto {

using Md5Digest = std::array<std::uint8_t, 16>;
using Sha1Digest = std::array<std::uint8_t, 20>;
using Sha256Digest = std::array<std::uint8_t, 32>;

Md5Digest Md5(std::span<const std::uint8_t> data);
Sha1Digest Sha1(std::span<const std::uint8_t> data);
Sha256Digest Sha256(std::span<const std::uint8_t> data);

using AesKey256 = std::array<std::uint8_t, 32>;
using AesBlock = std::array<std::uint8_t, 16>;

// One AES-256 key with its round keys expanded once.
class Aes256 {
public:
    explicit Aes256(const AesKey256& key);
    AesBlock EncryptBlock(const AesBlock& in) const;
    AesBlock DecryptBlock(const AesBlock& in) const;

private:
    static constexpr int Rounds = 14;
    std::array<std::uint8_t, 16 * (Rounds + 1)> roundKeys_{};
};

// CBC with PKCS#7 padding: the output is 1 to 16 bytes longer than the input.
std::vector<std::uint8_t> Aes256CbcEncrypt(std::span<const std::uint8_t> data, const AesKey256& key,
                                           const AesBlock& iv);
// Nothing when the input is not a positive whole number of blocks or its padding is not PKCS#7 (a wrong
// key nearly always shows as bad padding).
std::optional<std::vector<std::uint8_t>> Aes256CbcDecrypt(std::span<const std::uint8_t> data, const AesKey256& key,
                                                          const AesBlock& iv);

}  // namespace qs::PortableCrypto
