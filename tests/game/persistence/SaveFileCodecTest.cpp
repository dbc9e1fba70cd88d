// Whole save files: the flags byte, gzip and the cipher, against files made with the runtime's GZipStream
// and RijndaelManaged (tools/nrbf-fixtures). The cipher and hashes on their own are in CryptoUtilTest.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "game/persistence/GZipUtil.h"
#include "game/persistence/Nrbf.h"
#include "game/persistence/SaveFileCodec.h"

using namespace qs;
using namespace qs::test;

namespace {

// Each row ties a fixture file to the settings it was written with and the value it must decode
// to. Decoding is checked for every row, and byte equality only where the encoder's output can be
// predicted.
struct GoldenFile {
    const char* file;
    SaveFileSettings settings;
    SaveValue value;
    bool reproducible;  // no gzip inside: our encoder gives the same bytes
};

// The settings braces hold, in order, the gzip switch, the key and the text for the IV. A key
// without IV text is a case of its own, as are gzip alone and gzip under encryption.
std::vector<GoldenFile> GoldenFiles() {
    return {
        {"file_plain_level", {}, std::int32_t(1), true},
        {"file_crypt_coin", {false, "fixture key", std::nullopt}, std::int32_t(1234), true},
        {"file_crypt_iv_skin_status",
         {false, "0123456789abcdefghijklmnopqrstuvwxyz", "iv text"},
         SkinStatusData{{"Default", "Ninja"}, {"Robot"}},
         true},
        {"file_gzip_room_status",
         {true, std::nullopt, std::nullopt},
         RoomStatusData{{"Room_08_01", "Room_10_01", "Room_07_03"}, {"Room_08_01"}},
         false},
        {"file_gzip_crypt_skin", {true, "another fixture key", "0123456789abcdefXYZ"}, std::string("Astronaut"), false},
    };
}

}  // namespace

TEST(SaveFileCodec, ReadsAndWritesTheRuntimesFiles) {
    for (const GoldenFile& g : GoldenFiles()) {
        SCOPED_TRACE(g.file);
        Bytes theirs = Fixture(std::string(g.file) + ".bin");
        // ReadBytes returns an empty vector for a file it cannot open, so a missing fixture stops
        // here instead of showing up as a decode error.
        ASSERT_FALSE(theirs.empty());
        auto read = SaveFileCodec::Decode(theirs, g.settings);
        ASSERT_TRUE(read) << read.error;
        EXPECT_TRUE(SameValue(*read.value, g.value));

        auto ours = SaveFileCodec::Encode(g.value, g.settings);
        ASSERT_TRUE(ours) << ours.error;
        // The flags byte must match even for gzip rows, since two deflate encoders may pack the
        // same data differently but the header depends only on the settings.
        EXPECT_EQ((*ours.value)[0], theirs[0]) << "flags";
        if (g.reproducible) {
            EXPECT_TRUE(*ours.value == theirs);
        }
        // For gzip rows this round trip is what checks the body our encoder wrote, as its bytes
        // are not compared.
        auto back = SaveFileCodec::Decode(*ours.value, g.settings);
        ASSERT_TRUE(back) << back.error;
        EXPECT_TRUE(SameValue(*back.value, g.value));
    }
}

TEST(SaveFileCodec, TheGamesFilesArePlain) {
    auto file = SaveFileCodec::Encode(std::int32_t(3), SaveFileSettings{});
    ASSERT_TRUE(file);
    ASSERT_FALSE(file.value->empty());
    EXPECT_EQ((*file.value)[0], 0);
    // With default settings the file is one zero flags byte followed by the bare serialized
    // stream, with no padding or trailer.
    EXPECT_TRUE(Bytes(file.value->begin() + 1, file.value->end()) == Nrbf::Serialize(std::int32_t(3)));
}

TEST(SaveFileCodec, CompressedFilesAreGzipAndReadWhateverTheSetting) {
    SaveFileSettings on{true, std::nullopt, std::nullopt};
    SaveValue value = SkinStatusData{{"Default", "Astronaut", "Ninja"}, {"Robot"}};
    auto file = SaveFileCodec::Encode(value, on);
    ASSERT_TRUE(file);
    const Bytes& b = *file.value;
    ASSERT_GT(b.size(), 3u);
    // The flags byte stays outside the compressed data, so the gzip magic starts at index 1.
    EXPECT_EQ(b[0], SaveFileFlags::Compress);
    EXPECT_EQ(b[1], 0x1f);  // gzip magic
    EXPECT_EQ(b[2], 0x8b);
    // Default settings have gzip off, yet the read succeeds: decompression follows the file's
    // flags byte, not the caller's setting.
    auto read = SaveFileCodec::Decode(b, SaveFileSettings{});
    ASSERT_TRUE(read) << read.error;
    EXPECT_TRUE(*read.value == value);
}

TEST(SaveFileCodec, UnreadableFilesSayWhy) {
    auto encrypted = SaveFileCodec::Encode(std::int32_t(7), SaveFileSettings{false, "secret", std::nullopt});
    ASSERT_TRUE(encrypted);
    Bytes gzipTail = *SaveFileCodec::Encode(std::int32_t(7), SaveFileSettings{true, std::nullopt, std::nullopt}).value;
    // The copy is taken before the extra byte is added below. Dropping 5 bytes cuts into the
    // 8-byte gzip trailer and leaves 3 of it; after the push_back the same cut would remove one
    // byte less of the real data.
    Bytes gzipCut(gzipTail.begin(), gzipTail.end() - 5);
    gzipTail.push_back(0);
    // One byte over the limit: 16777216 + 1 zeros, which pack into a small file. Compress yields
    // bare gzip data, so the flags byte is put in front by hand.
    Bytes bomb = *GZipUtil::Compress(Bytes(GZipUtil::MaxUncompressedSize + 1, 0)).value;
    bomb.insert(bomb.begin(), SaveFileFlags::Compress);
    // A well-formed 10-byte gzip header, then 0xff: its low three bits announce a final block of
    // the reserved type 3, so inflating fails at the first block.
    Bytes badGzip = {SaveFileFlags::Compress, 0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3, 0xff, 0xff, 0xff, 0xff};

    struct Case {
        const char* name;
        Bytes file;
        SaveFileSettings settings;
        const char* error;
    };
    const Case cases[] = {
        {"empty", {}, {}, "the file is empty"},
        {"unknown flag", {4, 0}, {}, "unknown flags in the file header"},
        {"encrypted, no key", *encrypted.value, {}, "(the file is encrypted and no key is set)"},
        {"wrong key", *encrypted.value, {false, "not the secret", std::nullopt}, "decryption failed"},
        {"gzip with trailing bytes", gzipTail, {}, "1 bytes after the gzip data"},
        {"gzip cut short", gzipCut, {}, "gzip data is truncated"},
        {"gzip damaged", badGzip, {}, "gzip data is damaged"},
        {"gzip bomb", bomb, {}, "gzip data expands beyond 16777216 bytes"},
        {"foreign bytes", {0, 0x89, 'P', 'N', 'G'}, {}, "not a binary formatter stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = SaveFileCodec::Decode(c.file, c.settings);
        ASSERT_FALSE(read);
        EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
        // Both the right key and the wrong one contain "secret", so this one search covers either
        // key leaking into a message.
        EXPECT_EQ(read.error.find("secret"), std::string::npos) << "a key in a message";
    }
}
