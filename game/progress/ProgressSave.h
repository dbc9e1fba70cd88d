#pragma once
// One progress operation, saved as one: the writes made while the outermost ProgressSave lives reach storage with a
// single SaveData::Apply when it ends (none when nothing was written) (the store's apply is all or nothing across
// keys), and their change signals are published after that, once each. Operations of the layer open one themselves; a
// caller that makes several of them one step (a level clear: the level, the clear bonus and the gauge) opens one around
// them.
#include "game/persistence/SaveData.h"

namespace qs {

class ProgressSave {
public:
    enum class When {
        Changed,  // only when something was written meanwhile
        Always,   // also when nothing was: a flush point of its own (the end of a stage), with what waits from before
    };
    explicit ProgressSave(When when = When::Changed);
    ~ProgressSave();
    ProgressSave(const ProgressSave&) = delete;
    ProgressSave& operator=(const ProgressSave&) = delete;

    // Whether an operation is open (its writes wait for its end).
    static bool Open();

private:
    SaveData::ChangeBatch batch_;  // ends after the apply: listeners see what is stored
};

}  // namespace qs
