/*
 * Computes digests and AES-256-CBC through OpenSSL's EVP interface. Both functions run init,
 * update and final in that order and give nothing unless each step returns 1. A unique_ptr frees
 * the context on every path.
 */
#include <openssl/evp.h>

#include <memory>

#include "game/persistence/CryptoBackend.h"

namespace qs::CryptoBackend {
namespace {

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct DigestContextFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

}  // namespace

std::optional<Bytes> Digest(HashAlgorithm algorithm, std::span<const std::uint8_t> data) {
    const EVP_MD* md = algorithm == HashAlgorithm::MD5    ? EVP_md5()
                       : algorithm == HashAlgorithm::SHA1 ? EVP_sha1()
                                                          : EVP_sha256();
    // Sized for the largest digest, then cut to the length OpenSSL reports: 16 bytes for MD5, 32
    // for SHA-256.
    Bytes digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1)
        return std::nullopt;
    digest.resize(length);
    return digest;
}

std::optional<Bytes> Cipher(std::span<const std::uint8_t> data, const Key& key, const Iv& iv, bool encrypt) {
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes, so 32 spare are enough: 20 bytes encrypt to 32, in a buffer of
    // 52.
    Bytes out(data.size() + 32);
    int n = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n, data.data(), int(data.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1)
        return std::nullopt;
    out.resize(size_t(n + tail));
    return out;
}

}  // namespace qs::CryptoBackend
