#include "engine/render/DrawList2D.h"

namespace qs {

void DrawList2D::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
}

void DrawList2D::SetState(const std::shared_ptr<Texture>& texture, DrawCommand2D::Mode mode, const std::optional<Rect>& clip,
                          const Color& outlineColor, float outlineWidth) {
    if (!commands.empty()) {
        DrawCommand2D& c = commands.back();
        bool same = c.texture == texture && c.mode == mode && c.clip == clip &&
                    c.outlineColor == outlineColor && c.outlineWidth == outlineWidth;
        if (same) return;
        if (c.indexCount == 0) {
            c = {texture, mode, clip, outlineColor, outlineWidth, uint32_t(indices.size()), 0};
            return;
        }
    }
    commands.push_back({texture, mode, clip, outlineColor, outlineWidth, uint32_t(indices.size()), 0});
}

DrawCommand2D& DrawList2D::Current(bool opaque) {
    if (commands.empty()) commands.push_back({});
    DrawCommand2D& c = commands.back();
    opaque = opaque && !c.texture && c.mode == DrawCommand2D::Mode::Image;
    if (c.opaque == opaque) return c;
    if (c.indexCount == 0) {
        c.opaque = opaque;
        return c;
    }
    DrawCommand2D next = c;
    next.firstIndex = uint32_t(indices.size());
    next.indexCount = 0;
    next.opaque = opaque;
    commands.push_back(std::move(next));
    return commands.back();
}

void DrawList2D::AddQuad(const Vec2 p[4], const Vec2 uv[4], const Color& color) {
    DrawCommand2D& c = Current(color.a >= 1.f);
    auto base = uint32_t(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back({p[i], uv[i], color});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    c.indexCount += 6;
}

void DrawList2D::AddRect(const Rect& r, const Rect& uv, const Color& color) {
    const Vec2 p[4] = {r.min(), {r.x, r.y + r.height}, r.max(), {r.x + r.width, r.y}};
    const Vec2 t[4] = {uv.min(), {uv.x, uv.y + uv.height}, uv.max(), {uv.x + uv.width, uv.y}};
    AddQuad(p, t, color);
}

void DrawList2D::AddFan(std::span<const Vertex2D> poly) {
    if (poly.size() < 3) return;
    bool opaque = true;
    for (const Vertex2D& v : poly) opaque = opaque && v.color.a >= 1.f;
    DrawCommand2D& c = Current(opaque);
    auto base = uint32_t(vertices.size());
    vertices.insert(vertices.end(), poly.begin(), poly.end());
    for (uint32_t i = 1; i + 1 < poly.size(); ++i) indices.insert(indices.end(), {base, base + i, base + i + 1});
    c.indexCount += uint32_t(poly.size() - 2) * 3;
}

int ScreenOverlay::Add(Producer p) {
    int id = nextId_++;
    producers_.emplace_back(id, std::move(p));
    return id;
}

void ScreenOverlay::Remove(int id) { std::erase_if(producers_, [id](auto& e) { return e.first == id; }); }

void ScreenOverlay::Build(DrawList2D& list, int w, int h) {
    list.Clear();
    for (size_t i = 0; i < producers_.size(); ++i) producers_[i].second(list, w, h);
}

}  // namespace qs
