/*
 * Builds CPU-side pixel images and the sprites that show them, and converts between the bottom-up
 * rows kept in memory and the top-down rows of image files. Each texture gets its size and a
 * process-wide id when it is constructed. Images then come from a decoded PNG or JPEG, or from a
 * coverage function sampled at each pixel centre. The stock sprites are built on first use and
 * shared afterwards, so a change to one shows wherever it is used. Failures to load or write are
 * logged and returned as nullptr or false.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/DurableFile.h"
#include "engine/core/Log.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace qs {

namespace {
// Atomic, so textures constructed on different threads still get different ids; counting starts at
// 1.
std::atomic<uint64_t> g_nextTextureId{1};

// Adding 0.5 rounds to nearest, since the cast alone truncates: 0.5 becomes 127.5 + 0.5 = 128.
// Values outside 0..1 are clamped first, as they would not fit a byte.
uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// A square RGBA texture from a coverage function of the pixel centre in [-1, 1]^2.
std::shared_ptr<Texture2D> Procedural(int size, float (*coverage)(float, float, float), float param) {
    auto tex = std::make_shared<Texture2D>(size, size);
    auto& px = tex->pixels();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampling at centres keeps the picture symmetric: with size 4, x = 0 gives -0.75 and
            // x = 3 gives 0.75.
            float u = (float(x) + 0.5f) / float(size) * 2.f - 1.f, v = (float(y) + 0.5f) / float(size) * 2.f - 1.f;
            size_t i = (size_t(y) * size_t(size) + size_t(x)) * 4;
            // Colour stays white even where alpha is 0, so filtering across the soft edge blends
            // alpha only and brings in no dark fringe.
            px[i] = px[i + 1] = px[i + 2] = 255;
            px[i + 3] = ToByte(coverage(u, v, param));
        }
    return tex;
}

// Coverage of a disc of radius 1 with a one-pixel soft edge (param = pixel size in these units).
float DiscCoverage(float u, float v, float pixel) {
    // The distance to the rim in pixels, shifted by half: coverage is 0.5 on the rim, 1 from half
    // a pixel inside and 0 from half a pixel outside.
    return std::clamp((1.f - std::sqrt(u * u + v * v)) / pixel + 0.5f, 0.f, 1.f);
}
// The band between radius 0.64 and 1, both edges softened as in DiscCoverage. The smaller of the
// two coverages wins, so r = 0.5 is inside the outer edge but gets 0 from the inner one.
float RingCoverage(float u, float v, float pixel) {
    float r = std::sqrt(u * u + v * v);
    float outer = std::clamp((1.f - r) / pixel + 0.5f, 0.f, 1.f);
    float inner = std::clamp((r - (1.f - 0.36f)) / pixel + 0.5f, 0.f, 1.f);
    return std::min(outer, inner);
}
}  // namespace

// A zero or negative side becomes 1, so later code can divide by the size and index at least one
// pixel.
Texture::Texture(int w, int h) : width_(std::max(1, w)), height_(std::max(1, h)), id_(g_nextTextureId++) {}

// The buffer is sized from the clamped width_ and height_, not from w and h, and channels() needs
// format_ to be set already. Filling with 255 makes a new image opaque white, which Sprites::White
// uses as it is.
Texture2D::Texture2D(int w, int h, Format format) : Texture(w, h), format_(format) {
    pixels_.assign(size_t(width_) * size_t(height_) * size_t(channels()), 255);
}

// Coordinates outside the image are ignored. The version does not change here, so call MarkChanged
// once the edits are done.
void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    size_t i = (size_t(y) * size_t(width_) + size_t(x)) * size_t(channels());
    // A single-channel image keeps only the alpha of the colour; r, g and b are dropped.
    if (format_ == Format::R8) {
        pixels_[i] = ToByte(c.a);
        return;
    }
    pixels_[i] = ToByte(c.r);
    pixels_[i + 1] = ToByte(c.g);
    pixels_[i + 2] = ToByte(c.b);
    pixels_[i + 3] = ToByte(c.a);
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& path) {
    // The size limit, 64 MiB, also keeps the byte count within the int that stb_image takes. No
    // missing flag is requested, so an absent file is logged like any other read error.
    auto file = DurableFile::ReadAll(path, nullptr, MaxImageFileSize);
    if (!file) {
        Debug::LogError("Texture '" + path + "' could not be read: " + file.error);
        return nullptr;
    }
    const Bytes& bytes = *file.value;
    int w = 0, h = 0, n = 0;
    // A small file can declare a huge image; its size is checked before any pixel is decoded.
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n) || w > MaxImageSide || h > MaxImageSide) {
        Debug::LogError("Texture '" + path + "' could not be read: not an image of at most " +
                        std::to_string(MaxImageSide) + " pixels a side");
        return nullptr;
    }
    // The final 4 makes stb_image expand every file to RGBA, so the row size below does not depend
    // on n, the file's own channel count.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        Debug::LogError("Texture '" + path +
                        "' could not be read: " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
        return nullptr;
    }
    auto tex = std::make_shared<Texture2D>(w, h);
    auto& px = tex->pixels();
    size_t row = size_t(w) * 4;
    // stb_image returns the top row first, so rows are copied in reverse: with h = 3, row 0 takes
    // decoded row 2.
    for (int y = 0; y < h; ++y)
        std::copy_n(data + size_t(h - 1 - y) * row, row, px.begin() + ptrdiff_t(size_t(y) * row));
    // The pixels were copied into the texture; the decoder's buffer belongs to this function and
    // must be released here.
    stbi_image_free(data);
    return tex;
}

// Scales the pixel rectangle by the texture size: {64, 0, 64, 128} in a 128 x 128 texture gives
// {0.5, 0, 0.5, 1}. Without a texture it is the full unit square.
Rect Sprite::uvRect() const {
    if (!texture) return {0, 0, 1, 1};
    float w = float(texture->width()), h = float(texture->height());
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, std::string name) {
    auto s = std::make_shared<Sprite>();
    // Must come before the move below, which empties the pointer. With no texture the rect keeps
    // its default.
    if (texture) s->rect = {0, 0, float(texture->width()), float(texture->height())};
    s->texture = std::move(texture);
    s->name = std::move(name);
    return s;
}

namespace Sprites {
SpritePtr White() {
    static SpritePtr s = Sprite::Create(std::make_shared<Texture2D>(4, 4), "White");
    return s;
}
SpritePtr Circle() {
    // The range -1..1 spans 128 pixels, so one pixel is 2 / 128 units wide.
    static SpritePtr s = Sprite::Create(Procedural(128, DiscCoverage, 2.f / 128.f), "Circle");
    return s;
}
SpritePtr RoundedRect() {
    static SpritePtr s = [] {
        auto sp = Sprite::Create(Procedural(64, DiscCoverage, 2.f / 64.f), "RoundedRect");
        // The border is half of the 64-pixel disc on every side, so each corner slice is a quarter
        // disc and no source pixels are left between the slices.
        sp->border = Vec4(32.f);
        // Its edges' middle rows and columns are 255 but for the outermost texel (254): as plain colour they
        // differ by at most one step of alpha in the outermost pixel.
        sp->plainBetweenCorners = true;
        return sp;
    }();
    return s;
}
SpritePtr Ring() {
    static SpritePtr s = Sprite::Create(Procedural(256, RingCoverage, 2.f / 256.f), "Ring");
    return s;
}
}  // namespace Sprites

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // A longer buffer is accepted and its tail ignored. The product is taken in size_t so that
    // large sizes do not overflow int.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        Debug::LogError("WritePng: no pixels to write to '" + path + "'");
        return false;
    }
    // PNG rows run top-down.
    size_t row = size_t(width) * 4;
    // The input is const and stays bottom-up, so the reversed rows go into a second buffer of the
    // same size.
    std::vector<uint8_t> flipped(row * size_t(height));
    for (int y = 0; y < height; ++y)
        std::copy_n(rgba.begin() + ptrdiff_t(size_t(height - 1 - y) * row), row,
                    flipped.begin() + ptrdiff_t(size_t(y) * row));
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), int(row))) {
        Debug::LogError("WritePng: could not write '" + path + "'");
        return false;
    }
    return true;
}

}  // namespace qs
