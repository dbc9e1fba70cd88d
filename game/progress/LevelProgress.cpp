/*
 * Reads the saved level and writes it inside a ProgressSave, without checking the level's range.
 */
#include "game/progress/LevelProgress.h"

#include "game/persistence/SaveData.h"
#include "game/progress/ProgressSave.h"

namespace qs {

int32_t LevelProgress::Current() { return SaveData::Level(); }

void LevelProgress::MoveTo(int32_t level) {
    ProgressSave save;
    SaveData::SetLevel(level);
}

}  // namespace qs
