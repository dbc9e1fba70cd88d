#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/DurableFile.h"

using namespace qs;
namespace fs = std::filesystem;

namespace {

class DurableFileRead : public ::testing::Test {
protected:
    void SetUp() override {
        std::string base = (fs::temp_directory_path() / "qs-durable-XXXXXX").string();
        dir = mkdtemp(base.data());
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const char* name) const { return dir + "/" + name; }
    std::string dir;
};

}  // namespace

// Whatever stands in the file's place, the read ends at once with a reason; nothing blocks or fills memory.
TEST_F(DurableFileRead, OnlyRegularFilesWithinTheLimitAreRead) {
    std::ofstream(Path("small")) << "12345";
    std::ofstream(Path("large")) << std::string(2000, 'x');
    fs::resize_file(Path("large"), 1 << 30);  // sparse: a gigabyte that costs nothing on disk
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", Path("zero"));
    fs::create_directory(Path("folder"));
    struct Case {
        const char* name;
        const char* error;  // empty: read
    };
    const Case cases[] = {
        {"small", ""},
        {"large", "is too large to read (more than 1000 bytes)"},
        {"fifo", "is not a regular file"},
        {"zero", "is not a regular file"},
        {"folder", "is not a regular file"},
        {"absent", "cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool missing = true;
        auto text = DurableFile::ReadText(Path(c.name), 1000, &missing);
        auto bytes = DurableFile::ReadAll(Path(c.name), nullptr, 1000);
        EXPECT_EQ(missing, std::string(c.name) == "absent");
        if (!*c.error) {
            ASSERT_TRUE(text) << text.error;
            EXPECT_EQ(*text.value, "12345");
            EXPECT_EQ(bytes.value->size(), 5u);
            continue;
        }
        EXPECT_FALSE(text);
        EXPECT_FALSE(bytes);
        EXPECT_NE(text.error.find(c.error), std::string::npos) << text.error;
        EXPECT_NE(text.error.find(Path(c.name)), std::string::npos) << text.error;
    }
}

TEST_F(DurableFileRead, AFileAtTheLimitIsReadWhole) {
    std::ofstream(Path("exact")) << std::string(1000, 'y');
    auto text = DurableFile::ReadText(Path("exact"), 1000);
    ASSERT_TRUE(text) << text.error;
    EXPECT_EQ(text.value->size(), 1000u);
    EXPECT_FALSE(DurableFile::ReadText(Path("exact"), 999));
}
