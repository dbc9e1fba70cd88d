#pragma once
// Everything of the task library in one include.
#include "engine/async/Cancellation.h"
#include "engine/async/Routine.h"
#include "engine/async/Scheduler.h"
#include "engine/async/StreamAwait.h"
#include "engine/async/Task.h"
