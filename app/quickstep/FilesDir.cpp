/*
 * Asks the platform for a private per-user folder; a relative folder stands in when SDL returns
 * none.
 */
#include "app/quickstep/FilesDir.h"

#include <SDL.h>

#include "app/quickstep/WebPage.h"

namespace qs::app {

std::string DefaultFilesDir() {
#ifdef __EMSCRIPTEN__
    return BrowserFilesDir();
#endif
    char* pref = SDL_GetPrefPath("Quickstep", "QuickstepArena");
    // Copied into the string before SDL_free releases the buffer.
    std::string dir = pref ? pref : "./quickstep-data/";
    SDL_free(pref);
    return dir;
}

}  // namespace qs::app
