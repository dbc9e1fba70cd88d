/*
 * Checks that bounded reads through DurableFile return the whole of a small regular file and
 * refuse what stands in its place otherwise. The refusals are driven by the shared OddFiles table,
 * and the missing flag separates a refused path from an absent one.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/DurableFile.h"
#include "tests/support/OddFiles.h"

using namespace qs;
using namespace qs::test;

// Whatever stands in the file's place, the read ends at once with a reason; nothing blocks or fills memory.
TEST(DurableFileRead, OnlyRegularFilesWithinTheBoundAreRead) {
    ScratchDir dir;
    std::ofstream(dir / "small") << "12345";
    auto text = DurableFile::ReadText(dir / "small", 1000);
    ASSERT_TRUE(text) << text.error;
    EXPECT_EQ(*text.value, "12345");
    EXPECT_EQ(DurableFile::ReadAll(dir / "small", nullptr, 1000).value->size(), 5u);

    for (const OddFile& odd : OddFiles) {
        SCOPED_TRACE(odd.name);
        const std::string path = dir / odd.name;
        ASSERT_TRUE(MakeOddFile(odd, path, 1000));
        // Starts true, so the check after the read proves that a refusal clears the flag for a
        // path that exists.
        bool missing = true;
        auto read = DurableFile::ReadText(path, 1000, &missing);
        ASSERT_FALSE(read);
        EXPECT_FALSE(missing);
        EXPECT_FALSE(DurableFile::ReadAll(path, nullptr, 1000));
        EXPECT_NE(read.error.find(odd.error), std::string::npos) << read.error;
        EXPECT_NE(read.error.find(path), std::string::npos) << read.error;
    }

    bool missing = false;
    EXPECT_FALSE(DurableFile::ReadText(dir / "absent", 1000, &missing));
    EXPECT_TRUE(missing);
}

// The bound is inclusive: 1000 bytes pass a limit of 1000 and fail a limit of 999.
TEST(DurableFileRead, AFileAtTheBoundIsReadWhole) {
    ScratchDir dir;
    std::ofstream(dir / "exact") << std::string(1000, 'y');
    auto text = DurableFile::ReadText(dir / "exact", 1000);
    ASSERT_TRUE(text) << text.error;
    EXPECT_EQ(text.value->size(), 1000u);
    EXPECT_FALSE(DurableFile::ReadText(dir / "exact", 999));
}
