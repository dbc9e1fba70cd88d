#pragma once
// The player's own files directory when no --data-dir is given: the platform's private folder for the game (the
// page's stored folder in the browser).
#include <string>

namespace qs::app {
std::string DefaultFilesDir();
}
