#pragma once
// Draws one engine's world with OpenGL ES 3.0: render-texture cameras first, then the screen cameras by depth;
// per camera the opaque lit meshes, the blob shadows on the ground, the translucent ghost shells, the outline of marked
// renderers (while the outline switch is on), lines, particles and sprites; finally the UI overlay. Needs a current GL
// ES 3.0 context.
#include <GLES3/gl3.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Geometry.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace qs {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class Renderer;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
};

class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the programs; logs and returns false on failure.
    bool Init();
    // Draws a frame into the default framebuffer of size width x height.
    void Render(Engine& engine, int width, int height);
    // Reads the default framebuffer (RGBA8, rows bottom-up).
    std::vector<uint8_t> ReadPixels(int width, int height) const;
    const RenderStats& stats() const { return stats_; }

private:
    struct GpuMesh {
        std::weak_ptr<Mesh> source;
        uint64_t version = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    };
    struct GpuTexture {
        std::weak_ptr<Texture> source;
        uint64_t version = 0;
        GLuint tex = 0;
    };
    struct GpuTarget {
        std::weak_ptr<Texture> source;
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        // What this frame's camera drew (texels, lower-left origin) and the plain colour it cleared the rest to:
        // the UI samples the texture only there and fills the rest with that colour.
        int frame = -1;
        Rect content;
        Color clearedTo{0, 0, 0, 0};
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Program {
        GLuint id = 0;
        std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> uniforms;  // looked up without a copy
        GLint U(const char* name);
    };
    // The mesh program's variants (see Shaders.h), in drawing order: small solids first (they hide most of what
    // is behind them), then the large ones, then the ghost shells.
    enum class MeshVariant { LitSmall, UnlitSmall, Lit, Unlit, Ghost, GhostUnlit, Count };
    struct FrameLight {
        Vec3 direction{0, -1, 0};
        Vec3 color{1};
        bool shadows = false;
        float strength = 0.6f;
        float distance = 30.f;
    };

    template <size_t N>
    static bool LinkVariants(Program* out, const char* const (&headers)[N], const char* vs, const char* fs,
                             const char* name);
    void RenderCamera(Engine& engine, Camera& cam, GLuint fbo, const Rect& viewport);
    // The camera's collected lists, drawn: meshes, shadows, ghost shells, outline, lines, particles and sprites.
    void DrawCameraLists(Engine& engine, Camera& cam, const Rect& viewport, GLuint fbo,
                         const std::vector<Renderer*>& opaque, std::vector<Renderer*>& ghosts);
    // The screen pixels those bounds can cover, a pixel wider on each side; none when they reach behind the eye.
    std::optional<Rect> ScreenBox(const Bounds& bounds, const Mat4& viewProj, const Rect& viewport) const;
    // Whether one of the UI's opaque rectangles holds the whole of a screen box.
    bool HiddenByUi(const Rect& box) const;
    // The pixels of the viewport that this camera's lists can touch (all of it when that is not known).
    Rect DrawnArea(const Rect& viewport) const;
    // Draws an image command of a render texture: the texture only where its camera drew this frame, the rest of
    // the quad in the colour the camera cleared to. False when the command is not one upright quad of it.
    bool DrawRenderTextureImage(const DrawCommand2D& cmd, const GpuTarget& target);
    // Marks the screen under the UI's opaque rectangles as nearest in depth, so the camera's fragments there fail
    // the depth test before they are shaded.
    void MaskUnderOpaqueUi(const Rect& viewport);
    // One batch of every blob shadow in view, multiplied into the ground.
    void DrawBlobShadows(Engine& engine, Camera& cam);
    void DrawMeshes(const std::vector<Renderer*>& list, bool ghost);
    // Binds the variant's program, setting its camera and light uniforms once per camera.
    Program& UseMeshProgram(MeshVariant v);
    Program& MeshProgram(MeshVariant v) { return meshPrograms_[size_t(v)]; }
    void DrawOutline(Engine& engine, Camera& cam, const Rect& viewport, GLuint targetFbo);
    void DrawTranslucent(Engine& engine, Camera& cam, std::vector<Renderer*>& items);
    // Draws the UI's list, built and culled earlier in the frame.
    void DrawOverlay(int width, int height);
    void StreamColorVertices(const std::vector<ColorVertex>& v);
    void SetCameraUniforms(Program& p, Camera& cam, const Mat4& viewProj, bool fog);

    GpuMesh* MeshFor(const std::shared_ptr<Mesh>& mesh);
    GLuint TextureFor(const std::shared_ptr<Texture>& texture);
    GpuTarget* TargetFor(const std::shared_ptr<Texture>& rt);
    void CollectGarbage();

    Program meshPrograms_[size_t(MeshVariant::Count)];
    // The UI's programs (see Shaders.h), one per kind of draw command.
    enum class UiVariant { Plain, Image, Text, TextOutline, Count };
    Program uiPrograms_[size_t(UiVariant::Count)];
    Program depth_, mask_, color_, blob_, outline_;
    GLuint maskFbo_ = 0, maskTex_ = 0;
    int maskW_ = 0, maskH_ = 0;
    GLuint streamVao_ = 0, streamVbo_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    GLuint emptyVao_ = 0;
    GLuint whiteTex_ = 0;
    // Meshes come and go as objects are made and destroyed (bullets, coins): the nodes of gone entries are kept and
    // reused, so a new mesh costs no heap allocation once as many were kept as were ever alive.
    using MeshMap = std::unordered_map<uint64_t, GpuMesh>;
    MeshMap meshes_;
    std::vector<MeshMap::node_type> spareMeshNodes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    std::unordered_map<uint64_t, GpuTarget> targets_;
    std::shared_ptr<Mesh> billboardQuad_;
    DrawList2D overlay_;
    FrameLight light_;
    // Per-frame lists, kept so their capacity is reused: the frame allocates nothing of its own.
    std::vector<Camera*> cams_;
    std::vector<Renderer*> opaque_, ghosts_, translucent_, ground_;
    std::vector<ParticleSystem*> meshParticles_;
    std::vector<std::pair<MeshRenderer*, Color>> outlined_;
    std::vector<MeshRenderer*> found_;
    std::vector<ColorVertex> verts_;
    std::vector<Rect> bands_, bandScratch_;
    std::vector<Rect> opaqueBoxes_, ghostBoxes_;  // screen boxes of opaque_ and ghosts_ while banding
    std::vector<Renderer*> bandOpaque_,
        bandGhosts_;                      // the parts of the screen camera being drawn that the UI leaves visible
    std::vector<uint8_t> uploadScratch_;  // coverage textures widened to RGBA for upload
    struct DrawItem {
        MeshVariant variant;
        float distance;  // squared, from the camera to the bounds' centre
        uint32_t index;  // in the list drawn
        Renderer* renderer;
    };
    std::vector<DrawItem> order_;
    Camera* camera_ = nullptr;  // the camera being drawn and its view-projection
    Mat4 viewProj_{1};
    unsigned variantsReady_ = 0;  // mesh variants whose per-camera uniforms are set
    bool outlinesDrawn_ = false;  // the camera being drawn outlines some of its renderers
    bool maskUnderUi_ = false;    // this frame's UI is culled and its opaque rectangles are known
    RenderStats stats_;
    int frame_ = 0;
    bool ready_ = false;
};

}  // namespace qs
