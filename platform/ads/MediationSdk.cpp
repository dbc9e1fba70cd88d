/*
 * Maps each consent state to a fixed literal; a value outside the enum also reads as "Unknown".
 */
#include "platform/ads/MediationSdk.h"

namespace qs {

std::string_view Name(ConsentDialogState state) {
    switch (state) {
        case ConsentDialogState::Applies: return "Applies";
        case ConsentDialogState::DoesNotApply: return "DoesNotApply";
        case ConsentDialogState::Unknown: break;
    }
    return "Unknown";
}

}  // namespace qs
