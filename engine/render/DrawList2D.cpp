#include "engine/render/DrawList2D.h"

#include <cmath>

namespace qs {

void DrawList2D::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
}

void DrawList2D::SetState(const std::shared_ptr<Texture>& texture, DrawCommand2D::Mode mode,
                          const std::optional<Rect>& clip, const Color& outlineColor, float outlineWidth) {
    if (!commands.empty()) {
        DrawCommand2D& c = commands.back();
        bool same = c.texture == texture && c.mode == mode && c.clip == clip && c.outlineColor == outlineColor &&
                    c.outlineWidth == outlineWidth;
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

namespace {

constexpr size_t kMaxOccluders = 64;
constexpr float kMinOccluderShare = 0.002f;  // of the screen: smaller opaque rectangles hide too little to track
constexpr float kMinCutShare = 0.01f;        // of the screen: smaller quads are only dropped, never cut
constexpr float kMinHiddenShare = 0.25f;     // of a quad: less hidden than this is not worth cutting
constexpr int kMaxCutDepth = 3;              // cuts of a quad's bands around further rectangles

// The screen rectangle of an upright quad (corners in AddQuad's order, or the same turned by a quarter), if it is one.
std::optional<Rect> UprightRect(const Vertex2D* v) {
    auto same = [](float a, float b) { return std::abs(a - b) <= 1e-3f; };
    bool upright = (same(v[0].position.x, v[1].position.x) && same(v[2].position.x, v[3].position.x) &&
                    same(v[0].position.y, v[3].position.y) && same(v[1].position.y, v[2].position.y)) ||
                   (same(v[0].position.y, v[1].position.y) && same(v[2].position.y, v[3].position.y) &&
                    same(v[0].position.x, v[3].position.x) && same(v[1].position.x, v[2].position.x));
    if (!upright) return std::nullopt;
    Vec2 lo = glm::min(glm::min(v[0].position, v[1].position), glm::min(v[2].position, v[3].position));
    Vec2 hi = glm::max(glm::max(v[0].position, v[1].position), glm::max(v[2].position, v[3].position));
    return Rect::FromMinMax(lo, hi);
}

// The pixels a scissor of that clip lets through (the renderer rounds it outwards).
Rect ScissorOf(const Rect& clip) {
    Vec2 lo = glm::floor(clip.min()), hi = glm::ceil(clip.max());
    return Rect::FromMinMax(lo, hi);
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

float Area(const Rect& r) { return r.empty() ? 0.f : r.width * r.height; }

// The vertex at p of an upright quad, its uv and colour interpolated between the corners.
Vertex2D At(const Vertex2D* v, const Rect& r, Vec2 p) {
    const Vertex2D *lo = &v[0], *hi = &v[0];  // the corners at r's lower-left and upper-right
    for (int i = 0; i < 4; ++i) {
        if (glm::all(glm::lessThanEqual(glm::abs(v[i].position - r.min()), Vec2(1e-3f)))) lo = &v[i];
        if (glm::all(glm::lessThanEqual(glm::abs(v[i].position - r.max()), Vec2(1e-3f)))) hi = &v[i];
    }
    const Vertex2D *loHi = lo, *hiLo = lo;  // upper-left, lower-right
    for (int i = 0; i < 4; ++i) {
        if (std::abs(v[i].position.x - r.x) <= 1e-3f && std::abs(v[i].position.y - (r.y + r.height)) <= 1e-3f)
            loHi = &v[i];
        if (std::abs(v[i].position.x - (r.x + r.width)) <= 1e-3f && std::abs(v[i].position.y - r.y) <= 1e-3f)
            hiLo = &v[i];
    }
    float tx = r.width > 0 ? (p.x - r.x) / r.width : 0.f, ty = r.height > 0 ? (p.y - r.y) / r.height : 0.f;
    auto mix2 = [&](auto a, auto b, auto c, auto d) {  // a lower-left, b lower-right, c upper-left, d upper-right
        return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
    };
    Vertex2D out;
    out.position = p;
    out.uv = mix2(lo->uv, hiLo->uv, loHi->uv, hi->uv);
    Vec4 c = mix2(Vec4(lo->color.r, lo->color.g, lo->color.b, lo->color.a),
                  Vec4(hiLo->color.r, hiLo->color.g, hiLo->color.b, hiLo->color.a),
                  Vec4(loHi->color.r, loHi->color.g, loHi->color.b, loHi->color.a),
                  Vec4(hi->color.r, hi->color.g, hi->color.b, hi->color.a));
    out.color = {c.x, c.y, c.z, c.w};
    return out;
}

}  // namespace

namespace {
constexpr size_t kMergeLookBack = 64;   // groups searched below a layer for the one it lies on
constexpr float kOpaqueEnough = 0.99f;  // a merged layer at least this opaque hides what is under it

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The one colour of a quad's four corners, if they have one.
std::optional<Color> UniformColor(const Vertex2D* v) {
    for (int i = 1; i < 4; ++i)
        if (!(v[i].color == v[0].color)) return std::nullopt;
    return v[0].color;
}

// `top` blended over `below` (premultiplied, as the renderer blends), as one colour blended once.
Color Over(const Color& below, const Color& top) {
    const float a = top.a + (1.f - top.a) * below.a;
    if (a <= 0.f) return {0, 0, 0, 0};
    auto channel = [&](float t, float b) { return (t * top.a + b * below.a * (1.f - top.a)) / a; };
    return {channel(top.r, below.r), channel(top.g, below.g), channel(top.b, below.b), a};
}
}  // namespace

void DrawList2D::MergeLayers(float screenArea) {
    for (size_t g = 0; g < groups_.size(); ++g) {
        const Group& top = groups_[g];
        const DrawCommand2D& cmd = commands[top.command];
        if (top.count != 6 || cmd.texture || cmd.mode != DrawCommand2D::Mode::Image || cmd.opaque) continue;
        Vertex2D* v = &vertices[indices[top.first]];
        std::optional<Rect> rect = UprightRect(v);
        std::optional<Color> color = UniformColor(v);
        if (!rect || !color || Area(*rect) < kMinCutShare * screenArea) continue;
        // The nearest group below that reaches into the rectangle must be a plain quad of one colour holding it.
        for (size_t k = g, looked = 0; k-- > 0 && looked < kMergeLookBack; ++looked) {
            const Group& below = groups_[k];
            if (!Overlap(below.box, *rect)) continue;
            const DrawCommand2D& under = commands[below.command];
            Vertex2D* u = &vertices[indices[below.first]];
            std::optional<Rect> held = below.count == 6 ? UprightRect(u) : std::nullopt;
            std::optional<Color> underColor = below.count == 6 ? UniformColor(u) : std::nullopt;
            if (held && underColor && !under.texture && under.mode == DrawCommand2D::Mode::Image &&
                under.clip == cmd.clip && cuts_[k].kind == Cut::Keep && Inside(*rect, *held)) {
                Color merged = Over(*underColor, *color);
                // All but opaque: drawn opaque (unblended, the cheaper fill), and what is under it is left out.
                cuts_[g].occludes = merged.a >= kOpaqueEnough;
                if (cuts_[g].occludes) merged.a = 1.f;
                for (int i = 0; i < 4; ++i) v[i].color = merged;
                cuts_[k].kind = Cut::Bands;
                cuts_[k].hole = *rect;
            }
            break;
        }
    }
}

bool DrawList2D::CullHidden(int screenWidth, int screenHeight) {
    const float screenArea = float(std::max(1, screenWidth)) * float(std::max(1, screenHeight));
    groups_.clear();
    for (uint32_t c = 0; c < commands.size(); ++c) {
        const DrawCommand2D& cmd = commands[c];
        const uint32_t end = cmd.firstIndex + cmd.indexCount;
        for (uint32_t i = cmd.firstIndex; i + 2 < end;) {
            const uint32_t b = indices[i];
            const bool quad = i + 5 < end && indices[i + 1] == b + 1 && indices[i + 2] == b + 2 &&
                              indices[i + 3] == b && indices[i + 4] == b + 2 && indices[i + 5] == b + 3;
            const uint32_t count = quad ? 6u : 3u;
            Vec2 lo(1e30f), hi(-1e30f);
            for (uint32_t k = i; k < i + count; ++k) {
                lo = glm::min(lo, vertices[indices[k]].position);
                hi = glm::max(hi, vertices[indices[k]].position);
            }
            groups_.push_back({i, count, c, Rect::FromMinMax(lo, hi)});
            i += count;
        }
    }
    cuts_.assign(groups_.size(), {});
    MergeLayers(screenArea);
    // From the top down: each upright quad against the opaque rectangles drawn after it.
    occluders_.clear();
    bool coversScreen = false;
    const Rect screen{0, 0, float(screenWidth), float(screenHeight)};
    for (size_t g = groups_.size(); g-- > 0;) {
        const Group& group = groups_[g];
        if (group.count != 6) continue;
        const DrawCommand2D& cmd = commands[group.command];
        const Vertex2D* v = &vertices[indices[group.first]];
        std::optional<Rect> rect = UprightRect(v);
        if (!rect) continue;
        Rect seen = cmd.clip ? rect->Intersect(ScissorOf(*cmd.clip)) : *rect;
        Cut& cut = cuts_[g];
        cut.occludersAfter = uint32_t(occluders_.size());
        if (seen.empty()) {
            cut.kind = Cut::Drop;
            continue;
        }
        const bool merged = cut.kind == Cut::Bands;  // cut already, around a layer merged into it
        const Rect* best = nullptr;
        float bestArea = 0;
        for (const Rect& o : occluders_) {
            if (Inside(seen, o)) {
                cut.kind = Cut::Drop;
                break;
            }
            float a = Area(seen.Intersect(o));
            if (a > bestArea) {
                bestArea = a;
                best = &o;
            }
        }
        if (cut.kind == Cut::Drop || merged) continue;
        // Only the quad's own rectangle is cut (a clipped one keeps its scissor, so its bands are clipped as before).
        if (best && Area(*rect) >= kMinCutShare * screenArea && bestArea >= kMinHiddenShare * Area(*rect)) {
            cut.kind = Cut::Bands;
            cut.hole = rect->Intersect(*best);
        }
        if (cmd.opaque || cut.occludes) {
            Rect o = cmd.clip ? rect->Intersect(*cmd.clip) : *rect;
            if (Inside(screen, o)) coversScreen = true;
            if (Area(o) >= kMinOccluderShare * screenArea && occluders_.size() < kMaxOccluders) occluders_.push_back(o);
        }
    }
    // The indices again, command by command, without the hidden quads. A picture drawn in parts may split its
    // command around its plain parts.
    culledIndices_.clear();
    culledCommands_.clear();
    size_t g = 0;
    for (uint32_t c = 0; c < commands.size(); ++c) {
        const DrawCommand2D& cmd = commands[c];
        culledCommands_.push_back(cmd);
        culledCommands_.back().firstIndex = uint32_t(culledIndices_.size());
        for (; g < groups_.size() && groups_[g].command == c; ++g) {
            const Group& group = groups_[g];
            const Cut& cut = cuts_[g];
            if (cut.kind == Cut::Drop) continue;
            if (cut.kind == Cut::Keep) {
                if (group.count == 6 && Area(group.box) >= kMinCutShare * screenArea && EmitPlanned(group, cmd))
                    continue;
                if (cut.occludes && !cmd.opaque) {  // a layer made opaque: unblended, in a command of its own
                    DrawCommand2D& open = culledCommands_.back();
                    open.indexCount = uint32_t(culledIndices_.size()) - open.firstIndex;
                    DrawCommand2D solid = cmd;
                    solid.opaque = true;
                    solid.firstIndex = uint32_t(culledIndices_.size());
                    solid.indexCount = 6;
                    culledIndices_.insert(culledIndices_.end(), indices.begin() + group.first,
                                          indices.begin() + group.first + 6);
                    culledCommands_.push_back(std::move(solid));
                    culledCommands_.push_back(cmd);
                    culledCommands_.back().firstIndex = uint32_t(culledIndices_.size());
                    continue;
                }
                culledIndices_.insert(culledIndices_.end(), indices.begin() + group.first,
                                      indices.begin() + group.first + group.count);
                continue;
            }
            const Vertex2D corners[4] = {vertices[indices[group.first]], vertices[indices[group.first] + 1],
                                         vertices[indices[group.first] + 2], vertices[indices[group.first] + 3]};
            const Rect r = *UprightRect(corners);
            EmitAround(corners, r, r, cut.hole, cut.occludersAfter, 0, screenArea);
        }
        DrawCommand2D& last = culledCommands_.back();
        last.indexCount = uint32_t(culledIndices_.size()) - last.firstIndex;
    }
    commands.swap(culledCommands_);
    indices.swap(culledIndices_);
    return coversScreen;
}

bool DrawList2D::EmitPlanned(const Group& group, const DrawCommand2D& cmd) {
    if (!cmd.texture || cmd.texture->kind() != Texture::Kind::Image || cmd.mode != DrawCommand2D::Mode::Image)
        return false;
    const Vertex2D corners[4] = {vertices[indices[group.first]], vertices[indices[group.first] + 1],
                                 vertices[indices[group.first] + 2], vertices[indices[group.first] + 3]};
    const std::optional<Rect> rect = UprightRect(corners);
    const std::optional<Color> color = UniformColor(corners);
    if (!rect || !color || rect->empty()) return false;
    const Rect& r = *rect;
    // The texture coordinates at the quad's lower-left and upper-right, as texels; the region must be whole texels.
    const Vec2 size(float(cmd.texture->width()), float(cmd.texture->height()));
    const Vec2 tLo = At(corners, r, r.min()).uv * size, tHi = At(corners, r, r.max()).uv * size;
    // Upright means u follows x and v follows y alone: the other two corners must agree.
    const Vec2 tLoHi = At(corners, r, {r.x, r.y + r.height}).uv * size,
               tHiLo = At(corners, r, {r.x + r.width, r.y}).uv * size;
    if (std::abs(tLoHi.x - tLo.x) > 1e-2f || std::abs(tHiLo.y - tLo.y) > 1e-2f) return false;
    const Vec2 lo = glm::min(tLo, tHi), hi = glm::max(tLo, tHi);
    const Vec2 loR = glm::round(lo), hiR = glm::round(hi);
    if (glm::any(glm::greaterThan(glm::abs(lo - loR) + glm::abs(hi - hiR), Vec2(2e-3f)))) return false;
    const ImagePlan* plan =
        imagePlans_.Find(static_cast<const Texture2D&>(*cmd.texture), int(loR.x), int(loR.y), int(hiR.x), int(hiR.y));
    if (!plan || !plan->worthIt) return false;
    // A texel point of the region to its place on the screen (either way round).
    auto toScreen = [&](Vec2 t) { return r.min() + (t - tLo) / (tHi - tLo) * r.size(); };
    auto emit = [&](const Rect& texels, const std::optional<Color>& plain) {
        const Vec2 a = toScreen(texels.min()), b = toScreen(texels.max());
        const Rect part = Rect::FromMinMax(glm::min(a, b), glm::max(a, b));
        const uint32_t base = uint32_t(vertices.size());
        const Vec2 p[4] = {part.min(), {part.x, part.y + part.height}, part.max(), {part.x + part.width, part.y}};
        for (const Vec2& q : p) {
            Vertex2D v = At(corners, r, q);
            if (plain) v.color = *plain;
            vertices.push_back(v);
        }
        culledIndices_.insert(culledIndices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    bool anyPlain = false;
    for (const ImagePlan::Part& part : plan->parts)
        if (!part.plain)
            emit(part.texels, std::nullopt);
        else
            anyPlain = true;
    if (!anyPlain) return true;
    // The plain parts in a command of their own, right after the sampled ones (they do not overlap), then the
    // picture's command goes on.
    auto close = [&] {
        DrawCommand2D& open = culledCommands_.back();
        open.indexCount = uint32_t(culledIndices_.size()) - open.firstIndex;
    };
    close();
    const Color& c = *color;
    DrawCommand2D plainCmd = cmd;
    plainCmd.texture = nullptr;
    plainCmd.firstIndex = uint32_t(culledIndices_.size());
    plainCmd.opaque = false;
    culledCommands_.push_back(std::move(plainCmd));
    for (const ImagePlan::Part& part : plan->parts)
        if (part.plain)
            emit(part.texels, Color{c.r * part.color.r, c.g * part.color.g, c.b * part.color.b, c.a * part.color.a});
    close();
    culledCommands_.push_back(cmd);
    culledCommands_.back().firstIndex = uint32_t(culledIndices_.size());
    return true;
}

void DrawList2D::EmitAround(const Vertex2D* corners, const Rect& quad, const Rect& piece, const Rect& hole,
                            uint32_t occludersAfter, int depth, float screenArea) {
    // The bands above and below the hole, full width, and left and right of it; each is dropped when hidden whole,
    // cut again around what hides a good part of it, or drawn.
    const Rect& h = hole;
    const Rect bands[4] = {
        Rect::FromMinMax({piece.x, h.y + h.height}, piece.max()),
        Rect::FromMinMax(piece.min(), {piece.x + piece.width, h.y}),
        Rect::FromMinMax({piece.x, h.y}, {h.x, h.y + h.height}),
        Rect::FromMinMax({h.x + h.width, h.y}, {piece.x + piece.width, h.y + h.height}),
    };
    for (const Rect& band : bands) {
        if (band.empty()) continue;
        bool hidden = false;
        const Rect* best = nullptr;
        float bestArea = 0;
        for (uint32_t o = 0; o < occludersAfter && !hidden; ++o) {
            hidden = Inside(band, occluders_[o]);
            float a = Area(band.Intersect(occluders_[o]));
            if (a > bestArea) {
                bestArea = a;
                best = &occluders_[o];
            }
        }
        if (hidden) continue;
        if (best && depth + 1 < kMaxCutDepth && Area(band) >= kMinCutShare * screenArea &&
            bestArea >= kMinHiddenShare * Area(band)) {
            EmitAround(corners, quad, band, band.Intersect(*best), occludersAfter, depth + 1, screenArea);
            continue;
        }
        const uint32_t base = uint32_t(vertices.size());
        const Vec2 p[4] = {band.min(), {band.x, band.y + band.height}, band.max(), {band.x + band.width, band.y}};
        for (const Vec2& q : p) vertices.push_back(At(corners, quad, q));
        culledIndices_.insert(culledIndices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

int ScreenOverlay::Add(Producer p) {
    // Ids only count upwards, so removing a producer does not hand its id to a later one.
    int id = nextId_++;
    producers_.emplace_back(id, std::move(p));
    return id;
}

void ScreenOverlay::Remove(int id) {
    std::erase_if(producers_, [id](auto& e) { return e.first == id; });
}

void ScreenOverlay::Build(DrawList2D& list, int w, int h) {
    list.Clear();
    for (size_t i = 0; i < producers_.size(); ++i) producers_[i].second(list, w, h);
}

}  // namespace qs
