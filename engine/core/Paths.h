#pragma once
// Where the game keeps its own files: the platform's private files directory (SDL's pref path on desktop,
// the internal storage path on Android, or --data-dir). The app sets it at start-up; tests point it at a
// scratch directory.
#include <string>

namespace qs::Paths {

// Stores `dir` in canonical form (absolute, no "." or ".." parts, symlinks resolved where it exists).
void SetPersistentDataPath(const std::string& dir);

// The files directory; the current working directory until SetPersistentDataPath is called.
std::string PersistentDataPath();

}  // namespace qs::Paths
