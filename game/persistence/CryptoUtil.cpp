/*
 * Turns key and IV texts into fixed-width bytes, runs the cipher of the linked backend and writes
 * digests as hex. Encrypt and Decrypt differ only in the flag they hand to Run, so both derive key
 * and IV in the same way and the texts that wrote a file also open it.
 */
#include "game/persistence/CryptoUtil.h"

#include <algorithm>
#include <climits>

#include "game/persistence/CryptoBackend.h"

namespace qs::CryptoUtil {
namespace {

// `text` padded with spaces or cut to the width of `out`; false when a character in that width is not
// ASCII.
template <size_t N>
bool FixedWidth(std::string_view text, std::array<std::uint8_t, N>& out) {
    text = text.substr(0, N);
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return false;
    // The fill comes before the copy, so a short text keeps trailing spaces: "abc" in the 16-byte
    // IV is followed by 13 of them.
    out.fill(' ');
    std::copy(text.begin(), text.end(), out.begin());
    return true;
}

Outcome<Bytes> Run(std::span<const std::uint8_t> data, std::string_view keyText,
                   const std::optional<std::string>& ivText, bool encrypt) {
    CryptoBackend::Key key{};
    CryptoBackend::Iv iv{};
    if (!FixedWidth(keyText, key)) return Outcome<Bytes>::Fail("the encryption key is not ASCII");
    // Serves as the IV text when none is given: FixedWidth then takes the first 16 of these 32
    // bytes, already known to be ASCII.
    const std::string_view paddedKey(reinterpret_cast<const char*>(key.data()), key.size());
    if (!FixedWidth(ivText ? std::string_view(*ivText) : paddedKey, iv))
        return Outcome<Bytes>::Fail("the initialization vector is not ASCII");
    // OpenSSL counts bytes in an int.
    if (data.size() > size_t(INT_MAX) - 32) return Outcome<Bytes>::Fail("data too large to encipher");
    auto out = CryptoBackend::Cipher(data, key, iv, encrypt);
    if (!out)
        return Outcome<Bytes>::Fail(encrypt ? "encryption failed" : "decryption failed (wrong key or damaged data)");
    return Outcome<Bytes>::Ok(std::move(*out));
}

}  // namespace

std::string Hash(std::string_view srcStr, HashAlgorithm algorithm) {
    auto digest = CryptoBackend::Digest(algorithm,
                                        std::span(reinterpret_cast<const std::uint8_t*>(srcStr.data()), srcStr.size()));
    // A failed digest gives an empty string, never a partial one.
    if (!digest) return {};
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(digest->size() * 2);
    for (std::uint8_t b : *digest) {
        // High half first: 0xAF becomes 'a' (10), then 'f' (15).
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 15]);
    }
    return out;
}

Outcome<Bytes> Encrypt(std::span<const std::uint8_t> data, std::string_view key, const std::optional<std::string>& iv) {
    return Run(data, key, iv, true);
}

Outcome<Bytes> Decrypt(std::span<const std::uint8_t> data, std::string_view key, const std::optional<std::string>& iv) {
    return Run(data, key, iv, false);
}

}  // namespace qs::CryptoUtil
