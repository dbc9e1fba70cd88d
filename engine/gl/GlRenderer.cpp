/*
 * Draws one frame through OpenGL ES 3.0 calls: Render picks the light, sorts the cameras, lays out
 * the UI, runs RenderCamera per camera and paints the UI last. RenderCamera clears, masks what
 * opaque UI will cover and sorts renderers into lists that DrawCameraLists draws as opaque meshes,
 * mesh particles, blob shadows, ghosts, outlines and translucents. Those lists, the light, the
 * camera and its matrix are members, refilled as the frame goes, so the passes depend on their
 * order. GPU copies of meshes and textures are cached by id and version, with weak references that
 * CollectGarbage checks. Init must succeed before Render does anything.
 */
#include "engine/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/Log.h"
#include "engine/core/StableSort.h"
#include "engine/gl/Shaders.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenBands.h"
#include "engine/render/SpriteRenderer.h"

namespace qs {

namespace {

// `header` (optional) goes before `src`: the version line and a variant's defines.
GLuint Compile(GLenum type, const char* src, const char* name, const char* header) {
    // GL joins the strings in the order given, so a header with the version line ends up first,
    // where GLSL ES 3.00 demands it. Without a header the source has to bring its own version
    // line.
    GLuint s = glCreateShader(type);
    const char* parts[2] = {header, src};
    if (header)
        glShaderSource(s, 2, parts, nullptr);
    else
        glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    // A failed compile returns 0, which is never a valid shader name, so Link can test for it. The
    // log is cut to the buffer's size by GL, terminator included.
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Debug::LogError(std::string("Shader ") + name + " failed to compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Compiles both stages with the same header and links them. Returns 0 on any failure, after
// logging it, and leaves no shader or program object behind in that case.
GLuint Link(const char* vs, const char* fs, const char* name, const char* header = nullptr) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, name, header), f = Compile(GL_FRAGMENT_SHADER, fs, name, header);
    if (!v || !f) {
        // One of the two may be 0 here; glDeleteShader ignores that name, so the stage that did
        // compile is released without a separate case.
        glDeleteShader(v);
        glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Shaders attached to a program are only flagged by this and live on until the program goes,
    // so deleting the program later is all the cleanup there is.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Debug::LogError(std::string("Program ") + name + " failed to link: " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// The interleaved vertex as it lies in a mesh's buffer: 12 + 12 + 4 = 28 bytes. MeshFor derives
// its attribute offsets from it, so a field added here needs an attribute there and in the
// shaders.
struct MeshVertex {
    float pos[3];
    float normal[3];
    uint8_t color[4];
};

// Compared with the largest half extent in DrawMeshes: a box up to 3 units along its longest side
// takes the per-vertex fog variants, a longer one the per-fragment ones.
constexpr float kSmallExtent = 1.5f;  // half size, in world units

// Banding a screen camera under the UI (see RenderCamera): only opaque rectangles of at least this share of the
// viewport are cut out (the depth mask takes the rest), in at most this many bands, and only when they leave at most
// this share of the viewport to draw. A band draws only the meshes that reach into it (their vertex work falls on the
// main thread; drawing every mesh in every band made the room under the decoration panel slower than unbanded).
constexpr float kLeastBandCut = 1.f / 64.f;
constexpr size_t kMostBands = 12;
constexpr float kMostBandedShare = 0.6f;

// Clamps to 0..1 and rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1.2 gives 255
// rather than wrapping round.
uint8_t Byte(float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// The inverse transpose keeps normals perpendicular to their surface under uneven scale: a scale
// of (2, 1, 1) turns into (0.5, 1, 1) for normals. Lengths are not preserved, so the result is not
// a unit normal.
glm::mat3 NormalMatrix(const Mat4& m) { return glm::transpose(glm::inverse(glm::mat3(m))); }

void UniformColor(GLint loc, const Color& c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }

// Decides which list a mesh renderer joins in RenderCamera. The threshold just under 1 keeps a
// colour that is opaque but for rounding out of the blended pass.
bool IsGhost(const Renderer& r) { return (r.material && r.material->ghost) || r.color().a < 0.999f; }

// The six planes of a view-projection's clip volume (normals inward), for skipping meshes wholly outside it.
struct Frustum {
    // Left as they come out of the matrix, not normalised: Intersects looks only at the sign of a
    // sum whose terms all scale with the normal's length.
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        Vec4 row[4];
        // glm indexes by column first, so a row is gathered across the four columns. A point is
        // inside when -w <= x <= w, and likewise for y and z, which gives row 3 plus and minus
        // each of the other rows.
        for (int i = 0; i < 4; ++i) row[i] = Vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
        for (int i = 0; i < 3; ++i) {
            planes[2 * i] = row[3] + row[i];
            planes[2 * i + 1] = row[3] - row[i];
        }
    }
    // Tests the box corner that lies farthest along each plane's normal. With normal (1, 0, 0) and
    // w = 5, a box at x = -7 with extent 1 gives -7 + 5 + 1 = -1 and is out; with extent 3 it
    // gives 1 and stays. A box near a corner of the volume can pass though it is outside, which
    // costs a draw but never loses a visible mesh.
    bool Intersects(const Bounds& b) const {
        for (const Vec4& p : planes) {
            Vec3 n(p);
            if (glm::dot(n, b.center) + p.w + glm::dot(glm::abs(n), b.extents) < 0.f) return false;
        }
        return true;
    }
};

// The camera's rect is in fractions of the target: {0.5, 0, 0.5, 1} on 800 x 600 becomes {400, 0,
// 400, 600}, the right half.
Rect ViewportFor(const Camera& cam, int w, int h) {
    return {cam.rect.x * float(w), cam.rect.y * float(h), cam.rect.width * float(w), cam.rect.height * float(h)};
}

}  // namespace

// Looks the location up by string view, so a hit builds no string. A name the linker dropped is
// cached as -1 too, and GL ignores uniform writes to -1, so callers may set uniforms that a
// variant does not use.
GLint GlRenderer::Program::U(const char* name) {
    auto it = uniforms.find(std::string_view(name));
    if (it != uniforms.end()) return it->second;
    GLint loc = glGetUniformLocation(id, name);
    uniforms.emplace(name, loc);
    return loc;
}

// Needs the GL context still current, which is why GlBackend::Close resets the renderer before it
// closes the window. Until Init has finished, ready_ is false and no GL call is made here.
GlRenderer::~GlRenderer() {
    if (!ready_) return;
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.tex);
    for (auto& [id, t] : targets_) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
    }
    for (Program& p : meshPrograms_) glDeleteProgram(p.id);
    for (Program& p : uiPrograms_) glDeleteProgram(p.id);
    for (Program* p : {&depth_, &mask_, &color_, &blob_, &outline_}) glDeleteProgram(p->id);
    // The mask objects are created at the first outline, so their names may still be 0; the
    // glDelete functions skip zero.
    glDeleteFramebuffers(1, &maskFbo_);
    glDeleteTextures(1, &maskTex_);
    glDeleteVertexArrays(1, &streamVao_);
    glDeleteBuffers(1, &streamVbo_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteBuffers(1, &uiIbo_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteTextures(1, &whiteTex_);
}

// One program per header (its version line and defines) over the same sources, into out[0..n).
template <size_t N>
bool GlRenderer::LinkVariants(Program* out, const char* const (&headers)[N], const char* vs, const char* fs,
                              const char* name) {
    // Program i comes from header i, so the header tables in Init must stay in the order of the
    // variant enums. The first failure stops the loop and makes Init fail.
    for (size_t i = 0; i < N; ++i) {
        out[i].id = Link(vs, fs, name, headers[i]);
        if (!out[i].id) return false;
    }
    return true;
}

bool GlRenderer::Init() {
    // The position in this table is the program's index in meshPrograms_. The assert below checks
    // the number of entries but cannot notice two that were swapped.
    static constexpr const char* kVariantHeaders[] = {
        "#version 300 es\n#define VERTEX_FOG 1\n",
        "#version 300 es\n#define VERTEX_FOG 1\n#define UNLIT 1\n",
        "#version 300 es\n",
        "#version 300 es\n#define UNLIT 1\n",
        "#version 300 es\n#define GHOST 1\n",
        "#version 300 es\n#define GHOST 1\n#define UNLIT 1\n",
    };
    static_assert(std::size(kVariantHeaders) == size_t(MeshVariant::Count));
    if (!LinkVariants(meshPrograms_, kVariantHeaders, shaders::MeshVS, shaders::MeshFS, "mesh")) return false;
    // Depth and mask are built from the same sources but are two program objects, and each keeps
    // its own uniform values.
    depth_.id = Link(shaders::DepthVS, shaders::MaskFS, "depth");
    mask_.id = Link(shaders::DepthVS, shaders::MaskFS, "mask");
    color_.id = Link(shaders::ColorVS, shaders::ColorFS, "color");
    blob_.id = Link(shaders::ColorVS, shaders::BlobFS, "blob shadow");
    // Indexed by UiVariant in DrawOverlay, so the order matters here as well: plain colour, image,
    // text, outlined text.
    static constexpr const char* kUiHeaders[] = {
        "#version 300 es\n#define PLAIN 1\n",
        "#version 300 es\n",
        "#version 300 es\n#define TEXT 1\n",
        "#version 300 es\n#define TEXT 1\n#define OUTLINE 1\n",
    };
    static_assert(std::size(kUiHeaders) == size_t(UiVariant::Count));
    if (!LinkVariants(uiPrograms_, kUiHeaders, shaders::UiVS, shaders::UiFS, "ui")) return false;
    outline_.id = Link(shaders::FullscreenVS, shaders::OutlineFS, "outline");
    if (!depth_.id || !mask_.id || !color_.id || !blob_.id || !outline_.id) return false;

    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    // The vertex array records the attribute layout together with the buffer bound at the time of
    // each pointer call. StreamColorVertices can therefore refill the buffer without describing
    // the layout again.
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                          reinterpret_cast<void*>(offsetof(ColorVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                          reinterpret_cast<void*>(offsetof(ColorVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                          reinterpret_cast<void*>(offsetof(ColorVertex, color)));

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // The element buffer binding is part of the vertex array's state, so binding uiVao_ later
    // brings its index buffer along. The vertex buffer binding is not, and DrawOverlay binds that
    // one itself before it uploads.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    // Has no attributes: the outline pass draws three vertices through it, and its vertex shader
    // can place them only by their vertex number.
    glGenVertexArrays(1, &emptyVao_);
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTex_);
    glBindTexture(GL_TEXTURE_2D, whiteTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minification filter expects mipmaps; with a single level the texture would be
    // incomplete and sample as black instead of white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glFrontFace(GL_CW);  // left-handed world: front faces appear clockwise
    // Set last, because Render and the destructor take it as proof that the programs and buffers
    // all exist.
    ready_ = true;
    return true;
}

// ---- GPU caches ------------------------------------------------------------------------------------------

GlRenderer::GpuMesh* GlRenderer::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    // Returns the GPU copy of a mesh, creating or refreshing it when needed, or null when there is
    // nothing to draw: no mesh, no indices, fewer than three of them, or indices out of range. An
    // upload changes the bound vertex array, so callers bind the returned one after this call and
    // not before.
    if (!mesh || mesh->indices.empty()) return nullptr;
    auto found = meshes_.find(mesh->id());
    if (found == meshes_.end()) {
        // Takes over a map node that CollectGarbage set aside, which avoids an allocation. The
        // value must be reset: it still holds deleted GL names, and the test for a missing vertex
        // array below would otherwise take them for live ones.
        if (!spareMeshNodes_.empty()) {
            MeshMap::node_type node = std::move(spareMeshNodes_.back());
            spareMeshNodes_.pop_back();
            node.key() = mesh->id();
            node.mapped() = GpuMesh{};
            found = meshes_.insert(std::move(node)).position;
        } else {
            found = meshes_.emplace(mesh->id(), GpuMesh{}).first;
        }
    }
    GpuMesh& g = found->second;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, color)));
        // Held weakly, so the cache does not keep a mesh alive; once it expires, CollectGarbage
        // frees the buffers.
        g.source = mesh;
    }
    // An edited mesh is noticed by its version alone. Changing its arrays without a new version
    // leaves the old data on the GPU.
    if (g.version != mesh->version()) {
        thread_local std::vector<MeshVertex> v;  // kept: uploads reuse its storage
        v.resize(mesh->positions.size());
        for (size_t i = 0; i < v.size(); ++i) {
            const Vec3& p = mesh->positions[i];
            // Normals and colours may be shorter than the positions: a missing normal points up
            // and a missing colour is the default one. The positions alone set the vertex count.
            Vec3 n = i < mesh->normals.size() ? mesh->normals[i] : Vec3(0, 1, 0);
            Color c = i < mesh->colors.size() ? mesh->colors[i] : Color();
            v[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}};
        }
        // Indices past the vertex array would read out of bounds on the GPU; such a mesh is not drawn.
        uint32_t maxIndex = 0;
        for (uint32_t i : mesh->indices) maxIndex = std::max(maxIndex, i);
        // With 4 vertices the highest allowed index is 3; a 4 rejects the whole mesh.
        if (maxIndex >= v.size()) {
            Debug::LogError("Mesh " + std::to_string(mesh->id()) + " has indices beyond its vertices; not drawn");
            // Recording the version even for a refused mesh keeps the error to one line per
            // version. Later calls skip the check and return null because the count is 0.
            g.version = mesh->version();
            g.count = 0;
            return nullptr;
        }
        // The vertex array goes first: the index upload below writes to whichever element buffer
        // the bound array holds, and with another mesh's array bound it would overwrite that
        // mesh's indices.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(MeshVertex)), v.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * 4), mesh->indices.data(),
                     GL_STATIC_DRAW);
        // Drops a trailing incomplete triangle: 7 indices draw 6, and 2 draw none, in which case
        // the result is null.
        g.count = GLsizei(mesh->indices.size() - mesh->indices.size() % 3);
        g.version = mesh->version();
    }
    return g.count > 0 ? &g : nullptr;
}

GLuint GlRenderer::TextureFor(const std::shared_ptr<Texture>& t) {
    // Answers a missing texture with the white one, so callers always have a texture to bind. An
    // upload leaves its texture bound, so callers bind the returned name themselves afterwards.
    if (!t) return whiteTex_;
    if (t->kind() == Texture::Kind::Render) {
        GpuTarget* target = TargetFor(t);
        return target ? target->color : whiteTex_;
    }
    // Whatever is not a render texture is treated as a Texture2D here; a further texture kind
    // would need its own branch before this cast.
    auto* t2 = static_cast<Texture2D*>(t.get());
    GpuTexture& g = textures_[t->id()];
    if (!g.tex) {
        glGenTextures(1, &g.tex);
        g.source = t;
    }
    // The filter is applied together with the pixels, so a change to it takes effect only with the
    // texture's next version.
    if (g.version != t2->version()) {
        glBindTexture(GL_TEXTURE_2D, g.tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const uint8_t* pixels = t2->pixels().data();
        if (t2->format() == Texture2D::Format::R8) {
            // Coverage textures read as white with the coverage in alpha. WebGL 2 has no texture swizzle, so
            // they go up as RGBA.
            const size_t count = size_t(t->width()) * size_t(t->height());
            uploadScratch_.resize(count * 4);
            for (size_t i = 0; i < count; ++i) {
                // A coverage of 128 becomes (255, 255, 255, 128), four bytes for one.
                uploadScratch_[i * 4 + 0] = uploadScratch_[i * 4 + 1] = uploadScratch_[i * 4 + 2] = 255;
                uploadScratch_[i * 4 + 3] = pixels[i];
            }
            pixels = uploadScratch_.data();
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        GLint filter = t->filter == Texture::Filter::Point ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        g.version = t2->version();
    }
    return g.tex;
}

GlRenderer::GpuTarget* GlRenderer::TargetFor(const std::shared_ptr<Texture>& t) {
    // Returns the framebuffer that belongs to a render texture, made on first use and reused while
    // the size stays the same. On a new size the storage is replaced under the same GL names.
    // Creating or resizing leaves this framebuffer bound; RenderCamera binds its own target right
    // after.
    if (!t || t->kind() != Texture::Kind::Render) return nullptr;
    GpuTarget& g = targets_[t->id()];
    if (g.fbo && g.width == t->width() && g.height == t->height()) return &g;
    if (!g.fbo) {
        glGenFramebuffers(1, &g.fbo);
        glGenTextures(1, &g.color);
        glGenRenderbuffers(1, &g.depth);
        g.source = t;
    }
    g.width = t->width();
    g.height = t->height();
    glBindTexture(GL_TEXTURE_2D, g.color);
    // The null pointer reserves storage without filling it, so the content is undefined until a
    // camera clears or draws it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.width, g.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, g.width, g.height);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    // An incomplete target is logged but still returned, and the log repeats only when the
    // texture's size changes.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Debug::LogError("Render texture " + std::to_string(g.width) + "x" + std::to_string(g.height) +
                        " is incomplete");
    return &g;
}

// Frees the GL objects whose mesh or texture is gone. It runs from Render after the drawing, so
// nothing of the current frame still needs them, and the context is current.
void GlRenderer::CollectGarbage() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // Taken before the extraction, which invalidates the iterator to the element that leaves
        // the map.
        auto next = std::next(it);
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            // The node is kept rather than freed: MeshFor gives it to the next new mesh, which
            // suits scenes that keep replacing meshes.
            spareMeshNodes_.push_back(meshes_.extract(it));
        }
        it = next;
    }
    std::erase_if(textures_, [](auto& e) {
        if (!e.second.source.expired()) return false;
        glDeleteTextures(1, &e.second.tex);
        return true;
    });
    std::erase_if(targets_, [](auto& e) {
        if (!e.second.source.expired()) return false;
        glDeleteFramebuffers(1, &e.second.fbo);
        glDeleteTextures(1, &e.second.color);
        glDeleteRenderbuffers(1, &e.second.depth);
        return true;
    });
}

// ---- Frame -----------------------------------------------------------------------------------------------

void GlRenderer::Render(Engine& engine, int width, int height) {
    if (!ready_) return;
    // Counted before any camera draws: a render texture stamped with this number was filled in
    // this very frame, which DrawOverlay checks before it takes the shortcut for such images.
    ++frame_;
    stats_ = {};
    RenderRegistry& reg = engine.Service<RenderRegistry>();

    light_ = {};
    // The first active light in the registry's order lights the whole frame; the loop stops there
    // and later lights have no effect.
    for (Light* l : reg.lights)
        if (l->IsActiveAndEnabled()) {
            light_.direction = glm::normalize(l->direction());
            light_.color = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
            light_.shadows = l->shadows;
            light_.strength = Math::Clamp01(l->shadowStrength);
            light_.distance = l->shadowDistance;
            break;
        }
    if (reg.lights.empty()) light_.color = Vec3(0);

    std::vector<Camera*>& cams = cams_;
    cams.clear();
    for (Camera* c : reg.cameras)
        if (c->IsActiveAndEnabled()) cams.push_back(c);
    // Cameras that draw into textures go first, so that screen cameras and the UI see this frame's
    // picture. Then lower depth comes first: a texture camera at 5 and screen cameras at 0 and -1
    // run as texture, -1, 0. Equal depths keep the registry's order.
    StableSortInPlace(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
        if (bool(a->targetTexture) != bool(b->targetTexture)) return bool(a->targetTexture);
        return a->depth < b->depth;
    });

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // glClear obeys the depth and colour masks, so both are opened before any clear.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The UI is laid out first: when an opaque part of it covers the whole screen, the cameras under it are not drawn.
    bool uiCoversScreen = false;
    overlay_.Clear();
    if (ScreenOverlay* overlay = engine.TryService<ScreenOverlay>()) {
        overlay->Build(overlay_, width, height);
        uiCoversScreen = overlay_.CullHidden(width, height);
    }
    // Both conditions count: without indices DrawOverlay returns at once, and the masked areas
    // would stay empty with no panel painted over them.
    maskUnderUi_ = !overlay_.opaqueRects().empty() && !overlay_.indices.empty();
    // Clears the window when no camera will do it. Texture cameras sort first, so a last camera
    // with a target means that none draws to the window.
    if (cams.empty() || cams.back()->targetTexture || uiCoversScreen) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : cams) {
        // Only screen cameras are skipped. Texture cameras still run, since the covering UI may be
        // showing their textures.
        if (!c->targetTexture && uiCoversScreen) continue;
        if (c->targetTexture) {
            GpuTarget* t = TargetFor(c->targetTexture);
            if (!t) continue;
            const Rect vp = ViewportFor(*c, t->width, t->height);
            RenderCamera(engine, *c, t->fbo, vp);
            // Only a camera that cleared its whole texture to a plain colour leaves that colour outside what it drew.
            const bool whole =
                vp.x <= 0.f && vp.y <= 0.f && vp.width >= float(t->width) && vp.height >= float(t->height);
            // The value -1 matches no frame, so such a texture is drawn as an ordinary image in
            // DrawOverlay.
            t->frame = whole && c->clearFlags == Camera::ClearFlags::SolidColor ? frame_ : -1;
            // Has to follow its RenderCamera directly: DrawnArea reads the lists and the matrix
            // that call left behind, and the next camera overwrites them.
            t->content = DrawnArea(vp);
            t->clearedTo = c->backgroundColor;
        } else {
            RenderCamera(engine, *c, 0, ViewportFor(*c, width, height));
        }
    }
    // The last camera may have left a texture's framebuffer and viewport set, and the UI belongs
    // in the window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    DrawOverlay(width, height);
    if (frame_ % 120 == 0) CollectGarbage();
}

void GlRenderer::SetCameraUniforms(Program& p, Camera& cam, const Mat4& viewProj, bool fog) {
    // Writes to the program in use, so the caller must have called glUseProgram on p. Fog needs
    // both the caller's flag and the global setting.
    const FogSettings& f = RenderSettings::Current().fog;
    glUniformMatrix4fv(p.U("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    Vec3 pos = cam.transform().position(), fwd = cam.transform().forward();
    glUniform3f(p.U("uCameraPos"), pos.x, pos.y, pos.z);
    glUniform3f(p.U("uCameraForward"), fwd.x, fwd.y, fwd.z);
    glUniform1i(p.U("uFog"), fog && f.enabled ? 1 : 0);
    glUniform3f(p.U("uFogColor"), f.color.r, f.color.g, f.color.b);
    glUniform2f(p.U("uFogRange"), f.start, f.end);
}

void GlRenderer::RenderCamera(Engine& engine, Camera& cam, GLuint fbo, const Rect& vp) {
    // Draws one camera into the given framebuffer, where 0 means the window. Only window cameras
    // use the UI's opaque rectangles, for banding, masking and culling, as the UI does not cover a
    // render texture.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    GLint vx = GLint(vp.x), vy = GLint(vp.y);
    GLsizei vw = std::max(1, GLsizei(vp.width)), vh = std::max(1, GLsizei(vp.height));
    glViewport(vx, vy, vw, vh);
    const Rect vpRect{float(vx), float(vy), float(vw), float(vh)};
    // Under a large opaque panel the camera draws only the bands around it, each through its own scissor: the
    // rasterizer then never bins, clears or depth-tests what the panel hides. The outline pass keeps its own
    // scissor, so a camera that may outline draws whole.
    RenderRegistry& reg = engine.Service<RenderRegistry>();
    const bool mayOutline = RenderSettings::Current().outline.enabled && !reg.outlines.empty();
    bool banded = false;
    if (fbo == 0 && maskUnderUi_ && !mayOutline &&
        UncoveredBands(vpRect, overlay_.opaqueRects(), kLeastBandCut * vpRect.width * vpRect.height, kMostBands, bands_,
                       bandScratch_)) {
        // In a 540 x 960 viewport of 518400 pixels, a rectangle must hide at least 8100 to be cut
        // out, and the bands are used only if they leave at most 311040. Otherwise the camera
        // draws whole and relies on the depth mask. Bands that come back empty mean full cover, so
        // even the clear is skipped.
        float shown = 0.f;
        for (const Rect& b : bands_) shown += b.width * b.height;
        banded = shown <= kMostBandedShare * vpRect.width * vpRect.height;
        if (banded && bands_.empty()) return;  // nothing of this camera shows
    }
    if (!banded) {
        // Unbanded, the viewport itself is the single band, which lets the clear and draw loops
        // below serve both cases.
        bands_.clear();
        bands_.push_back(vpRect);
    }
    auto scissor = [](const Rect& r) { glScissor(GLint(r.x), GLint(r.y), GLsizei(r.width), GLsizei(r.height)); };
    for (const Rect& band : bands_) {
        if (cam.clearFlags == Camera::ClearFlags::Nothing) break;
        // A clear ignores the viewport and would wipe the whole target, other cameras' areas
        // included; the scissor confines it to the band.
        glEnable(GL_SCISSOR_TEST);
        scissor(band);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        const Color& bg = cam.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glClear(cam.clearFlags == Camera::ClearFlags::SolidColor ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT
                                                                 : GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    // After the clear, which would erase the mask, and before the first mesh, which has to be
    // tested against it.
    if (fbo == 0 && maskUnderUi_) {
        if (banded) glEnable(GL_SCISSOR_TEST);
        for (const Rect& band : bands_) {
            if (banded) scissor(band);
            MaskUnderOpaqueUi(vpRect);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    CameraParams cp = cam.params();
    cp.pixelRect = {0, 0, float(vw), float(vh)};
    Mat4 viewProj = Projection::ProjectionMatrix(cp) * Projection::ViewMatrix(cp.position, cp.rotation);

    const Frustum frustum(viewProj);
    const bool underUi = fbo == 0 && maskUnderUi_;
    // Refilled for each camera and kept as members so their storage is reused. The box lists run
    // parallel to the mesh lists, entry for entry, and are filled only when banded.
    opaque_.clear();
    ghosts_.clear();
    opaqueBoxes_.clear();
    ghostBoxes_.clear();
    translucent_.clear();
    ground_.clear();
    meshParticles_.clear();
    for (Renderer* r : reg.renderers) {
        if (!r->IsActiveAndEnabled() || !cam.DrawsLayer(r->gameObject().layer)) continue;
        switch (r->kind()) {
            case Renderer::Kind::Mesh: {
                if (!static_cast<MeshRenderer*>(r)->mesh) break;
                // Ground out of view still carries the shadows of what is in view.
                if (BlobShadow::IsGround(*r)) ground_.push_back(r);
                if (!frustum.Intersects(r->bounds())) break;
                std::optional<Rect> box;
                if (underUi) {
                    box = ScreenBox(r->bounds(), viewProj, vpRect);
                    if (box && HiddenByUi(*box)) break;
                }
                (IsGhost(*r) ? ghosts_ : opaque_).push_back(r);
                // A box that could not be computed counts as the whole viewport, so that mesh is
                // drawn in every band instead of being lost. Banding implies the UI test above, so
                // a missing box here means the mesh reaches behind the eye.
                if (banded) (IsGhost(*r) ? ghostBoxes_ : opaqueBoxes_).push_back(box.value_or(vpRect));
                break;
            }
            case Renderer::Kind::Particles: {
                auto* ps = static_cast<ParticleSystem*>(r);
                if (ps->particleCount() == 0) break;
                // Mesh mode without a mesh falls back to billboards, which are drawn with the
                // translucent items.
                if (ps->renderMode == ParticleSystem::RenderMode::Mesh && ps->mesh)
                    meshParticles_.push_back(ps);
                else
                    translucent_.push_back(r);
                break;
            }
            case Renderer::Kind::Line:
            case Renderer::Kind::Sprite: translucent_.push_back(r); break;
        }
    }

    // UseMeshProgram and the passes below read these. Zeroing variantsReady_ makes the mesh
    // programs take the new camera's uniforms at their next use; without it they would keep the
    // previous camera's matrix.
    camera_ = &cam;
    viewProj_ = viewProj;
    variantsReady_ = 0;
    if (banded) glEnable(GL_SCISSOR_TEST);
    // A band draws only the meshes whose screen boxes reach into it: their vertices are the main thread's work.
    auto inBand = [](const std::vector<Renderer*>& all, const std::vector<Rect>& boxes, const Rect& band,
                     std::vector<Renderer*>& out) {
        out.clear();
        for (size_t i = 0; i < all.size(); ++i)
            if (!boxes[i].Intersect(band).empty()) out.push_back(all[i]);
    };
    for (const Rect& band : bands_) {
        if (!banded) {
            DrawCameraLists(engine, cam, vp, fbo, opaque_, ghosts_);
            continue;
        }
        scissor(band);
        inBand(opaque_, opaqueBoxes_, band, bandOpaque_);
        inBand(ghosts_, ghostBoxes_, band, bandGhosts_);
        // Each band runs all the passes again under its own scissor. Only the mesh lists are
        // narrowed; particles, lines, sprites and shadows are submitted in full and cut by the
        // scissor.
        DrawCameraLists(engine, cam, vp, fbo, bandOpaque_, bandGhosts_);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void GlRenderer::DrawCameraLists(Engine& engine, Camera& cam, const Rect& vp, GLuint fbo,
                                 const std::vector<Renderer*>& opaque, std::vector<Renderer*>& ghosts) {
    RenderRegistry& reg = engine.Service<RenderRegistry>();
    // Opaque lit meshes.
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal rather than less: the ghost colour pass draws the surfaces its depth pass has
    // just written and would fail against its own depth otherwise.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    DrawMeshes(opaque, false);
    if (!meshParticles_.empty()) {
        // Mesh particles always use the small lit variant, whatever their size or material.
        Program& p = UseMeshProgram(MeshVariant::LitSmall);
        GLint uModel = p.U("uModel"), uNormal = p.U("uNormalMat"), uColor = p.U("uColor");
        for (ParticleSystem* ps : meshParticles_) {
            GpuMesh* gm = MeshFor(ps->mesh);
            if (!gm) continue;
            glBindVertexArray(gm->vao);
            // In local space the particles turn with their system; in world space their own
            // rotation is already complete.
            Quat sysRot =
                ps->simulationSpace == ParticleSystem::Space::Local ? ps->transform().rotation() : Math::Identity;
            for (auto& part : ps->particles()) {
                Mat4 model = Math::TRS(ps->WorldPosition(part), sysRot * part.rotation, Vec3(ps->SizeOf(part)));
                glm::mat3 nm = NormalMatrix(model);
                glUniformMatrix4fv(uModel, 1, GL_FALSE, &model[0][0]);
                glUniformMatrix3fv(uNormal, 1, GL_FALSE, &nm[0][0]);
                UniformColor(uColor, ps->ColorOf(part));
                glDrawElements(GL_TRIANGLES, gm->count, GL_UNSIGNED_INT, nullptr);
                ++stats_.drawCalls;
                stats_.triangles += gm->count / 3;
            }
        }
    }

    // After the opaque meshes, because a shadow multiplies what is already there, and before the
    // ghosts, which therefore receive none.
    if (light_.shadows && cam.renderShadows && !reg.lights.empty()) DrawBlobShadows(engine, cam);

    // Ghost shells: depth first so a shell shows once, then its colour blended over the scene.
    if (!ghosts.empty()) {
        Vec3 eye = cam.transform().position();
        // Far to near by the centre of the bounds. The list is sorted in place, and DrawMeshes
        // keeps this order for ghosts.
        StableSortInPlace(ghosts.begin(), ghosts.end(), [&](Renderer* a, Renderer* b) {
            return glm::length(a->bounds().center - eye) > glm::length(b->bounds().center - eye);
        });
        // All ghosts write depth before one of them is coloured. Where two overlap only the nearer
        // surface passes the second pass, so neither a shell's far side nor a shell behind it
        // shows through.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glUseProgram(depth_.id);
        glUniformMatrix4fv(depth_.U("uViewProj"), 1, GL_FALSE, &viewProj_[0][0]);
        GLint uModel = depth_.U("uModel");
        for (Renderer* r : ghosts) {
            GpuMesh* gm = MeshFor(static_cast<MeshRenderer*>(r)->mesh);
            if (!gm) continue;
            const Mat4& model = r->transform().localToWorldMatrix();
            glUniformMatrix4fv(uModel, 1, GL_FALSE, &model[0][0]);
            glBindVertexArray(gm->vao);
            glDrawElements(GL_TRIANGLES, gm->count, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The depth is already in place, so the colour pass only tests it.
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        // Colour blends as usual while alpha adds up as coverage: 0.5 over an empty target gives
        // 0.5, and another 0.5 on top gives 0.75. A render texture with a clear background thus
        // keeps a usable alpha.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        DrawMeshes(ghosts, true);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Remembered for DrawnArea, since an outline reaches beyond the meshes that DrawnArea
    // measures.
    outlinesDrawn_ = RenderSettings::Current().outline.enabled && !reg.outlines.empty();
    if (outlinesDrawn_) DrawOutline(engine, cam, vp, fbo);
    DrawTranslucent(engine, cam, translucent_);
}

// Projects the eight corners of the bounds and returns their pixel rectangle, or nothing if a
// corner is at or behind the eye, where dividing by w would flip or blow up the result. In an 800
// pixel wide viewport at 0, x from -0.5 to 0.5 maps to 200..600 and is widened to 199..601.
std::optional<Rect> GlRenderer::ScreenBox(const Bounds& b, const Mat4& viewProj, const Rect& vp) const {
    Vec2 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the signs: i = 5 is binary 101 and gives (+, -, +).
        const Vec3 corner = b.center + b.extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        const Vec4 clip = viewProj * Vec4(corner, 1.f);
        if (clip.w <= 1e-6f) return std::nullopt;
        const Vec2 ndc = Vec2(clip) / clip.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    // A pixel beyond the box on each side, for the rasterizer's rounding.
    return Rect::FromMinMax(vp.min() + (lo * 0.5f + 0.5f) * vp.size() - Vec2(1.f),
                            vp.min() + (hi * 0.5f + 0.5f) * vp.size() + Vec2(1.f));
}

// True only if a single opaque rectangle contains the whole box. One covered by two rectangles
// together is still drawn, and the depth mask rejects its pixels.
bool GlRenderer::HiddenByUi(const Rect& box) const {
    for (const Rect& o : overlay_.opaqueRects())
        if (box.x >= o.x && box.y >= o.y && box.x + box.width <= o.x + o.width && box.y + box.height <= o.y + o.height)
            return true;
    return false;
}

Rect GlRenderer::DrawnArea(const Rect& vp) const {
    // Lines, particles, sprites, shadows and outlines reach past their renderers' bounds; then all of it.
    if (!translucent_.empty() || !meshParticles_.empty() || outlinesDrawn_ ||
        (light_.shadows && camera_->renderShadows))
        return vp;
    // From the meshes' own corners: their bounds turned with the model reach far beyond a long thin model.
    Vec2 lo(1e30f), hi(-1e30f);
    // These hold what passed the frustum test in the last RenderCamera call; meshes outside the
    // view do not widen the area.
    for (const std::vector<Renderer*>* list : {&opaque_, &ghosts_})
        for (Renderer* r : *list) {
            const Mesh& mesh = *static_cast<MeshRenderer*>(r)->mesh;
            const Mat4 mvp = viewProj_ * r->transform().localToWorldMatrix();
            for (const Vec3& p : mesh.positions) {
                const Vec4 clip = mvp * Vec4(p, 1.f);
                if (clip.w <= 1e-6f) return vp;  // reaches behind the eye
                const Vec2 ndc = Vec2(clip) / clip.w;
                lo = glm::min(lo, ndc);
                hi = glm::max(hi, ndc);
            }
        }
    // Still at the starting values, so no vertex was projected and the camera drew nothing: the
    // area is empty.
    if (hi.x < lo.x) return {};
    // Two texels more on each side: the UI's filtering reads one texel beyond a pixel's centre.
    Vec2 a = vp.min() + (lo * 0.5f + 0.5f) * vp.size() - Vec2(2.f),
         b = vp.min() + (hi * 0.5f + 0.5f) * vp.size() + Vec2(2.f);
    // Rounded outward to whole texels, then cut to the viewport: edges at 8.3 and 22.4 become 8
    // and 23.
    return Rect::FromMinMax(glm::floor(a), glm::ceil(b)).Intersect(vp);
}

// Writes the nearest possible depth wherever an opaque UI rectangle will lie, without touching
// colour. Whatever the camera draws there afterwards fails the depth test before it is shaded. The
// viewport must already be set to vp.
void GlRenderer::MaskUnderOpaqueUi(const Rect& vp) {
    std::vector<ColorVertex>& verts = verts_;
    verts.clear();
    auto ndc = [&](Vec2 p) {
        // Pixels to clip space: in an 800 x 600 viewport at the origin, (400, 150) becomes (0,
        // -0.5). The z of -1 is the near plane.
        return Vec3((p.x - vp.x) / vp.width * 2.f - 1.f, (p.y - vp.y) / vp.height * 2.f - 1.f, -1.f);
    };
    for (const Rect& r : overlay_.opaqueRects()) {
        Rect in = r.Intersect(vp);
        if (in.empty()) continue;
        ColorVertex a{ndc(in.min()), {}, {}}, b{ndc({in.x, in.y + in.height}), {}, {}};
        ColorVertex c{ndc(in.max()), {}, {}}, d{ndc({in.x + in.width, in.y}), {}, {}};
        verts.insert(verts.end(), {a, b, c, a, c, d});
    }
    if (verts.empty()) return;
    const Mat4 identity(1.f);
    glUseProgram(mask_.id);
    glUniformMatrix4fv(mask_.U("uViewProj"), 1, GL_FALSE, &identity[0][0]);
    glUniformMatrix4fv(mask_.U("uModel"), 1, GL_FALSE, &identity[0][0]);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // With the depth test off GL writes no depth either, so it is switched on and told to pass
    // always.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    StreamColorVertices(verts);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
    ++stats_.drawCalls;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_LEQUAL);
}

// Makes a variant current and gives it the camera, fog and light values the first time it is used
// under this camera. Uniforms stay with their program, so later uses need only the switch. Each
// variant owns one bit of variantsReady_: index 2 is bit value 4.
GlRenderer::Program& GlRenderer::UseMeshProgram(MeshVariant v) {
    Program& p = MeshProgram(v);
    glUseProgram(p.id);
    unsigned bit = 1u << unsigned(v);
    if (variantsReady_ & bit) return p;
    variantsReady_ |= bit;
    SetCameraUniforms(p, *camera_, viewProj_, true);
    const Color& amb = RenderSettings::Current().ambientLight;
    glUniform3f(p.U("uAmbient"), amb.r, amb.g, amb.b);
    glUniform3f(p.U("uLightDir"), light_.direction.x, light_.direction.y, light_.direction.z);
    glUniform3f(p.U("uLightColor"), light_.color.x, light_.color.y, light_.color.z);
    return p;
}

// Draws by variant (each program once), nearest first within a variant so hidden fragments are not shaded;
// ghost shells keep the back-to-front order they come in.
void GlRenderer::DrawMeshes(const std::vector<Renderer*>& list, bool ghost) {
    // Both uses of this list, the sort and the draw loop, rely on camera_ and viewProj_ being set
    // by RenderCamera.
    order_.clear();
    Vec3 eye = camera_->transform().position();
    for (Renderer* r : list) {
        bool unlit = r->material && r->material->unlit;
        Bounds b = r->bounds();
        // Across a small solid the fog changes too little for a per-fragment clamp to show: it is fogged per vertex.
        bool small = std::max({b.extents.x, b.extents.y, b.extents.z}) <= kSmallExtent;
        MeshVariant v = ghost   ? (unlit ? MeshVariant::GhostUnlit : MeshVariant::Ghost)
                        : small ? (unlit ? MeshVariant::UnlitSmall : MeshVariant::LitSmall)
                        : unlit ? MeshVariant::Unlit
                                : MeshVariant::Lit;
        // The squared distance orders the same as the distance and spares the root. Ghosts are not
        // sorted here, so theirs stays zero.
        Vec3 d = ghost ? Vec3(0) : b.center - eye;
        order_.push_back({v, glm::dot(d, d), uint32_t(order_.size()), r});
    }
    // Ties keep the list's order through the index, so the sort needs no buffer of its own (std::stable_sort's).
    if (!ghost)
        std::sort(order_.begin(), order_.end(), [](const DrawItem& a, const DrawItem& b) {
            // Two lit meshes at squared distances 9 and 4 and an unlit one at 1 are grouped by
            // variant first, so the unlit one does not come between them; inside the lit group, 4
            // goes before 9.
            if (a.variant != b.variant) return a.variant < b.variant;
            return a.distance != b.distance ? a.distance < b.distance : a.index < b.index;
        });
    // Count is no real variant, so the first item always selects its program and fetches the
    // locations.
    MeshVariant current = MeshVariant::Count;
    GLint uModel = -1, uNormal = -1, uColor = -1;
    for (const DrawItem& item : order_) {
        Renderer* r = item.renderer;
        GpuMesh* gm = MeshFor(static_cast<MeshRenderer*>(r)->mesh);
        if (!gm) continue;
        if (item.variant != current) {
            current = item.variant;
            Program& p = UseMeshProgram(current);
            uModel = p.U("uModel");
            uNormal = p.U("uNormalMat");
            uColor = p.U("uColor");
        }
        const Mat4& model = r->transform().localToWorldMatrix();
        glm::mat3 nm = NormalMatrix(model);
        glUniformMatrix4fv(uModel, 1, GL_FALSE, &model[0][0]);
        glUniformMatrix3fv(uNormal, 1, GL_FALSE, &nm[0][0]);
        UniformColor(uColor, r->color());
        glBindVertexArray(gm->vao);
        glDrawElements(GL_TRIANGLES, gm->count, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += gm->count / 3;
    }
}

void GlRenderer::DrawBlobShadows(Engine& engine, Camera& cam) {
    RenderRegistry& reg = engine.Service<RenderRegistry>();
    if (reg.blobShadows.empty()) return;
    // The light's shadow on a floor (the ambient and the share of the light its strength leaves), darkened once
    // more at the centre: a small contact shadow has to read as well as the long cast one did.
    const Color& amb = RenderSettings::Current().ambientLight;
    // How squarely the light meets a level floor: 1 when it points straight down, 0 when it is
    // level or points up.
    float ndl = std::max(0.f, -light_.direction.y);
    Vec3 ambient(amb.r, amb.g, amb.b), lit = ambient + light_.color * ndl;
    Vec3 shade = ambient + light_.color * (ndl * (1.f - light_.strength));
    // With ambient 0.2, light 0.8, a vertical direction and strength 0.5, lit is 1.0 and shade
    // 0.6, so the tint is 0.6 and its square 0.36. The small floor under the divisor covers a
    // black scene.
    Vec3 tint = glm::clamp(shade / glm::max(lit, Vec3(1e-4f)), Vec3(0), Vec3(1));
    tint *= tint;
    Vec3 eye = cam.transform().position(), fwd = cam.transform().forward();

    std::vector<ColorVertex>& verts = verts_;
    verts.clear();
    for (BlobShadow* blob : reg.blobShadows) {
        if (!blob->IsActiveAndEnabled() || !cam.DrawsLayer(blob->gameObject().layer)) continue;
        // ground_ includes ground outside the view, gathered by RenderCamera. A blob without a
        // placement or with no opacity is skipped, and so is one too far away, measured along the
        // view direction and not in a straight line.
        std::optional<BlobPlacement> at = blob->Place(ground_, light_.direction);
        if (!at || at->opacity <= 0.f || glm::dot(at->centre - eye, fwd) > light_.distance) continue;
        Color c{tint.x, tint.y, tint.z, at->opacity};
        Vec3 o = at->centre;
        // The texture coordinates run from -1 to 1, so they are zero at the blob's centre and
        // their length grows toward the rim.
        ColorVertex a{o - at->halfX - at->halfZ, {-1, -1}, c}, b{o - at->halfX + at->halfZ, {-1, 1}, c};
        ColorVertex d{o + at->halfX + at->halfZ, {1, 1}, c}, e{o + at->halfX - at->halfZ, {1, -1}, c};
        verts.insert(verts.end(), {a, b, d, a, d, e});
    }
    if (verts.empty()) return;
    // Multiplied into what is drawn, lifted toward the camera in depth so the ground under it does not hide it.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The result is source times destination, so overlapping shadows darken each other, while the
    // target's alpha stays as it was.
    glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.f, -4.f);
    glUseProgram(blob_.id);
    SetCameraUniforms(blob_, cam, viewProj_, true);
    StreamColorVertices(verts);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
    ++stats_.drawCalls;
    stats_.triangles += int(verts.size() / 3);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    // The ghost depth pass may come next and does not set depth writes or culling itself; it
    // counts on both being on again.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Works in two passes: the outlined meshes are painted in flat colours into a separate mask
// texture, then one full-screen triangle reads the mask and blends the outline over the camera's
// target. Both are limited to the screen box of the outlined meshes.
void GlRenderer::DrawOutline(Engine& engine, Camera& cam, const Rect& vp, GLuint targetFbo) {
    const OutlineSettings& settings = RenderSettings::Current().outline;
    RenderRegistry& reg = engine.Service<RenderRegistry>();
    auto& items = outlined_;
    auto& found = found_;
    items.clear();
    for (Outline* o : reg.outlines) {
        if (!o->IsActiveAndEnabled()) continue;
        found.clear();
        if (o->includeChildren)
            o->gameObject().GetComponentsInChildren(found);
        else
            o->gameObject().GetComponents(found);
        // The outline's own colour is multiplied by the global one. Alpha 1 tells covered mask
        // pixels from the cleared ones, which have 0.
        Color c{o->color.r * settings.color.r, o->color.g * settings.color.g, o->color.b * settings.color.b, 1};
        for (MeshRenderer* r : found)
            if (r->IsActiveAndEnabled() && r->mesh && cam.DrawsLayer(r->gameObject().layer)) items.emplace_back(r, c);
    }
    if (items.empty()) return;
    int w = std::max(1, int(vp.width)), h = std::max(1, int(vp.height));
    CameraParams cp = cam.params();
    cp.pixelRect = {0, 0, float(w), float(h)};
    Mat4 viewProj = Projection::ProjectionMatrix(cp) * Projection::ViewMatrix(cp.position, cp.rotation);
    // The setting is meant for a viewport ReferenceWidth wide and scales with the real one: at
    // twice that width, 3 becomes 6. It never drops below one pixel.
    float width = std::max(1.f, settings.width * float(w) / ReferenceWidth);

    // Screen box of the outlined renderers: mask and composite only touch it.
    Vec2 lo(1e30f), hi(-1e30f);
    bool behind = false;
    for (auto& [r, c] : items) {
        Bounds b = r->bounds();
        for (int i = 0; i < 8; ++i) {
            Vec3 corner = b.center + b.extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            Vec3 s = Projection::WorldToScreen(cp, corner);
            if (s.z <= 0) behind = true;
            lo = glm::min(lo, Vec2(s));
            hi = glm::max(hi, Vec2(s));
        }
    }
    // The projection of a point behind the eye is meaningless, so one such corner makes the box
    // the whole viewport.
    if (behind) {
        lo = Vec2(0);
        hi = Vec2(float(w), float(h));
    }
    // Leaves room for the outline itself, which lies outside the meshes, plus two pixels: at width
    // 4 a low edge of 10 moves to 4. The box then stays inside the viewport, and one that is
    // wholly outside collapses and ends the pass.
    lo = glm::clamp(lo - Vec2(width + 2.f), Vec2(0), Vec2(float(w), float(h)));
    hi = glm::clamp(hi + Vec2(width + 2.f), Vec2(0), Vec2(float(w), float(h)));
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    // Rounded outward: from 3.7 to 9.2 starts at pixel 3 and is 10 - 3 = 7 wide.
    GLint sx = GLint(lo.x), sy = GLint(lo.y);
    GLsizei sw = GLsizei(std::ceil(hi.x)) - sx, sh = GLsizei(std::ceil(hi.y)) - sy;

    // Created at first need, so a game without outlines never pays for the mask.
    if (!maskFbo_) {
        glGenFramebuffers(1, &maskFbo_);
        glGenTextures(1, &maskTex_);
    }
    if (maskW_ != w || maskH_ != h) {
        maskW_ = w;
        maskH_ = h;
        glBindTexture(GL_TEXTURE_2D, maskTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Nearest sampling returns the mask's colours as written, without mixing those of
        // neighbouring texels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, maskFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, maskTex_, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, maskFbo_);
    glViewport(0, 0, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(sx, sy, sw, sh);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // With no depth test the mask holds the full silhouettes, even behind other geometry. Where
    // two outlined meshes overlap, the later one in the list sets the colour.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(mask_.id);
    glUniformMatrix4fv(mask_.U("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    for (auto& [r, c] : items) {
        GpuMesh* gm = MeshFor(r->mesh);
        if (!gm) continue;
        const Mat4& model = r->transform().localToWorldMatrix();
        glUniformMatrix4fv(mask_.U("uModel"), 1, GL_FALSE, &model[0][0]);
        UniformColor(mask_.U("uColor"), c);
        glBindVertexArray(gm->vao);
        glDrawElements(GL_TRIANGLES, gm->count, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
    glViewport(GLint(vp.x), GLint(vp.y), w, h);
    // The mask starts at 0,0 but the camera's viewport may not, so the box is shifted by the
    // viewport's origin.
    glScissor(GLint(vp.x) + sx, GLint(vp.y) + sy, sw, sh);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(outline_.id);
    glBindTexture(GL_TEXTURE_2D, maskTex_);
    glUniform1i(outline_.U("uMask"), 0);
    glUniform2f(outline_.U("uTexel"), 1.f / float(w), 1.f / float(h));
    glUniform1f(outline_.U("uWidth"), width);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    // The scissor has to be off again for the passes that follow, which draw to the whole
    // viewport; the banded path, which needs it on, never runs together with outlines.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// Replaces the whole buffer on each call, which lets the driver hand out new storage instead of
// waiting for the GPU to finish with the old. It leaves streamVao_ bound, and the callers'
// glDrawArrays depends on that.
void GlRenderer::StreamColorVertices(const std::vector<ColorVertex>& v) {
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(ColorVertex)), v.data(), GL_STREAM_DRAW);
}

void GlRenderer::DrawTranslucent(Engine&, Camera& cam, std::vector<Renderer*>& items) {
    if (items.empty()) return;
    Vec3 eye = cam.transform().position();
    // The sorting order comes before distance: order 0 at distances 5 and 9 and order 1 at 20 are
    // drawn as 9, 5, 20. The same order goes far to near, as blending requires.
    StableSortInPlace(items.begin(), items.end(), [&](Renderer* a, Renderer* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return glm::length(a->bounds().center - eye) > glm::length(b->bounds().center - eye);
    });
    CameraParams cp = cam.params();
    Mat4 viewProj = Projection::ProjectionMatrix(cp) * Projection::ViewMatrix(cp.position, cp.rotation);
    Vec3 right = cam.transform().right(), up = cam.transform().up(), fwd = cam.transform().forward();

    glEnable(GL_DEPTH_TEST);
    // These items are hidden by opaque surfaces but write no depth, so they cannot cut holes into
    // one another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glUseProgram(color_.id);
    SetCameraUniforms(color_, cam, viewProj, true);
    glUniform1i(color_.U("uTex"), 0);
    GLint uTextured = color_.U("uTextured"), uFog = color_.U("uFog");
    bool fogOn = RenderSettings::Current().fog.enabled;

    std::vector<ColorVertex>& verts = verts_;
    verts.clear();
    GLuint batchTex = 0;
    bool batchAdditive = false, batchFog = true, open = false;
    // Draws the collected vertices with the state of the batch they belong to. Before the first
    // item, or when an item added no geometry, there is nothing to draw and it returns.
    auto flush = [&] {
        if (!open || verts.empty()) return;
        StreamColorVertices(verts);
        glBindTexture(GL_TEXTURE_2D, batchTex ? batchTex : whiteTex_);
        glUniform1i(uTextured, batchTex ? 1 : 0);
        glUniform1i(uFog, batchFog && fogOn ? 1 : 0);
        // Additive items brighten the colour and leave the target's alpha alone; the others blend
        // as the ghosts do.
        if (batchAdditive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
        ++stats_.drawCalls;
        stats_.triangles += int(verts.size() / 3);
        verts.clear();
    };
    for (Renderer* r : items) {
        GLuint tex = 0;
        bool additive = r->material && r->material->additive;
        bool fog = r->kind() != Renderer::Kind::Line;  // bullet paths stay readable at any distance
        if (r->kind() == Renderer::Kind::Particles)
            tex = TextureFor(r->material && r->material->texture ? r->material->texture : Sprites::Circle()->texture);
        else if (r->kind() == Renderer::Kind::Sprite) {
            auto* sr = static_cast<SpriteRenderer*>(r);
            tex = sr->sprite && sr->sprite->texture ? TextureFor(sr->sprite->texture) : 0;
        } else if (r->material && r->material->texture)
            tex = TextureFor(r->material->texture);
        // Only neighbours in the sorted order share a draw, since merging across others would
        // change the blending: textures A, A, B, A take three draws.
        if (!open || tex != batchTex || additive != batchAdditive || fog != batchFog) {
            // Must run before the batch variables change, because flush reads them for the
            // vertices already collected.
            flush();
            batchTex = tex;
            batchAdditive = additive;
            batchFog = fog;
            open = true;
        }
        switch (r->kind()) {
            case Renderer::Kind::Line:
                static_cast<LineRenderer*>(r)->BuildGeometry(eye, cam.orthographic, fwd, verts);
                break;
            case Renderer::Kind::Particles: {
                auto* ps = static_cast<ParticleSystem*>(r);
                // Particles of one system go in the order they are stored, not by distance.
                for (auto& p : ps->particles())
                    AppendBillboard(ps->WorldPosition(p), ps->SizeOf(p), ps->ColorOf(p), right, up, verts);
                break;
            }
            case Renderer::Kind::Sprite: {
                auto* sr = static_cast<SpriteRenderer*>(r);
                Vec3 c[4];
                sr->LocalCorners(c);
                const Mat4& m = sr->transform().localToWorldMatrix();
                Rect uv = sr->sprite ? sr->sprite->uvRect() : Rect{0, 0, 1, 1};
                float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
                // Flipping swaps the texture coordinates and leaves the corners alone.
                if (sr->flipX) std::swap(u0, u1);
                if (sr->flipY) std::swap(v0, v1);
                Color rc = r->color();
                Color col{sr->tint.r * rc.r, sr->tint.g * rc.g, sr->tint.b * rc.b, sr->tint.a * rc.a};
                ColorVertex a{Vec3(m * Vec4(c[0], 1)), {u0, v0}, col}, b{Vec3(m * Vec4(c[1], 1)), {u0, v1}, col};
                ColorVertex d{Vec3(m * Vec4(c[2], 1)), {u1, v1}, col}, e{Vec3(m * Vec4(c[3], 1)), {u1, v0}, col};
                verts.insert(verts.end(), {a, b, d, a, d, e});
                break;
            }
            case Renderer::Kind::Mesh: break;
        }
    }
    // The loop flushes only on a change, so the last batch is still waiting here.
    flush();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::DrawOverlay(int width, int height) {
    if (overlay_.indices.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // Expects colours already multiplied by their alpha, unlike the blending used for the world.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Uniforms that hold for the whole overlay are set once for each program, so the command loop
    // only changes what differs between commands. The plain variant samples no texture.
    for (Program& p : uiPrograms_) {
        glUseProgram(p.id);
        glUniform2f(p.U("uScreen"), float(width), float(height));
        if (&p != &uiPrograms_[size_t(UiVariant::Plain)]) glUniform1i(p.U("uTex"), 0);
    }
    for (UiVariant v : {UiVariant::Text, UiVariant::TextOutline}) {
        glUseProgram(uiPrograms_[size_t(v)].id);
        glUniform1f(uiPrograms_[size_t(v)].U("uEdge"), Font::EdgeValue);
    }
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(overlay_.vertices.size() * sizeof(Vertex2D)), overlay_.vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(overlay_.indices.size() * 4), overlay_.indices.data(),
                 GL_STREAM_DRAW);
    Program& outlined = uiPrograms_[size_t(UiVariant::TextOutline)];
    GLint uOutline = outlined.U("uOutlineColor"), uShift = outlined.U("uOutlineShift");
    // Neither starting value matches a real state, so the first command sets both its program and
    // its blending.
    GLuint program = 0;
    int blending = -1;
    for (const DrawCommand2D& cmd : overlay_.commands) {
        if (cmd.indexCount == 0) continue;
        UiVariant v = UiVariant::Image;
        if (cmd.mode == DrawCommand2D::Mode::DistanceField)
            v = cmd.outlineColor.a > 0.f ? UiVariant::TextOutline : UiVariant::Text;
        else if (!cmd.texture)
            v = UiVariant::Plain;
        if (uiPrograms_[size_t(v)].id != program) {
            program = uiPrograms_[size_t(v)].id;
            glUseProgram(program);
        }
        // Set only while the outlined text program is current, as these calls act on the program
        // in use. The width is converted from pixels to the units of the distance field.
        if (v == UiVariant::TextOutline) {
            UniformColor(uOutline, cmd.outlineColor);
            glUniform1f(uShift, cmd.outlineWidth * Font::DistancePerPixel);
        }
        if (v != UiVariant::Plain) glBindTexture(GL_TEXTURE_2D, TextureFor(cmd.texture));
        // Opaque panels go down unblended: the rasterizer then drops what they cover instead of shading it.
        if (int blend = cmd.opaque ? 0 : 1; blend != blending) {
            blending = blend;
            if (blend)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        if (cmd.clip) {
            glEnable(GL_SCISSOR_TEST);
            // Rounded outward to whole pixels: x 10.4 and width 20 give 10 up to 31, which is 21
            // wide. A negative size is raised to 0, because glScissor rejects it.
            GLint x = GLint(std::floor(cmd.clip->x)), y = GLint(std::floor(cmd.clip->y));
            glScissor(x, y, std::max(0, GLsizei(std::ceil(cmd.clip->x + cmd.clip->width)) - x),
                      std::max(0, GLsizei(std::ceil(cmd.clip->y + cmd.clip->height)) - y));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (v == UiVariant::Image && cmd.texture->kind() == Texture::Kind::Render) {
            // The shortcut applies only to textures filled in this frame. It relies on the
            // program, texture and blending set above. If it declines, it has changed no state and
            // the normal draw follows; if it accepts, the next command sets the scissor anew.
            auto found = targets_.find(cmd.texture->id());
            if (found != targets_.end() && found->second.frame == frame_ && DrawRenderTextureImage(cmd, found->second))
                continue;
        }
        glDrawElements(GL_TRIANGLES, GLsizei(cmd.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(cmd.firstIndex) * 4));
        ++stats_.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Draws an image of a render texture but shades only the part the camera drew, and fills the plain
// background around it with clears. Returns true when the command is finished, and false, before
// any GL call, when the quad or the background does not fit.
bool GlRenderer::DrawRenderTextureImage(const DrawCommand2D& cmd, const GpuTarget& target) {
    // One upright quad whose texture coordinates follow its corners (u along x, v along y).
    if (cmd.indexCount != 6 || target.width <= 0 || target.height <= 0) return false;
    const uint32_t* idx = overlay_.indices.data() + cmd.firstIndex;
    Vec2 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 6; ++i) {
        lo = glm::min(lo, overlay_.vertices[idx[i]].position);
        hi = glm::max(hi, overlay_.vertices[idx[i]].position);
    }
    if (hi.x - lo.x < 1.f || hi.y - lo.y < 1.f) return false;
    const Vertex2D& first = overlay_.vertices[idx[0]];
    Vec2 uvLo(0), uvHi(0);  // the texture coordinates at lo and hi
    // Finds, for each axis on its own, a vertex at the low and one at the high edge and takes
    // their texture coordinates. An image shown upside down simply has the larger v at the low
    // edge.
    for (int axis = 0; axis < 2; ++axis) {
        const Vertex2D* a = nullptr;
        const Vertex2D* b = nullptr;
        for (int i = 0; i < 6; ++i) {
            const Vertex2D& p = overlay_.vertices[idx[i]];
            if (p.position[axis] == lo[axis]) a = &p;
            if (p.position[axis] == hi[axis]) b = &p;
        }
        if (!a || !b) return false;
        uvLo[axis] = a->uv[axis];
        uvHi[axis] = b->uv[axis];
    }
    // Each vertex must lie on the straight mapping between those edges and share one colour. A
    // rotated quad or a colour gradient fails and is drawn normally.
    for (int i = 0; i < 6; ++i) {
        const Vertex2D& p = overlay_.vertices[idx[i]];
        const Vec2 t = (p.position - lo) / (hi - lo), expect = uvLo + t * (uvHi - uvLo);
        if (glm::any(glm::greaterThan(glm::abs(p.uv - expect), Vec2(1e-4f)))) return false;
        if (p.color != first.color) return false;
    }
    // The drawn texels in screen pixels, through the quad's mapping (either way round).
    const Vec2 texels(float(target.width), float(target.height));
    // For a quad from x = 100 to 300 over 256 texels, texel 64 is u = 0.25 and lands at 150.
    // Mirrored, with u from 1 to 0, it is (0.25 - 1) / -1 = 0.75 and lands at 250, which is why
    // the corners are put in order again below.
    auto toScreen = [&](Vec2 texel) { return lo + (texel / texels - uvLo) / (uvHi - uvLo) * (hi - lo); };
    const Vec2 c0 = toScreen(target.content.min()), c1 = toScreen(target.content.max());
    const Rect quad = Rect::FromMinMax(lo, hi);
    const Rect drawn = Rect::FromMinMax(glm::min(c0, c1), glm::max(c0, c1));
    // Around what was drawn the texture holds the cleared colour: fully clear adds nothing; an opaque colour under an
    // opaque tint is that colour, painted as a clear of each band. Anything else is drawn as it is.
    const Color& bg = target.clearedTo;
    const bool clearBg = bg.a <= 0.f, solidBg = bg.a >= 1.f && first.color.a >= 1.f;
    if (!clearBg && !solidBg) return false;
    // In whole pixels: the quad covers the pixels whose centres it holds, the scissor those its box starts in.
    auto span = [](float quadLo, float quadHi, float clipLo, float clipHi) {
        // A quad starting at 10.3 covers pixel 10, whose centre is 10.5; one starting at 10.6
        // begins at 11. An end at 20.5 excludes pixel 20. The clip edges round as the scissor in
        // DrawOverlay does.
        return Vec2(std::max(std::ceil(quadLo - 0.5f), std::floor(clipLo)),
                    std::min(std::ceil(quadHi - 0.5f), std::ceil(clipHi)));
    };
    const Rect clip = cmd.clip ? *cmd.clip : quad;
    const Vec2 xs = span(lo.x, hi.x, clip.x, clip.x + clip.width), ys = span(lo.y, hi.y, clip.y, clip.y + clip.height);
    if (xs.y <= xs.x || ys.y <= ys.x) return true;  // nothing of it shows
    // The drawn part, rounded outward and held inside the visible span. The end is clamped from
    // ix0 up, so it never lies before the start.
    const float ix0 = std::clamp(std::floor(drawn.x), xs.x, xs.y),
                ix1 = std::clamp(std::ceil(drawn.x + drawn.width), ix0, xs.y);
    const float iy0 = std::clamp(std::floor(drawn.y), ys.x, ys.y),
                iy1 = std::clamp(std::ceil(drawn.y + drawn.height), iy0, ys.y);
    auto scissor = [](float x0, float y0, float x1, float y1) {
        glScissor(GLint(x0), GLint(y0), GLsizei(x1 - x0), GLsizei(y1 - y0));
    };
    glEnable(GL_SCISSOR_TEST);
    if (solidBg) {
        // The clear replaces the blended draw, so the tint that the quad's vertices would apply is
        // multiplied in here.
        glClearColor(bg.r * first.color.r, bg.g * first.color.g, bg.b * first.color.b, 1.f);
        // Full-width strips under and over the drawn part, then the pieces left and right of it.
        // For a span of 0..100 both ways and a drawn part of 20..60 by 30..80, they cover 3000 +
        // 2000 + 1000 + 2000 pixels, and with the 2000 drawn that makes 10000 with no overlap.
        const float bands[4][4] = {
            {xs.x, ys.x, xs.y, iy0}, {xs.x, iy1, xs.y, ys.y}, {xs.x, iy0, ix0, iy1}, {ix1, iy0, xs.y, iy1}};
        for (const auto& b : bands) {
            if (b[2] <= b[0] || b[3] <= b[1]) continue;
            scissor(b[0], b[1], b[2], b[3]);
            glClear(GL_COLOR_BUFFER_BIT);
            ++stats_.drawCalls;
        }
    }
    if (ix1 > ix0 && iy1 > iy0) {
        // The whole quad is submitted and the scissor cuts it, so the texture coordinates need no
        // adjusting.
        scissor(ix0, iy0, ix1, iy1);
        glDrawElements(GL_TRIANGLES, GLsizei(cmd.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(cmd.firstIndex) * 4));
        ++stats_.drawCalls;
    }
    return true;
}

// Reads the window's back buffer as RGBA, bottom row first as GL delivers it. A swap may leave
// that buffer undefined, so GlBackend::Screenshot renders the frame again just before calling
// this.
std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the window is opaque whatever the blend left in alpha
    return px;
}

}  // namespace qs
