#pragma once
// A UI element's one animation: its clip, and an animator controller with a single state that plays it.
#include <string>

#include "engine/anim/AnimationClip.h"

namespace qs {

// Registers, unless a controller named controllerName is registered already, the clip buildClip makes under the
// clip's own name and that controller, whose one layer holds the state stateName playing it; with startsPlaying the
// state is the layer's default, so the animator plays it on start.
void RegisterOneStateAnimation(const std::string& controllerName, const std::string& stateName,
                               AnimationClip (*buildClip)(), bool startsPlaying);

}  // namespace qs
