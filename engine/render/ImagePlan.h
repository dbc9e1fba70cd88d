#pragma once
// Where a region of a picture needs its texture at all. The software rasterizer pays several times more for a
// sampled fragment than for a plain one, and many pictures are mostly clear (an icon's margins) or one colour
// (a disc's middle): split into strips, each strip keeps only the texels that can show, with its run of one colour
// in the middle painted plain. A part keeps a texel of guard on every side (bilinear filtering reads one texel
// beyond a fragment's centre), so it draws the same pixels as the whole region would.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace qs {

struct ImagePlan {
    struct Part {
        Rect texels;  // lower-left origin in texels of the texture, inside the region
        bool plain;   // one colour throughout (with its guard): `color`, straight alpha
        Color color;
    };
    std::vector<Part> parts;  // none: nothing of the region can show
    bool worthIt = false;     // the parts sample clearly fewer texels than the region
};

// The plans of the pictures drawn lately, in a fixed table made up front: a picture whose region changes every
// frame (a bar filling) is planned again each time, without allocating.
class ImagePlans {
public:
    ImagePlans();
    // The plan of the texels [x0, x1) x [y0, y1) of an RGBA picture; nullptr for any other texture or region.
    const ImagePlan* Find(const Texture2D& texture, int x0, int y0, int x1, int y1);

private:
    struct Key {
        uint64_t texture = 0, version = 0;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        ImagePlan plan;
    };
    static void Build(const Texture2D& texture, int x0, int y0, int x1, int y1, ImagePlan& plan);
    std::array<Entry, 128> entries_;
};

}  // namespace qs
