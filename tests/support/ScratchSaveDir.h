#pragma once
// Save data in a fresh scratch files directory, and a later launch over it, for tests of what reads and writes it.
#include <string>

#include "engine/core/Paths.h"
#include "game/persistence/DataSerializer.h"
#include "tests/support/ScratchDir.h"

namespace qs::test {

class ScratchSaveDir {
public:
    ScratchSaveDir() {
        Paths::SetPersistentDataPath(dir_.path());
        DataSerializer::ResetInstance();
    }
    ~ScratchSaveDir() { DataSerializer::ResetInstance(); }
    ScratchSaveDir(const ScratchSaveDir&) = delete;
    ScratchSaveDir& operator=(const ScratchSaveDir&) = delete;

    // The next launch: a fresh store that sees only what reached the files.
    static void Relaunch() { DataSerializer::ResetInstance(); }
    const std::string& path() const { return dir_.path(); }

private:
    ScratchDir dir_;
};

}  // namespace qs::test
