/*
 * Turns a model into a picture without a GPU. FrontView supplies a view matrix, Collect flattens
 * the model's meshes into coloured triangles in that view, and Rasterize draws them into a texture
 * through a depth buffer. Callers measure the collected triangles in between to choose the centre
 * and extent. No state is kept between calls.
 */
#include "game/meta/picture/ModelPicture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/Renderer.h"

namespace qs::ModelPicture {

// The turn is applied first and the mirror second. Mirroring x reverses the winding of triangles,
// so later steps must not rely on winding to tell front from back.
Mat4 FrontView(float yawDegrees) {
    return glm::scale(Mat4(1), Vec3(-1, 1, 1)) * glm::mat4_cast(Math::AngleAxis(yawDegrees, Math::Up));
}

std::vector<Triangle> Collect(GameObject& model, const Mat4& view) {
    std::vector<MeshRenderer*> renderers;
    model.GetComponentsInChildren(renderers, true);
    std::vector<Triangle> tris;
    for (MeshRenderer* r : renderers) {
        if (!r->mesh) continue;
        const Mesh& m = *r->mesh;
        Mat4 toView = view * r->transform().localToWorldMatrix();
        // The inverse transpose keeps normals perpendicular to their surfaces under uneven scale,
        // where the plain matrix would tilt them.
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toView)));
        Color tint = r->color();
        // One or two indices left over at the end of the list are ignored.
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            Triangle t;
            Color c{0, 0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                uint32_t v = m.indices[i + size_t(k)];
                t.p[k] = Vec3(toView * Vec4(m.positions[v], 1.f));
                Color vc = v < m.colors.size() ? m.colors[v] : Color();
                // The triangle takes the mean of its three vertex colours and is made opaque, so
                // vertex alpha and the tint's alpha have no effect.
                c = {c.r + vc.r / 3, c.g + vc.g / 3, c.b + vc.b / 3, 1};
            }
            uint32_t v0 = m.indices[i];
            // Flat shading needs one normal per triangle, and the first vertex supplies it; a mesh
            // without normals is treated as facing the viewer.
            Vec3 n = v0 < m.normals.size() ? normalMatrix * m.normals[v0] : Vec3(0, 0, 1);
            float len = glm::length(n);
            t.normal = len > 0 ? n / len : Vec3(0, 0, 1);
            t.color = {c.r * tint.r, c.g * tint.g, c.b * tint.b, 1};
            tris.push_back(t);
        }
    }
    return tris;
}

namespace {
// Twice the signed area of the triangle a, b, p; the sign tells on which side of the line a-b the
// point lies. For a = (0,0), b = (4,0), p = (0,3) it is 12.
float Edge(const Vec2& a, const Vec2& b, const Vec2& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

}  // namespace

std::shared_ptr<Texture2D> Rasterize(const std::vector<Triangle>& tris, Vec2 centre, float extent, int size) {
    const int ss = 2;  // supersampling per axis
    const int n = size * ss;
    std::vector<float> depth(size_t(n) * size_t(n), -std::numeric_limits<float>::infinity());
    std::vector<Color> color(size_t(n) * size_t(n), Color(0, 0, 0, 0));
    const Vec3 light = glm::normalize(Vec3(-0.45f, 0.75f, 0.6f));
    // Samples per picture unit: size 256 gives n = 512, and with an extent of 0.5 the scale is
    // 512. The extent must be above zero when there are triangles to draw.
    const float scale = float(n) / (extent * 2.f);
    auto toPixel = [&](const Vec3& p) {
        // Picture y points up while sample rows run downward, so y is flipped here and the rows
        // are flipped back when the texture is written.
        return Vec2((p.x - centre.x) * scale + float(n) * 0.5f, (centre.y - p.y) * scale + float(n) * 0.5f);
    };
    for (const Triangle& t : tris) {
        Vec2 a = toPixel(t.p[0]), b = toPixel(t.p[1]), c = toPixel(t.p[2]);
        float area = Edge(a, b, c);
        // A triangle seen edge-on covers nothing, and its area is the divisor of the weights
        // below.
        if (std::abs(area) < 1e-6f) continue;
        // The bounding box is clipped to the grid, which keeps the buffer indices in range and
        // drops triangles outside the frame.
        int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
        int x1 = std::min(n - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
        int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
        int y1 = std::min(n - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
        if (x0 > x1 || y0 > y1) continue;
        Vec3 nrm = t.normal.z < 0 ? -t.normal : t.normal;  // the side the viewer sees
        // Brightness runs from 0.62 facing away from the light to 1.10 facing it, hence the cap at
        // 1 for each channel.
        float lit = 0.62f + 0.48f * std::max(0.f, glm::dot(nrm, light));
        Color shaded{std::min(1.f, t.color.r * lit), std::min(1.f, t.color.g * lit), std::min(1.f, t.color.b * lit), 1};
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                Vec2 p(float(x) + 0.5f, float(y) + 0.5f);
                // Dividing by the signed area makes the weights positive inside the triangle for
                // either winding, so mirrored views need no special case. The weights sum to 1 and
                // also interpolate depth.
                float w0 = Edge(b, c, p) / area, w1 = Edge(c, a, p) / area, w2 = Edge(a, b, p) / area;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                float z = w0 * t.p[0].z + w1 * t.p[1].z + w2 * t.p[2].z;
                size_t i = size_t(y) * size_t(n) + size_t(x);
                // Greater z is nearer the viewer; at equal depth the triangle drawn first stays.
                if (z <= depth[i]) continue;
                depth[i] = z;
                color[i] = shaded;
            }
    }
    // Resolve the samples, then put a dark rim around the figure so it reads on light and dark panels alike.
    std::vector<Color> px(size_t(size) * size_t(size), Color(0, 0, 0, 0));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Color sum{0, 0, 0, 0};
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    const Color& c = color[size_t(y * ss + sy) * size_t(n) + size_t(x * ss + sx)];
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            // Colour is averaged over covered samples only, so empty ones do not darken the edge:
            // one red sample of four gives pure red with alpha 0.25.
            if (sum.a > 0)
                px[size_t(y) * size_t(size) + size_t(x)] = {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a,
                                                            sum.a / float(ss * ss)};
        }
    const Color rim{0.13f, 0.12f, 0.2f, 1};
    // The rim grows with the picture: 2 pixels at size 256, and at least 1 for small sizes.
    const int radius = std::max(1, size / 96);
    auto texture = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float cover = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    int xx = x + dx, yy = y + dy;
                    // The extra 1 rounds out the disc: radius 1 takes in the diagonal neighbours,
                    // while radius 2 takes in (2,1) but not (2,2).
                    if (xx < 0 || yy < 0 || xx >= size || yy >= size || dx * dx + dy * dy > radius * radius + 1)
                        continue;
                    cover = std::max(cover, px[size_t(yy) * size_t(size) + size_t(xx)].a);
                }
            const Color& f = px[size_t(y) * size_t(size) + size_t(x)];
            // The figure is laid over the rim colour by its own alpha, and the strongest alpha
            // nearby becomes the pixel's alpha. An empty pixel beside a solid one thus becomes
            // solid rim, and one with nothing near stays transparent.
            Color out{rim.r + (f.r - rim.r) * f.a, rim.g + (f.g - rim.g) * f.a, rim.b + (f.b - rim.b) * f.a,
                      std::max(cover, f.a)};
            texture->SetPixel(x, size - 1 - y, out);  // rows bottom-up
        }
    texture->MarkChanged();
    return texture;
}

}  // namespace qs::ModelPicture
