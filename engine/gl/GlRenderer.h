#pragma once
// Draws one engine's world with OpenGL ES 3.0: render-texture cameras first, then the screen cameras by depth;
// per camera a shadow map of the directional light (casters only), the opaque lit meshes, the translucent ghost
// shells, the outline of marked renderers (while the outline switch is on), lines, particles and sprites;
// finally the UI overlay. Needs a current GL ES 3.0 context.
#include <GLES3/gl3.h>

#include <memory>
#include <string>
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
    int shadowMapSize = 1024;  // soft 4-tap PCF; 2048 costs about 2 ms more per frame on llvmpipe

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
    };
    struct Program {
        GLuint id = 0;
        std::unordered_map<std::string, GLint> uniforms;
        GLint U(const char* name);
    };
    struct FrameLight {
        Vec3 direction{0, -1, 0};
        Vec3 color{1};
        bool shadows = false;
        float strength = 0.6f;
        float distance = 30.f;
        Mat4 viewProj{1};
    };

    void RenderCamera(Engine& engine, Camera& cam, GLuint fbo, const Rect& viewport);
    void ShadowPass(const std::vector<Renderer*>& casters, Camera& cam, FrameLight& light);
    void DrawMeshes(const std::vector<Renderer*>& list, Program& p, bool lit);
    void DrawOutline(Engine& engine, Camera& cam, const Rect& viewport, GLuint targetFbo);
    void DrawTranslucent(Engine& engine, Camera& cam, const std::vector<Renderer*>& items);
    void DrawOverlay(Engine& engine, int width, int height);
    void StreamColorVertices(const std::vector<ColorVertex>& v);
    void SetCameraUniforms(Program& p, Camera& cam, const Mat4& viewProj, bool fog);

    GpuMesh* MeshFor(const std::shared_ptr<Mesh>& mesh);
    GLuint TextureFor(const std::shared_ptr<Texture>& texture);
    GpuTarget* TargetFor(const std::shared_ptr<Texture>& rt);
    void CollectGarbage();

    Program mesh_, depth_, mask_, color_, ui_, outline_;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSizeAllocated_ = 0;
    GLuint maskFbo_ = 0, maskTex_ = 0;
    int maskW_ = 0, maskH_ = 0;
    GLuint streamVao_ = 0, streamVbo_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    GLuint emptyVao_ = 0;
    GLuint whiteTex_ = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    std::unordered_map<uint64_t, GpuTarget> targets_;
    std::shared_ptr<Mesh> billboardQuad_;
    DrawList2D overlay_;
    FrameLight light_;
    RenderStats stats_;
    int frame_ = 0;
    bool ready_ = false;
};

}  // namespace qs
