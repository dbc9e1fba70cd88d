#pragma once
// Cameras: perspective or orthographic, clear colour, viewport, culling by layer, an optional render-texture
// target, and the world <-> screen conversions (screen size from Input when the camera draws to the screen).
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Projection.h"
#include "engine/render/Texture.h"

namespace qs {

class Camera : public Component {
public:
    enum class ClearFlags { SolidColor, Depth, Nothing };

    bool orthographic = false;
    float fieldOfView = 60.f;
    float orthographicSize = 5.f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    ClearFlags clearFlags = ClearFlags::SolidColor;
    float depth = 0;             // screen cameras draw in ascending depth
    uint32_t cullingMask = ~0u;  // bit n set: objects of layer n are drawn
    Rect rect{0, 0, 1, 1};       // normalised viewport
    std::shared_ptr<RenderTexture> targetTexture;
    bool renderShadows = true;

    Rect pixelRect() const;
    int pixelWidth() const { return int(pixelRect().width); }
    int pixelHeight() const { return int(pixelRect().height); }
    float aspect() const;
    CameraParams params() const;

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // screen.z is the distance in front of the camera along its forward axis.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Ray ScreenPointToRay(const Vec2& screen) const;
    Ray ViewportPointToRay(const Vec2& viewport) const;
    Mat4 worldToCameraMatrix() const;  // GL eye space
    Mat4 projectionMatrix() const;

    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

    // The first enabled camera tagged "MainCamera", or nullptr.
    static Camera* main();
    // Every enabled camera of the current engine.
    static const std::vector<Camera*>& allCameras();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    class RenderRegistry* registry_ = nullptr;
};

}  // namespace qs
