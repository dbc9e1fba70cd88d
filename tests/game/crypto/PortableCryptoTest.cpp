// The portable digests and cipher against the published examples (RFC 1321, FIPS 180, FIPS 197,
// SP 800-38A) and, where OpenSSL is at hand, against its libcrypto on random data of many lengths.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "game/crypto/PortableCrypto.h"

#ifdef QS_OPENSSL_REFERENCE
#include <openssl/evp.h>
#endif

using namespace qs;
using namespace qs::PortableCrypto;

namespace {

using ByteVector = std::vector<std::uint8_t>;

// Takes the characters only, without a terminating zero, so the digests see exactly the length of
// the message.
ByteVector Text(std::string_view s) { return ByteVector(s.begin(), s.end()); }

// Two lowercase digits a byte, high half first, as the expected strings are written. It takes
// vectors and arrays alike, and comparing text makes a failed check readable.
template <class Container>
std::string Hex(const Container& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

// Reads two digits at a time. An odd last digit is dropped, and a pair that does not begin with a
// hex digit makes stoi throw.
ByteVector FromHex(std::string_view hex) {
    ByteVector out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(std::uint8_t(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// A string of the wrong length fails the test through the EXPECT, but the function still returns:
// the copy takes the smaller of the two sizes and the rest of the array stays zero.
template <size_t N>
std::array<std::uint8_t, N> ArrayFromHex(std::string_view hex) {
    const ByteVector bytes = FromHex(hex);
    std::array<std::uint8_t, N> out{};
    EXPECT_EQ(bytes.size(), N);
    std::copy_n(bytes.begin(), std::min(N, bytes.size()), out.begin());
    return out;
}

// Takes the low 8 bits of each draw and moves the caller's generator on by n draws, so with a
// fixed seed the data depend on the order of the calls.
ByteVector RandomBytes(std::mt19937& rng, size_t n) {
    ByteVector out(n);
    for (auto& b : out) b = std::uint8_t(rng());
    return out;
}

// Named after their length in bits: 56 characters are 448 bits and 112 are 896.
const std::string Alphabet448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
const std::string Alphabet896 =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu";

}  // namespace

// The lengths matter as much as the text. A digest block has 64 bytes, and the padding needs at
// least 9, one marker byte and an 8-byte length. So 55 bytes still fit in one block, while 56 and
// 62 need a second. The million is exactly 15625 blocks, which leaves the padding a block of its
// own.
TEST(PortableCrypto, DigestsMatchThePublishedExamples) {
    struct Case {
        std::string message;
        const char* md5;
        const char* sha1;
        const char* sha256;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"a", "0cc175b9c0f1b6a831c399e269772661", "86f7e437faa5a7fce15d1ddcb9eaeaea377667b8",
         "ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", "c12252ceda8be8994d5fa0290a47231c1d16aae3",
         "f7846f55cf23e14eebeab5b4e1550cad5b509e3348fbc4efa3a1413d393cb650"},
        // 56 bytes: the length no longer fits in the last block, so the padding takes a block of its own.
        {Alphabet448, "8215ef0796a20bcaaae116d3876c664a", "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f",
         "761c457bf73b14d27e9e9265c46f4b4dda11f940",
         "db4bfcbd4da0cd85a60c3c37d3fbd8805c77f15fc6b1fdfe614ee0a7c8fdb4c0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a", "50abf5706a150990a08b2c5ea40fa0e585554732",
         "f371bc4a311f2b009eef952dd83ca80e2b60026c8e935592d0f9c308453c813e"},
        {Alphabet896, "03dd8807a93175fb062dfb55dc7d359c", "a49b2446a02c645bf419f995b67091253a04a259",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21", "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        // Shows only the first 40 characters, as the longest message has a million; the size tells
        // the cases apart.
        SCOPED_TRACE(c.message.substr(0, 40) + " (" + std::to_string(c.message.size()) + " bytes)");
        const ByteVector m = Text(c.message);
        EXPECT_EQ(Hex(Md5(m)), c.md5);
        EXPECT_EQ(Hex(Sha1(m)), c.sha1);
        EXPECT_EQ(Hex(Sha256(m)), c.sha256);
    }
}

// Encryption is held against the published block first. Decryption then starts from that same
// block, so it is measured against a known value too and not only against its own counterpart.
TEST(PortableCrypto, AesBlockMatchesTheStandardsExample) {
    const Aes256 aes(ArrayFromHex<32>("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"));
    const AesBlock plain = ArrayFromHex<16>("00112233445566778899aabbccddeeff");
    const AesBlock cipher = aes.EncryptBlock(plain);
    EXPECT_EQ(Hex(cipher), "8ea2b7ca516745bfeafc49904b496089");
    EXPECT_EQ(Hex(aes.DecryptBlock(cipher)), Hex(plain));
}

TEST(PortableCrypto, CbcMatchesTheModesExample) {
    const AesKey256 key = ArrayFromHex<32>("603e01f07fb708a8cd9928c3910cfcdb4f14896a908d0f7920f142acd9071d5f");
    const AesBlock iv = ArrayFromHex<16>("000102030405060708090a0b0c0d0e0f");
    const ByteVector plain = FromHex(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const std::string expected =
        "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
        "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b";
    // The example has no padding; ours adds a whole block of it after the four.
    const ByteVector sealed = Aes256CbcEncrypt(plain, key, iv);
    ASSERT_EQ(sealed.size(), plain.size() + 16);
    EXPECT_EQ(Hex(ByteVector(sealed.begin(), sealed.begin() + 64)), expected);
    // The padding block is the last cipher block chained into sixteen 0x10 bytes.
    AesBlock lastIn{};
    // CBC mixes each plain block with the cipher block before it. Here that is bytes 48 to 63 and
    // a plain block of sixteen 0x10, so encrypting the mix as a single block must give the last 16
    // bytes.
    for (size_t i = 0; i < 16; ++i) lastIn[i] = std::uint8_t(0x10 ^ sealed[48 + i]);
    EXPECT_EQ(Hex(ByteVector(sealed.begin() + 64, sealed.end())), Hex(Aes256(key).EncryptBlock(lastIn)));

    auto opened = Aes256CbcDecrypt(sealed, key, iv);
    ASSERT_TRUE(opened);
    EXPECT_EQ(Hex(*opened), Hex(plain));
}

TEST(PortableCrypto, DecryptRefusesWhatIsNotWholeBlocksOrWellPadded) {
    const AesKey256 key = ArrayFromHex<32>("603e01f07fb708a8cd9928c3910cfcdb4f14896a908d0f7920f142acd9071d5f");
    const AesBlock iv{};
    // Sealing a plain text whose length is whole blocks and dropping the padding block leaves cipher text
    // whose last plain byte is chosen: the padding it claims is the test's.
    auto endingIn = [&](const ByteVector& tail) {
        // Two blocks of filler whose end is overwritten by the tail. With {0x05, 0x02} the last
        // byte claims two bytes of padding, but the one before it is not a 2, so it must be
        // refused.
        ByteVector plain(32, 0x41);
        std::copy(tail.begin(), tail.end(), plain.end() - std::ptrdiff_t(tail.size()));
        ByteVector sealed = Aes256CbcEncrypt(plain, key, iv);
        // Encrypting 32 bytes gave 48; cutting back to 32 drops the real padding, so the tail now
        // stands where padding is expected.
        sealed.resize(32);
        return sealed;
    };
    // Takes its bytes by value and returns the changed copy.
    auto with = [](ByteVector bytes, size_t at, std::uint8_t b) {
        bytes[at] = b;
        return bytes;
    };
    // 17 bytes of text and 15 of padding make 32, so the cuts to 15 and 17 bytes below fall on
    // either side of the first block's end.
    const ByteVector sealed = Aes256CbcEncrypt(Text("seventeen bytes!!"), key, iv);
    AesKey256 otherKey = key;
    // One flipped bit is enough to garble the text. In CBC a wrong key shows only where the
    // garbled end breaks the padding; key, iv and text are fixed here, so the outcome is the same
    // on each run.
    otherKey[31] ^= 1;
    struct Case {
        const char* name;
        ByteVector data;
        AesKey256 key;
    };
    // The first four cases have a length that is zero or not a multiple of 16. Paddings 0 and 17
    // lie just outside the valid 1 to 16. In the padding of 16 only its first byte is wrong, so
    // the check has to look at the whole width and not just at the end.
    const Case cases[] = {
        {"empty", {}, key},
        {"15 bytes", ByteVector(sealed.begin(), sealed.begin() + 15), key},
        {"17 bytes", ByteVector(sealed.begin(), sealed.begin() + 17), key},
        {"33 bytes", ByteVector(33, 0), key},
        {"padding 0", endingIn({0x00}), key},
        {"padding 17", endingIn({0x11}), key},
        {"padding 2 over a different byte", endingIn({0x05, 0x02}), key},
        {"padding 16 over a different byte", endingIn(with(ByteVector(16, 0x10), 0, 0x0f)), key},
        {"wrong key", sealed, otherKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Aes256CbcDecrypt(c.data, c.key, iv).has_value());
    }
    // Well-formed padding of each width is taken off.
    EXPECT_EQ(Aes256CbcDecrypt(endingIn({0x01}), key, iv).value_or(ByteVector{}).size(), 31u);
    // Fifteen bytes taken off 32 leave 17. A refusal would become an empty vector and show as size
    // 0, so the test fails without reading a missing value.
    EXPECT_EQ(Aes256CbcDecrypt(endingIn(ByteVector(15, 0x0f)), key, iv).value_or(ByteVector{}).size(), 17u);
}

#ifdef QS_OPENSSL_REFERENCE

namespace {

// The buffer is made for the largest digest and then cut to the length reported: 16 bytes for MD5,
// 20 for SHA-1, 32 for SHA-256.
ByteVector OpenSslDigest(const EVP_MD* md, const ByteVector& data) {
    ByteVector out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    EXPECT_EQ(EVP_Digest(data.data(), data.size(), out.data(), &length, md, nullptr), 1);
    out.resize(length);
    return out;
}

ByteVector OpenSslEncrypt(const ByteVector& data, const AesKey256& key, const AesBlock& iv) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // Padding adds at most one whole block, so 16 more bytes than the input are enough.
    ByteVector out(data.size() + 16);
    int n = 0, tail = 0;
    // The calls run in order and stop at the first failure. Update writes the whole blocks and
    // Final the padded rest right behind them: 17 bytes give 16 and then 16 more.
    const bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) == 1 &&
                    EVP_EncryptUpdate(ctx, out.data(), &n, data.data(), int(data.size())) == 1 &&
                    EVP_EncryptFinal_ex(ctx, out.data() + n, &tail) == 1;
    // Freed before the result is checked, so the context is released on failure as well.
    EVP_CIPHER_CTX_free(ctx);
    EXPECT_TRUE(ok);
    out.resize(size_t(n + tail));
    return out;
}

// Every length around the block sizes (16 for the cipher, 64 for the digests and their 56-byte padding
// edge), then a spread up to ~300.
std::vector<size_t> Lengths() {
    std::vector<size_t> lengths;
    // Up to 130 passes the second digest block's end at 128 and takes in each remainder of the
    // cipher's 16.
    for (size_t n = 0; n <= 130; ++n) lengths.push_back(n);
    // Mostly one below, on and one above further block ends: 144 is nine cipher blocks, 192 and
    // 256 are three and four digest blocks.
    for (size_t n : {143, 144, 145, 191, 192, 193, 255, 256, 257, 299, 300}) lengths.push_back(n);
    return lengths;
}

}  // namespace

TEST(PortableCrypto, DigestsAgreeWithOpenSsl) {
    // A fixed seed, so a length that fails does so again with the same bytes.
    std::mt19937 rng(20240611);
    for (size_t n : Lengths()) {
        SCOPED_TRACE(n);
        const ByteVector data = RandomBytes(rng, n);
        EXPECT_EQ(Hex(Md5(data)), Hex(OpenSslDigest(EVP_md5(), data)));
        EXPECT_EQ(Hex(Sha1(data)), Hex(OpenSslDigest(EVP_sha1(), data)));
        EXPECT_EQ(Hex(Sha256(data)), Hex(OpenSslDigest(EVP_sha256(), data)));
    }
}

TEST(PortableCrypto, CbcAgreesWithOpenSsl) {
    std::mt19937 rng(7);
    for (size_t n : Lengths()) {
        SCOPED_TRACE(n);
        const ByteVector data = RandomBytes(rng, n);
        AesKey256 key{};
        AesBlock iv{};
        for (auto& b : key) b = std::uint8_t(rng());
        for (auto& b : iv) b = std::uint8_t(rng());
        const ByteVector ours = Aes256CbcEncrypt(data, key, iv);
        // There is always padding, even after whole blocks: 0 and 15 bytes give 16, and 16 bytes
        // give 32.
        EXPECT_EQ(ours.size(), (n / 16 + 1) * 16);
        EXPECT_EQ(Hex(ours), Hex(OpenSslEncrypt(data, key, iv)));
        auto back = Aes256CbcDecrypt(ours, key, iv);
        // Asserted because the next line reads the value.
        ASSERT_TRUE(back);
        EXPECT_EQ(Hex(*back), Hex(data));
    }
}

#endif
