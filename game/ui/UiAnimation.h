#pragma once
// A UI element's one animation: its clip, and an animator controller with a single state that plays it.
#include <string>

#include "engine/anim/AnimationClip.h"

namespace qs {

// Registers clip under its own name and a controller named controllerName whose one layer holds the state
// stateName playing it; with startsPlaying the state is the layer's default, so the animator plays it on start.
void RegisterOneStateAnimation(const std::string& controllerName, const std::string& stateName, AnimationClip clip,
                               bool startsPlaying);

}  // namespace qs
