// The save files' hashes and cipher. Built on the backend game_persistence uses and, natively, a second time
// on the portable one (test_game_persistence_cryptoutil_portable), so both answer the same cases.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "game/persistence/CryptoUtil.h"

using namespace qs;
using namespace qs::test;

namespace {

Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

constexpr const char* DecryptFailed = "decryption failed (wrong key or damaged data)";

}  // namespace

TEST(CryptoUtil, HashesAreLowercaseHexOfTheUtf8Bytes) {
    struct Case {
        const char* text;
        HashAlgorithm algorithm;
        const char* hex;
    };
    const Case cases[] = {
        {"abc", HashAlgorithm::MD5, "900150983cd24fb0d6963f7d28e17f72"},
        {"abc", HashAlgorithm::SHA1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"level", HashAlgorithm::SHA256, "0081779c287d567d9ca622f4c0cc2ede819b0cc7f286a5f01d8c3c0178191ad6"},
        {"", HashAlgorithm::MD5, "d41d8cd98f00b204e9800998ecf8427e"},
        {"", HashAlgorithm::SHA1, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"", HashAlgorithm::SHA256, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"é", HashAlgorithm::MD5, "66ddcd97cfdeabb2f6fb8a999b4bc76f"},
        {"é", HashAlgorithm::SHA1, "bf15be717ac1b080b4f1c456692825891ff5073d"},
        {"é", HashAlgorithm::SHA256, "4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " #" + std::to_string(int(c.algorithm)));
        EXPECT_EQ(CryptoUtil::Hash(c.text, c.algorithm), c.hex);
    }
}

TEST(CryptoUtil, KeyAndIvRules) {
    // The IV defaults to the padded key text, so a key of 16 or more characters gives the same cipher text
    // as an explicit IV of its first 16 characters; a key is cut at 32 characters.
    const Bytes plain = Text("Ninja");
    auto encrypt = [&](std::string_view key, std::optional<std::string> iv) {
        auto sealed = CryptoUtil::Encrypt(plain, key, iv);
        EXPECT_TRUE(sealed) << sealed.error;
        return sealed.value.value_or(Bytes{});
    };
    const std::string key = "a key that is longer than thirty-two characters";
    EXPECT_TRUE(encrypt(key, std::nullopt) == encrypt(key, key.substr(0, 16)));
    EXPECT_TRUE(encrypt(key, std::nullopt) == encrypt(key.substr(0, 32), std::nullopt));
    EXPECT_TRUE(encrypt(key, std::nullopt) != encrypt(key.substr(0, 31), std::nullopt));
    // A short key is padded with spaces, the IV too.
    EXPECT_TRUE(encrypt("k", std::nullopt) == encrypt("k" + std::string(31, ' '), "k" + std::string(15, ' ')));
    EXPECT_TRUE(encrypt("k", "iv") == encrypt("k", "iv" + std::string(14, ' ')));
    EXPECT_TRUE(encrypt("k", "iv") != encrypt("k", std::nullopt));
    EXPECT_TRUE(encrypt("k", "iv" + std::string(14, ' ') + "cut") == encrypt("k", "iv"));

    // Only the characters that are used must be ASCII.
    EXPECT_TRUE(CryptoUtil::Encrypt(plain, std::string(32, 'k') + "é", std::nullopt));
    EXPECT_TRUE(CryptoUtil::Encrypt(plain, "k", std::string(16, 'v') + "é"));
    struct Refused {
        std::string key;
        std::optional<std::string> iv;
        const char* error;
    };
    const Refused refused[] = {
        {"clé", std::nullopt, "the encryption key is not ASCII"},
        {"k", "vé", "the initialization vector is not ASCII"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.error);
        for (bool encrypting : {true, false}) {
            auto out =
                encrypting ? CryptoUtil::Encrypt(plain, r.key, r.iv) : CryptoUtil::Decrypt(Bytes(16), r.key, r.iv);
            ASSERT_FALSE(out);
            EXPECT_EQ(out.error, r.error);
        }
    }
}

TEST(CryptoUtil, ReadsAndWritesTheRuntimesCipherText) {
    // The save files of the runtime hold, after their flags byte, exactly what its RijndaelManaged wrote.
    struct Case {
        const char* file;
        const char* key;
        std::optional<std::string> iv;
        Bytes plainStart;  // an NRBF stream opens with its header record 0, a gzip stream with 1f 8b
    };
    const Case cases[] = {
        {"file_crypt_coin.bin", "fixture key", std::nullopt, {0x00, 0x01, 0x00, 0x00, 0x00}},
        {"file_crypt_iv_skin_status.bin",
         "0123456789abcdefghijklmnopqrstuvwxyz",
         "iv text",
         {0x00, 0x01, 0x00, 0x00, 0x00}},
        {"file_gzip_crypt_skin.bin", "another fixture key", "0123456789abcdefXYZ", {0x1f, 0x8b}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes file = Fixture(c.file);
        ASSERT_GT(file.size(), 1u);
        const Bytes theirs(file.begin() + 1, file.end());
        auto plain = CryptoUtil::Decrypt(theirs, c.key, c.iv);
        ASSERT_TRUE(plain) << plain.error;
        ASSERT_GE(plain.value->size(), c.plainStart.size());
        EXPECT_TRUE(Bytes(plain.value->begin(), plain.value->begin() + std::ptrdiff_t(c.plainStart.size())) ==
                    c.plainStart);
        auto ours = CryptoUtil::Encrypt(*plain.value, c.key, c.iv);
        ASSERT_TRUE(ours) << ours.error;
        EXPECT_TRUE(*ours.value == theirs);
    }
}

TEST(CryptoUtil, RoundTripsEveryLengthAroundTheBlocks) {
    for (size_t n = 0; n <= 100; ++n) {
        SCOPED_TRACE(n);
        Bytes plain(n);
        for (size_t i = 0; i < n; ++i) plain[i] = std::uint8_t(i * 37 + n);
        auto sealed = CryptoUtil::Encrypt(plain, "round trip", std::nullopt);
        ASSERT_TRUE(sealed) << sealed.error;
        EXPECT_EQ(sealed.value->size(), (n / 16 + 1) * 16);
        auto back = CryptoUtil::Decrypt(*sealed.value, "round trip", std::nullopt);
        ASSERT_TRUE(back) << back.error;
        EXPECT_TRUE(*back.value == plain);
    }
}

TEST(CryptoUtil, DamagedCipherTextFailsWithAMessage) {
    const std::string key = "the key";
    const Bytes sealed = *CryptoUtil::Encrypt(Text("a value of some thirty-odd bytes"), key, std::nullopt).value;
    ASSERT_EQ(sealed.size(), 48u);
    // Without its padding block, the cipher text of 32 zero bytes ends in a plain 0: no valid padding.
    Bytes unpadded = *CryptoUtil::Encrypt(Bytes(32, 0), key, std::nullopt).value;
    unpadded.resize(32);
    struct Case {
        const char* name;
        Bytes data;
        std::string key;
    };
    const Case cases[] = {
        {"empty", {}, key},
        {"15 bytes", Bytes(sealed.begin(), sealed.begin() + 15), key},
        {"a block and a byte", Bytes(sealed.begin(), sealed.begin() + 17), key},
        {"no padding", unpadded, key},
        {"wrong key", sealed, "not the key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto out = CryptoUtil::Decrypt(c.data, c.key, std::nullopt);
        ASSERT_FALSE(out);
        EXPECT_EQ(out.error, DecryptFailed);
    }
}
