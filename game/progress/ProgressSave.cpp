/*
 * Counts nested saves in one shared state, so that only the outermost one decides whether to
 * apply.
 */
#include "game/progress/ProgressSave.h"

namespace qs {

namespace {
struct OpenState {
    int depth = 0;
    uint64_t writesAtStart = 0;
    bool always = false;
};
OpenState& State() {
    static OpenState open;
    return open;
}
}  // namespace

ProgressSave::ProgressSave(When when) {
    OpenState& o = State();
    if (o.depth++ == 0) {
        o.writesAtStart = SaveData::WriteCount();
        o.always = false;
    }
    // An inner Always marks the whole operation, and the apply still waits for the outermost end.
    if (when == When::Always) o.always = true;
}

ProgressSave::~ProgressSave() {
    OpenState& o = State();
    if (--o.depth > 0) return;
    // Comparing write counts skips the apply when nothing was written since the outermost save
    // opened.
    if (o.always || SaveData::WriteCount() != o.writesAtStart) SaveData::Apply();
}

bool ProgressSave::Open() { return State().depth > 0; }

}  // namespace qs
