/*
 * Checks that the data directory is stored with dots and trailing slash removed, and that an empty
 * path selects the working directory.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Paths.h"

using namespace qs;

TEST(Paths, TheFilesDirectoryIsKeptInCanonicalForm) {
    // Resolved first, since a temp directory behind a symlink would not match the canonical
    // result.
    const auto tmp = std::filesystem::weakly_canonical(std::filesystem::temp_directory_path()).string();
    Paths::SetPersistentDataPath(tmp + "/qs-paths-test/./a/../b/");
    EXPECT_EQ(Paths::PersistentDataPath(), tmp + "/qs-paths-test/b");
    Paths::SetPersistentDataPath("");
    EXPECT_EQ(Paths::PersistentDataPath(), std::filesystem::current_path().string());
}
