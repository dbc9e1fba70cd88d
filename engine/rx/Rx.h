#pragma once
// Everything of the stream library in one include.
#include "engine/rx/FrameClock.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Subscription.h"
