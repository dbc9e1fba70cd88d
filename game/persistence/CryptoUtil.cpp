#include "game/persistence/CryptoUtil.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

namespace qs::CryptoUtil {
namespace {

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct DigestContextFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// `text` padded with spaces or cut to `width` characters; false when a character in that width is not
// ASCII.
bool FixedWidth(std::string_view text, size_t width, std::string& out) {
    out.assign(text.substr(0, width));
    for (unsigned char c : out)
        if (c >= 0x80) return false;
    out.resize(width, ' ');
    return true;
}

Outcome<Bytes> Run(std::span<const std::uint8_t> data, std::string_view keyText, const std::optional<std::string>& ivText,
                   bool encrypt) {
    std::string key, iv;
    if (!FixedWidth(keyText, 32, key)) return Outcome<Bytes>::Fail("the encryption key is not ASCII");
    if (!FixedWidth(ivText ? std::string_view(*ivText) : std::string_view(key), 16, iv))
        return Outcome<Bytes>::Fail("the initialization vector is not ASCII");

    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return Outcome<Bytes>::Fail("no cipher context");
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k, v, encrypt ? 1 : 0) != 1)
        return Outcome<Bytes>::Fail("cipher set-up failed");
    if (data.size() > size_t(INT32_MAX) - 32) return Outcome<Bytes>::Fail("data too large to encipher");
    Bytes out(data.size() + 32);
    int n = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n, data.data(), int(data.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1)
        return Outcome<Bytes>::Fail(encrypt ? "encryption failed" : "decryption failed (wrong key or damaged data)");
    out.resize(size_t(n + tail));
    return Outcome<Bytes>::Ok(std::move(out));
}

}  // namespace

std::string Hash(std::string_view srcStr, HashAlgorithm algorithm) {
    const EVP_MD* md = algorithm == HashAlgorithm::MD5    ? EVP_md5()
                       : algorithm == HashAlgorithm::SHA1 ? EVP_sha1()
                                                          : EVP_sha256();
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), srcStr.data(), srcStr.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1)
        return {};
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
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
