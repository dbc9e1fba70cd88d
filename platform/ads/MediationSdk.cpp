/*
 * Keeps the pointer to the installed SDK and hands out serials counting up from 1.
 */
#include "platform/ads/MediationSdk.h"

namespace qs {

namespace {
MediationSdk* gCurrent = nullptr;
uint64_t gNextSerial = 1;
}  // namespace

std::string_view Name(ConsentDialogState state) {
    switch (state) {
        case ConsentDialogState::Applies: return "Applies";
        case ConsentDialogState::DoesNotApply: return "DoesNotApply";
        case ConsentDialogState::Unknown: break;
    }
    return "Unknown";
}

MediationSdk::MediationSdk() : serial_(gNextSerial++) {}

MediationSdk::~MediationSdk() {
    // Destroying an SDK that has already been replaced leaves its successor installed.
    if (gCurrent == this) gCurrent = nullptr;
}

MediationSdk* MediationSdk::Current() { return gCurrent; }
void MediationSdk::SetCurrent(MediationSdk* sdk) { gCurrent = sdk; }

}  // namespace qs
