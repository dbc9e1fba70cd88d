/*
 * Names the type a save value currently holds by visiting the variant.
 */
#include "game/persistence/SaveValue.h"

namespace qs {

const char* SaveValueTypeName(const SaveValue& value) {
    return std::visit([](const auto& v) { return SaveValueTypeName<std::decay_t<decltype(v)>>(); }, value);
}

}  // namespace qs
