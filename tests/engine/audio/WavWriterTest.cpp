// The WAV file's header counts its data in 32 bits: a recording stops at what the header can count, and the
// header then gives exactly what the file holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/WavWriter.h"

namespace qs {
namespace {

uint32_t At32(const std::vector<unsigned char>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(WavWriter, ARecordingStopsAtTheLimitAndItsHeaderCountsWhatIsThere) {
    const struct {
        const char* name;
        uint64_t limit;
        int frames;
        uint32_t data;
        bool full;
    } cases[] = {
        {"under the limit", 4000, 500, 2000, false},
        {"exactly at it", 2000, 500, 2000, false},
        {"past it", 2000, 900, 2000, true},
        {"a limit inside a frame", 2002, 900, 2000, true},
    };
    const std::string path = ::testing::TempDir() + "qs_wav_" + std::to_string(getpid()) + ".wav";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            WavWriter wav(c.limit);
            std::string error;
            ASSERT_TRUE(wav.Open(path, 48000, error)) << error;
            std::vector<float> samples(size_t(c.frames) * 2, 0.25f);
            for (int done = 0; done < c.frames; done += 100)
                wav.Write(samples.data() + done * 2, std::min(100, c.frames - done));
            EXPECT_EQ(wav.full(), c.full);
            EXPECT_TRUE(wav.Close());
        }
        std::ifstream in(path, std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(bytes.size(), 44u + c.data);
        EXPECT_EQ(At32(bytes, 40), c.data);
        EXPECT_EQ(At32(bytes, 4), 36u + c.data);
    }
    std::filesystem::remove(path);
    // The real limit fits the header's 32 bits with its 36 bytes of header after the size field.
    EXPECT_LE(WavWriter::MaxDataBytes + 36, uint64_t(UINT32_MAX));
    EXPECT_EQ(WavWriter::MaxDataBytes % 4, 0u);
}

}  // namespace
}  // namespace qs
