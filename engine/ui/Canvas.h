#pragma once
// The portrait UI canvas: a reference resolution (1080 x 1920) scaled to fit the screen, so the whole reference
// area is always visible and the canvas grows along the longer side. Root canvases draw over every camera,
// in ascending sortingOrder; inside a canvas, children draw over their parents and later siblings on top.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/RectTransform.h"

namespace qs {

class Graphic;

class Canvas : public Component {
public:
    int sortingOrder = 0;
    Vec2 referenceResolution{ReferenceWidth, ReferenceHeight};

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas size in canvas units (follows the screen at each layout pass).
    Vec2 size() const { return size_; }
    Vec2 ScreenToCanvasPoint(const Vec2& screen) const { return screen / scaleFactor(); }
    Vec2 CanvasToScreenPoint(const Vec2& canvas) const { return canvas * scaleFactor(); }
    // A root canvas is not inside another canvas; nested ones draw as part of their root.
    bool IsRootCanvas() const;

    // Follows the screen size, keeping the anchored positions of every element.
    void UpdateLayout();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RectTransform;
    Vec2 size_{ReferenceWidth, ReferenceHeight};
    class CanvasSystem* system_ = nullptr;
};

// Fades and blocks a subtree: alpha multiplies every graphic below; blocksRaycasts false lets the pointer through;
// interactable false turns the widgets below off.
class CanvasGroup : public Component {
public:
    float alpha = 1.f;
    bool blocksRaycasts = true;
    bool interactable = true;
};

// Clips the graphics below it (drawing and hits) to its rectangle's screen bounds.
class RectMask : public Component {};

// The canvases of one engine: layout, drawing into the screen overlay and raycasts.
class CanvasSystem : public EngineService {
public:
    explicit CanvasSystem(Engine& engine);
    ~CanvasSystem() override;

    // Root canvases in drawing order.
    std::vector<Canvas*> SortedCanvases() const;
    void UpdateLayout();
    void Draw(DrawList2D& list);
    // The topmost raycast-target graphic under a screen point, or nullptr.
    Graphic* Raycast(const Vec2& screen) const;

    static CanvasSystem& Current() { return Engine::Current().Service<CanvasSystem>(); }

private:
    friend class Canvas;
    void SortCanvases(std::vector<Canvas*>& out) const;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> sorted_;
    std::vector<Graphic*> graphics_;
    // Raycast's own scratch lists (it runs every frame a finger is down, and may run while drawing's are in use).
    mutable std::vector<Canvas*> raycastCanvases_;
    mutable std::vector<Graphic*> raycastGraphics_;
    Engine* engine_;
    int overlayId_ = 0;
};

// True when the object and its ancestors allow interaction (CanvasGroup.interactable).
bool IsInteractableInHierarchy(const GameObject& object);

}  // namespace qs
