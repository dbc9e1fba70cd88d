#pragma once
// The corner of the world where an unlock dialog films its model: far below the arena, on a render layer of its
// own, with a camera that draws only that layer into a render texture the dialog shows. The studio is made and
// destroyed with its dialog, and is active only while the dialog is open, so its models stop animating (and its
// texture stops being drawn) when the dialog closes.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace qs {

class Camera;

namespace DialogStudio {

// The render layer of dialog models; only the studios' cameras draw it.
inline constexpr int ModelLayer = 8;

struct Parts {
    GameObject* root = nullptr;  // inactive until the dialog opens
    Camera* camera = nullptr;    // its target texture is made at once
    Transform* stage = nullptr;  // where the loader puts the model, in front of the camera
};

// A studio at slot `slot` (each dialog its own, so two open at once do not film each other). The camera looks at
// the stage along -z from `distance` in front of it and `height` above it; orthographic cameras keep
// orthographicSize, perspective ones fieldOfView.
struct Setup {
    const char* name = "DialogStudio";
    int slot = 0;
    int textureWidth = 512;
    int textureHeight = 512;
    bool orthographic = false;
    float orthographicSize = 0.5f;
    float fieldOfView = 30.f;
    float distance = 6.f;
    float height = 0.f;
    float lookHeight = 0.f;
};
Parts Build(const Setup& setup);

}  // namespace DialogStudio

}  // namespace qs
