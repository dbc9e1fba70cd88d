#pragma once
// While alive, log messages reach the log file but not stderr: for calls whose failure the program reports
// itself, in one line.
#include "engine/core/Log.h"

namespace qs::app {

struct LogOffStderr {
    LogOffStderr() { Debug::SetEchoToStderr(false); }
    ~LogOffStderr() { Debug::SetEchoToStderr(true); }
    LogOffStderr(const LogOffStderr&) = delete;
    LogOffStderr& operator=(const LogOffStderr&) = delete;
};

}  // namespace qs::app
