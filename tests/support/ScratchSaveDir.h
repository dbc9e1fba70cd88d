#pragma once
// Save data in a fresh scratch files directory, and a later launch over it, for tests of what reads and writes it.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Paths.h"
#include "game/persistence/DataSerializer.h"

namespace qs::test {

class ScratchSaveDir {
public:
    ScratchSaveDir() {
        std::string base = (std::filesystem::temp_directory_path() / "qs-services-XXXXXX").string();
        path_ = mkdtemp(base.data());
        Paths::SetPersistentDataPath(path_);
        DataSerializer::ResetInstance();
    }
    ~ScratchSaveDir() {
        DataSerializer::ResetInstance();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchSaveDir(const ScratchSaveDir&) = delete;
    ScratchSaveDir& operator=(const ScratchSaveDir&) = delete;

    // The next launch: a fresh store that sees only what reached the files.
    static void Relaunch() { DataSerializer::ResetInstance(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace qs::test
