/*
 * Keeps the shared instance in a function-local static, which C++ initializes thread-safely.
 */
#include "game/app/RuntimeData.h"

namespace qs {

RuntimeData& RuntimeData::Instance() {
    static RuntimeData instance;
    return instance;
}

}  // namespace qs
