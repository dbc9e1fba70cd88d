#include "engine/core/PersistentStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace qs::PersistentStorage {

void Flush() {
#ifdef __EMSCRIPTEN__
    // The page's script (app/quickstep/web/files.js) owns the IndexedDB side; a page without it keeps the
    // files in memory only.
    // clang-format off
    EM_ASM({
        if (Module.qsPersistFiles) Module.qsPersistFiles();
    });
    // clang-format on
#endif
}

}  // namespace qs::PersistentStorage
