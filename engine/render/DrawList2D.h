#pragma once
// Screen-space 2D drawing (the UI canvas): textured, coloured triangles in screen pixels (origin lower-left),
// grouped into commands by texture, mode and clip rectangle. Producers (the UI) register with ScreenOverlay;
// the window backend asks them for a list each frame and draws it over the cameras' pictures.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/ImagePlan.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace qs {

struct Vertex2D {
    Vec2 position;
    Vec2 uv;
    Color color;
};

struct DrawCommand2D {
    enum class Mode { Image, DistanceField };
    std::shared_ptr<Texture> texture;  // nullptr: plain colour
    Mode mode = Mode::Image;
    std::optional<Rect> clip;        // screen pixels
    Color outlineColor{0, 0, 0, 0};  // distance-field text: outline colour (alpha 0: none)
    float outlineWidth = 0.f;        // distance-field text: outline width in atlas pixels
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    // Plain-colour triangles that are all fully opaque: drawn without blending, which lets the rasterizer drop
    // whatever lies under them instead of shading it.
    bool opaque = false;
};

class DrawList2D {
public:
    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand2D> commands;

    void Clear();
    // Sets the state of the triangles that follow; a change opens a new command.
    void SetState(const std::shared_ptr<Texture>& texture, DrawCommand2D::Mode mode = DrawCommand2D::Mode::Image,
                  const std::optional<Rect>& clip = std::nullopt, const Color& outlineColor = {0, 0, 0, 0},
                  float outlineWidth = 0.f);
    // Corners in order around the quad.
    void AddQuad(const Vec2 p[4], const Vec2 uv[4], const Color& color);
    void AddRect(const Rect& r, const Rect& uv, const Color& color);
    // A convex polygon as a fan from its first vertex.
    void AddFan(std::span<const Vertex2D> polygon);

    // Leaves out what later opaque rectangles hide (the software rasterizer pays for every layer of a pixel): an
    // upright quad wholly under one goes, a large one mostly under one is cut down to the bands around it. A large
    // plain translucent rectangle laid straight on a plain one that holds it (a panel on a scrim) takes the colour
    // of both, and the one below is cut around it: one layer blended where there were two, the same colour but for
    // the rounding of one blend. When the two let less than 1 % through, the layer is drawn opaque and what lies
    // under it is left out (a change of at most 2.55/255). Quads that are turned, and other triangles, stay as they
    // are. Large upright pictures are drawn only where their texels can show, their middle of one colour plain (see
    // ImagePlan). Returns true when one opaque rectangle covers the whole screen of that size, so nothing drawn
    // before the list can show.
    bool CullHidden(int screenWidth, int screenHeight);
    // The opaque rectangles (screen pixels) the last CullHidden found: what is under them never shows.
    const std::vector<Rect>& opaqueRects() const { return occluders_; }

private:
    // The command the next triangles join: opaque plain-colour triangles and translucent ones go in commands of
    // their own.
    DrawCommand2D& Current(bool opaque);

    // CullHidden's scratch, kept so that culling the same screens frame after frame allocates nothing.
    struct Group {
        uint32_t first;  // in indices
        uint32_t count;  // 6: a quad of four vertices, 3: any other triangle
        uint32_t command;
        Rect box;  // screen bounds of its triangles
    };
    // Appends the parts of `piece` (of the upright quad with those corners) around `hole` that the first
    // occludersAfter occluders do not hide.
    void EmitAround(const Vertex2D* corners, const Rect& quad, const Rect& piece, const Rect& hole,
                    uint32_t occludersAfter, int depth, float screenArea);
    // Folds the large plain translucent quads into the plain quads they lie straight on (see CullHidden).
    void MergeLayers(float screenArea);
    struct Cut {
        enum Kind : uint8_t { Keep, Drop, Bands } kind = Keep;
        Rect hole{};                  // Bands: the occluder's part of the quad
        uint32_t occludersAfter = 0;  // occluders_ drawn after the quad: the first ones
        bool occludes = false;        // a merged layer all but opaque: what is under it is left out too
    };
    std::vector<Group> groups_;
    std::vector<Cut> cuts_;
    std::vector<Rect> occluders_;
    std::vector<uint32_t> culledIndices_;
    std::vector<DrawCommand2D> culledCommands_;
    ImagePlans imagePlans_;
    // Emits the upright picture quad of `group` part by part when its plan is worth it; false to keep it whole.
    bool EmitPlanned(const Group& group, const DrawCommand2D& cmd);
};

class ScreenOverlay : public EngineService {
public:
    explicit ScreenOverlay(Engine&) {}
    using Producer = std::function<void(DrawList2D& list, int screenWidth, int screenHeight)>;
    int Add(Producer producer);
    void Remove(int id);
    // Rebuilds list from every producer, in registration order.
    void Build(DrawList2D& list, int screenWidth, int screenHeight);

private:
    std::vector<std::pair<int, Producer>> producers_;
    int nextId_ = 1;
};

}  // namespace qs
