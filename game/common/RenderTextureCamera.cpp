#include "game/common/RenderTextureCamera.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

namespace qs {

void RenderTextureCamera::Awake() {
    Camera* camera = GetComponent<Camera>();
    if (!camera) {
        Debug::LogError("RenderTextureCamera on '" + gameObject().name + "' has no camera");
        return;
    }
    // A texture of no pixels cannot be drawn into; keep the picture at least one pixel.
    camera->targetTexture = std::make_shared<RenderTexture>(std::max(1, texWidth), std::max(1, texHeight), 24);
}

}  // namespace qs
