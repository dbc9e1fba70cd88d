#pragma once
// Textures (CPU pixels uploaded by the window backend), render textures and sprites.
// Pixel rows are stored bottom-up: texture coordinate (0, 0) is the lower-left corner, as for render textures.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace qs {

class Texture {
public:
    enum class Kind { Image, Render };
    enum class Filter { Bilinear, Point };
    virtual ~Texture() = default;
    virtual Kind kind() const = 0;
    int width() const { return width_; }
    int height() const { return height_; }
    uint64_t id() const { return id_; }
    Filter filter = Filter::Bilinear;

protected:
    Texture(int w, int h);
    int width_, height_;

private:
    uint64_t id_;
};

class Texture2D : public Texture {
public:
    enum class Format { RGBA8, R8 };
    Texture2D(int w, int h, Format format = Format::RGBA8);
    Kind kind() const override { return Kind::Image; }
    Format format() const { return format_; }
    int channels() const { return format_ == Format::RGBA8 ? 4 : 1; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void SetPixel(int x, int y, const Color& c);
    // Call after editing pixels(); the backend uploads again.
    void MarkChanged() { ++version_; }
    uint64_t version() const { return version_; }

    // Reads a PNG (or any format stb_image knows); logs and returns nullptr when the file is missing or broken,
    // not a bounded regular file, or an image larger than MaxImageSide a side.
    static constexpr size_t MaxImageFileSize = size_t(64) << 20;
    static constexpr int MaxImageSide = 8192;
    static std::shared_ptr<Texture2D> Load(const std::string& path);

private:
    Format format_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

// A camera target. Headless it is only the record; the window backend gives it a framebuffer.
class RenderTexture : public Texture {
public:
    RenderTexture(int w, int h, int depthBits = 24) : Texture(w, h), depth(depthBits) {}
    Kind kind() const override { return Kind::Render; }
    int depth;
};

using TexturePtr = std::shared_ptr<Texture>;

// A picture: a rectangle of a texture, with a pivot, a world size (pixelsPerUnit) and 9-slice borders.
struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect rect;         // in texture pixels
    Vec2 pivot{0.5f};  // normalised within rect
    float pixelsPerUnit = 100;
    Vec4 border{0};  // left, bottom, right, top, in pixels (sliced images)
    // Opaque white but for its corners (inside the border and along its edges): a sliced image draws only the
    // corners from the texture and the rest in plain colour, which costs the rasterizer far less than sampling the
    // texture over the largest part of a panel.
    bool plainBetweenCorners = false;
    std::string name;

    Vec2 size() const { return rect.size(); }
    // Texture coordinates of rect.
    Rect uvRect() const;
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, std::string name = "Sprite");
};

using SpritePtr = std::shared_ptr<Sprite>;

// Procedural pictures shared by the whole process (built on first use).
namespace Sprites {
SpritePtr White();
SpritePtr Circle();       // anti-aliased disc, 128 px
SpritePtr RoundedRect();  // 9-slice rounded rectangle, corner radius 32 px
SpritePtr Ring();         // anti-aliased ring, 256 px, 18 % thick
}  // namespace Sprites

// Writes RGBA8 pixels (rows bottom-up) as a PNG file; false on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaBottomUp);

}  // namespace qs
