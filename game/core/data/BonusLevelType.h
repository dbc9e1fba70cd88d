#pragma once
#include <cstdint>

namespace qs {

// Which kind of level is being played or offered.
enum class BonusLevelType : int32_t {
    None = 0,    // a normal level of the selected table
    Normal = 1,  // the normal bonus level
    Hard = 2,    // the hard bonus level
};

}  // namespace qs
