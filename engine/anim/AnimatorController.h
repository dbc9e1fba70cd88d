#pragma once
// Animator controller data: bool parameters and layers of named states playing clips, each layer with a default
// state and optional transitions that cross-fade when a bool parameter takes a value.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

struct AnimatorStateData {
    std::string name;
    std::string clip;  // looked up in AnimationClips when an animator binds
    float speed = 1;
    std::optional<bool> loop;  // unset: the clip's own flag
};

struct AnimatorTransitionData {
    std::string from;  // empty: from any state
    std::string to;
    std::string parameter;
    bool value = true;
    float duration = 0.25f;  // seconds
};

struct AnimatorLayerData {
    std::string name = "Base Layer";
    std::string defaultState;  // empty: the layer starts with no state
    float weight = 1;          // layers above 0 override the channels their clips animate, by weight
    std::vector<AnimatorStateData> states;
    std::vector<AnimatorTransitionData> transitions;
};

struct AnimatorParameterData {
    std::string name;
    bool defaultValue = false;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameterData> parameters;
    std::vector<AnimatorLayerData> layers;
};

// Process-wide library of controllers by name.
namespace AnimatorControllers {
void Register(AnimatorController controller);
std::shared_ptr<const AnimatorController> Find(std::string_view name);
void Clear();
}  // namespace AnimatorControllers

}  // namespace qs
