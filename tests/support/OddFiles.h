#pragma once
// What can stand where a reader expects a file from outside: a pipe (blocks a plain read for ever), a device
// that never ends, a folder, a file larger than the reader's bound. Each reader is tested against all of them.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ScratchDir.h"  // where the tests put them

namespace qs::test {

struct OddFile {
    const char* name;
    const char* error;  // part of the reader's reason
};

inline constexpr OddFile OddFiles[] = {
    {"a pipe", "is not a regular file"},
    {"an endless device", "is not a regular file"},
    {"a folder", "is not a regular file"},
    {"a file over the bound", "is too large to read"},
};

// Puts odd file `kind` at path; a file over the bound is sparse, so it costs nothing on disk.
inline bool MakeOddFile(const OddFile& kind, const std::string& path, std::size_t bound) {
    namespace fs = std::filesystem;
    const std::string name = kind.name;
    std::error_code ec;
    if (name == "a pipe") return ::mkfifo(path.c_str(), 0600) == 0;
    if (name == "an endless device") return fs::create_symlink("/dev/zero", path, ec), !ec;
    if (name == "a folder") return fs::create_directory(path, ec);
    std::ofstream(path) << "{}";
    fs::resize_file(path, bound + 1, ec);
    return !ec;
}

}  // namespace qs::test
