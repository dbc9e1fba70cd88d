#include "engine/core/PersistentStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace qs::PersistentStorage {

void Flush() {
#ifdef __EMSCRIPTEN__
    // The page's script (app/quickstep/web/files.js) owns the IndexedDB side; a page without it keeps the
    // files in memory only.
    EM_ASM({
        if (Module.qsPersistFiles) Module.qsPersistFiles();
    });
#endif
}

}  // namespace qs::PersistentStorage
