/*
 * Builds a clip and a controller with one layer and one state, and registers both; the state
 * refers to the clip by name.
 */
#include "game/ui/UiAnimation.h"

#include <utility>

#include "engine/anim/AnimatorController.h"

namespace qs {

void RegisterOneStateAnimation(const std::string& controllerName, const std::string& stateName,
                               AnimationClip (*buildClip)(), bool startsPlaying) {
    if (AnimatorControllers::Find(controllerName)) return;
    AnimationClip clip = buildClip();
    // Copied before the move below empties the clip, because the state needs the name again
    // further down.
    const std::string clipName = clip.name;
    AnimationClips::Register(clipName, std::move(clip));
    AnimatorController controller;
    controller.name = controllerName;
    AnimatorLayerData layer;
    if (startsPlaying) layer.defaultState = stateName;
    layer.states.push_back({stateName, clipName});
    controller.layers.push_back(std::move(layer));
    AnimatorControllers::Register(std::move(controller));
}

}  // namespace qs
