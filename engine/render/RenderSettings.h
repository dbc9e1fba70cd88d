#pragma once
// Scene-wide look of the current engine: ambient light, linear fog and the outline effect switch.
#include "engine/core/Engine.h"

namespace qs {

struct FogSettings {
    bool enabled = false;
    Color color{0.8f, 0.85f, 0.9f, 1};
    float start = 20.f;  // distance along the camera's forward axis where fog begins
    float end = 60.f;    // and where it is complete
};

struct OutlineSettings {
    bool enabled = false;
    Color color{1, 1, 1, 1};  // multiplied by the marker's colour
    float width = 3.f;        // screen pixels at a 1080-pixel-wide screen; scales with the screen

    // The current engine's outline switch (the effect draws marked renderers while it is on).
    static bool IsEnabled();
    static void SetEnabled(bool enabled);
};

class RenderSettings : public EngineService {
public:
    explicit RenderSettings(Engine&) {}
    Color ambientLight{0.55f, 0.58f, 0.65f, 1};
    FogSettings fog;
    OutlineSettings outline;

    static RenderSettings& Current() { return Engine::Current().Service<RenderSettings>(); }
};

}  // namespace qs
