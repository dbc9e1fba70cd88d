#pragma once
// Gives the camera on the same object its own render texture, so the user interface can show what it films
// (a live model in the shop or an unlock dialog). Readers take the camera's target texture after Awake.
#include "engine/core/Object.h"

namespace qs {

// The size is given when the component is added (AddComponent<RenderTextureCamera>(w, h)), since the texture is
// made as the component wakes.
class RenderTextureCamera : public Component {
public:
    explicit RenderTextureCamera(int width = 512, int height = 512) : texWidth(width), texHeight(height) {}
    int texWidth;
    int texHeight;

protected:
    void Awake() override;
};

}  // namespace qs
