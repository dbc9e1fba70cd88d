#pragma once
// A fresh directory of the test's own under the system's temporary folder, removed with everything in it: the one
// way the tests make a scratch directory (for files, save data, content, logs).
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace qs::test {

class ScratchDir {
public:
    ScratchDir() {
        std::string base = (std::filesystem::temp_directory_path() / "qs-scratch-XXXXXX").string();
        if (const char* made = mkdtemp(base.data())) path_ = made;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // Writes text to the file at name (a path inside the directory; its folders are made) and returns its path.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = std::filesystem::path(path_) / name;
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }

private:
    std::string path_;
};

}  // namespace qs::test
