#pragma once
// The device's unique identifier: the machine id of the system (/etc/machine-id, 32 hex digits), else a random
// one made for this process. Whoever needs it to stay the same across launches stores it.
#include <string>

namespace qs {

std::string DeviceUniqueIdentifier();

// The machine-id text if it is one (32 hex digits, surrounding whitespace allowed), else empty.
std::string ParseMachineId(const std::string& text);

}  // namespace qs
