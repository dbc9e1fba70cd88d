#pragma once
// The commit journal of a flush that writes several save files: which new file (in the temporary directory)
// goes over which key's file, and which key files go. Once the journal is on disk the flush counts as made;
// rolling it forward finishes it, after a crash as well as in the run that wrote it.
#include <string>
#include <vector>

#include "engine/core/Outcome.h"

namespace qs::SaveJournal {

struct Step {
    std::string target;  // file name in the save directory
    std::string temp;    // file name in the temporary directory; empty: the target is deleted
};

std::string Encode(const std::vector<Step>& steps);
// Fails on anything but a whole journal of plain file names.
Outcome<std::vector<Step>> Parse(const std::string& text);

// Carries out the steps: renames each temporary file over its target (a folder or other odd thing in the
// target's place is moved aside first) and deletes the targets to go. A temporary file that is gone was moved
// by an earlier roll-forward. Returns, per step, the reason it failed or an empty string. With
// `keepFailed`, the temporary file of a failed step stays, for a later roll-forward to try again.
std::vector<std::string> RollForward(const std::string& saveDir, const std::string& tmpDir,
                                     const std::vector<Step>& steps, bool keepFailed);

}  // namespace qs::SaveJournal
