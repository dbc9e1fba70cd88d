/*
 * Draws a skin's picture on the CPU and caches it as a sprite. The drawing builds a temporary
 * model, poses it, copies its triangles into picture space, fits a square frame around them and
 * rasterizes that frame. Get runs this when a skin and kind have no sprite yet, while Find first
 * turns a catalogue name into that pair. The cache is shared by the whole process and lasts until
 * Clear.
 */
#include "game/meta/character/CharacterThumbnail.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "game/meta/character/CharacterAnimation.h"
#include "game/meta/character/CharacterRig.h"
#include "game/meta/picture/ModelPicture.h"

namespace qs {

std::shared_ptr<Texture2D> DrawCharacterThumbnail(const CharacterLook& look, const CharacterProportions& proportions,
                                                  ThumbnailKind kind, int size) {
    // The lower bound keeps the pixel grid from being empty, and the upper one limits memory: at
    // 2048 the rasterizer already works on 4096 x 4096 samples.
    size = std::clamp(size, 8, 2048);
    // The model is built out of sight (under an inactive object: nothing registers to be drawn) and dropped again.
    std::optional<Engine> local;
    // Game objects are created below, so when no engine is current one is made that lives until
    // this function returns.
    if (!Engine::TryCurrent()) local.emplace();
    GameObject* stage = GameObject::Create("ThumbnailStage");
    stage->SetActive(false);
    GameObject* model = BuildCharacter(&stage->transform(), look, proportions, CharacterKind::Player);
    // The pose must be set before Collect, which bakes the current transforms into the triangles.
    CharacterAnimation::ApplyClipPose(model->transform(), "Idle", 0.f);
    std::vector<ModelPicture::Triangle> tris =
        ModelPicture::Collect(*model, ModelPicture::FrontView(kind == ThumbnailKind::Portrait ? -22.f : -18.f));
    // The triangles are copies, so the model can go before they are measured and drawn.
    Destroy(stage);

    // The bounds start inside out, so the first accepted point sets both; if they stay that way,
    // nothing was accepted.
    Vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    const float cut = proportions.ChestJointY() - 0.02f;  // the portrait shows the bust
    for (const ModelPicture::Triangle& t : tris)
        for (const Vec3& p : t.p) {
            // FrontView leaves heights unchanged, so picture y can be compared with the rig's
            // joint height. This affects framing only: whole triangles still go to Rasterize, and
            // whatever falls outside the frame is clipped there.
            if (kind == ThumbnailKind::Portrait && p.y < cut) continue;
            lo = glm::min(lo, Vec2(p));
            hi = glm::max(hi, Vec2(p));
        }
    if (lo.x > hi.x) return ModelPicture::Rasterize({}, Vec2(0), 1.f, size);
    // Half of the longer side plus a tenth, so the figure fits the square: a bust 0.8 wide and 1.0
    // high gives 0.55.
    float extent = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f * 1.1f;
    // The top edge, centre.y + extent, lands 0.08 extents above the highest point. With hi.y = 2
    // and extent = 0.55 the centre is at 1.494 and the top edge at 2.044.
    Vec2 centre((lo.x + hi.x) * 0.5f, hi.y + extent * 0.08f - extent);  // a little air above the head
    if (kind == ThumbnailKind::FullBody) centre.y = (lo.y + hi.y) * 0.5f;
    return ModelPicture::Rasterize(tris, centre, extent, size);
}

namespace CharacterThumbnails {
namespace {
std::map<std::pair<std::string, int>, SpritePtr, std::less<>>& Cache() {
    static std::map<std::pair<std::string, int>, SpritePtr, std::less<>> cache;
    return cache;
}
}  // namespace

SpritePtr Get(std::string_view skin, ThumbnailKind kind) {
    auto key = std::make_pair(std::string(skin), int(kind));
    // A new key gets an empty slot, which is filled below; later calls return the same sprite.
    auto& slot = Cache()[key];
    if (!slot) {
        auto texture = DrawCharacterThumbnail(CharacterLooks::Get(skin), CharacterRigData::Get(), kind, Size);
        slot = Sprite::Create(texture, std::string(kind == ThumbnailKind::Portrait ? PortraitPrefix : FullBodyPrefix) +
                                           std::string(skin));
    }
    return slot;
}

SpritePtr Find(std::string_view pictureName) {
    // At most one prefix can match, because "Thumbnail/" and "ThumbnailAll/" differ right after
    // "Thumbnail".
    for (auto [prefix, kind] :
         {std::pair{PortraitPrefix, ThumbnailKind::Portrait}, std::pair{FullBodyPrefix, ThumbnailKind::FullBody}}) {
        if (pictureName.substr(0, prefix.size()) != prefix) continue;
        std::string_view skin = pictureName.substr(prefix.size());
        // An unknown skin leaves the loop and ends in the same error as a malformed name, without
        // reaching Get or adding a cache entry.
        if (!CharacterLooks::Has(skin)) break;
        return Get(skin, kind);
    }
    Debug::LogError("No skin picture named \"" + std::string(pictureName) + "\"");
    return nullptr;
}

void Clear() { Cache().clear(); }
}  // namespace CharacterThumbnails

}  // namespace qs
