#pragma once
// A fresh files directory for one benchmark run (under QS_BENCH_DATA_DIR, else the temporary directory), with a
// fresh save store over it; removed afterwards.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Paths.h"
#include "game/persistence/DataSerializer.h"

namespace qs::bench {

class ScratchDir {
public:
    ScratchDir() {
        const char* base = std::getenv("QS_BENCH_DATA_DIR");
        std::string pattern =
            (base ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) / "qs-bench-XXXXXX";
        path_ = mkdtemp(pattern.data());
        Paths::SetPersistentDataPath(path_);
        DataSerializer::ResetInstance();
    }
    ~ScratchDir() {
        DataSerializer::ResetInstance();
        std::filesystem::remove_all(path_);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

private:
    std::string path_;
};

}  // namespace qs::bench
