/*
 * Draws a weapon's picture from its look and caches one sprite per weapon type. The look's
 * primitives become a single mesh on a temporary object, which is collected from the side, framed
 * and rasterized on the CPU. Get takes the look from the weapon table, and Find maps a picture
 * name to a type and passes it to Get.
 */
#include "game/meta/weapon/WeaponThumbnail.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "game/data/StageBackgroundMeshes.h"
#include "game/meta/picture/ModelPicture.h"
#include "game/meta/weapon/PlayerWeaponMaster.h"

namespace qs {

std::shared_ptr<Texture2D> DrawWeaponThumbnail(const PlayerWeaponLook& look, int size) {
    size = std::clamp(size, 8, 2048);
    std::optional<Engine> local;
    // An engine made here lasts until the function returns, so drawing also works where none is
    // running.
    if (!Engine::TryCurrent()) local.emplace();
    // Built under an inactive object, so nothing registers to be drawn.
    GameObject* stage = GameObject::Create("WeaponThumbnailStage");
    stage->SetActive(false);
    GameObject* model = GameObject::Create("model", &stage->transform());
    auto* r = model->AddComponent<MeshRenderer>();
    r->mesh = StageBackgroundMeshes::Model(look.Model);
    // Seen from the weapon's right (+x): the barrel (+z) points right, the top (+y) up; turned a little so its
    // thickness shows, then rolled in the picture plane.
    const Mat4 side = glm::mat4_cast(Math::AngleAxis(look.ThumbnailRoll, Math::Forward)) *
                      glm::mat4_cast(Math::AngleAxis(-12.f, Math::Right)) *
                      Mat4(Vec4(0, 0, 1, 0), Vec4(0, 1, 0, 0), Vec4(1, 0, 0, 0), Vec4(0, 0, 0, 1)) *
                      glm::mat4_cast(Math::AngleAxis(-20.f, Math::Up));
    // The matrices in side apply from right to left: the turn about up, the swap of x and z, the
    // tilt, then the roll. The swap sends (0,0,1) to (1,0,0), which lays the barrel along picture
    // x. Rolling last keeps it in the picture plane.
    std::vector<ModelPicture::Triangle> tris = ModelPicture::Collect(*model, side);
    Destroy(stage);

    Vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const ModelPicture::Triangle& t : tris)
        for (const Vec3& p : t.p) {
            lo = glm::min(lo, Vec2(p));
            hi = glm::max(hi, Vec2(p));
        }
    // Without triangles the bounds are still inside out, so a blank picture is drawn instead of
    // framing with them.
    if (lo.x > hi.x) return ModelPicture::Rasterize({}, Vec2(0), 1.f, size);
    // Half of the longer side plus 12 percent: a weapon 0.6 long and 0.2 high gives 0.336, leaving
    // room for the rim. The bounds include the roll, so a diagonal blade fits as well.
    const float extent = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f * 1.12f;
    return ModelPicture::Rasterize(tris, (lo + hi) * 0.5f, extent, size);
}

namespace WeaponThumbnails {
namespace {
std::map<PlayerWeaponType, SpritePtr>& Cache() {
    static std::map<PlayerWeaponType, SpritePtr> cache;
    return cache;
}
}  // namespace

SpritePtr Get(PlayerWeaponType type) {
    // This inserts an empty slot for a new type, which must be filled or removed before returning.
    auto& slot = Cache()[type];
    if (!slot) {
        const PlayerWeaponData* row = PlayerWeaponMaster::Get(type);
        if (!row) {
            Debug::LogError("No weapon picture for weapon [" + std::string(PlayerWeaponTypeExtensions::Name(type)) +
                            "]");
            // After the erase, slot refers to a destroyed entry, hence the direct return of null.
            Cache().erase(type);
            return nullptr;
        }
        slot = Sprite::Create(DrawWeaponThumbnail(row->Look, Size), row->Thumbnail);
    }
    return slot;
}

SpritePtr Find(std::string_view pictureName) {
    // A wrong prefix and an unknown type name both fall through to the error below; a known type
    // without a table row is logged by Get instead.
    if (pictureName.substr(0, Prefix.size()) == Prefix)
        if (auto type = PlayerWeaponTypeExtensions::FromName(pictureName.substr(Prefix.size()))) return Get(*type);
    Debug::LogError("No weapon picture named \"" + std::string(pictureName) + "\"");
    return nullptr;
}

// Replacing the weapon table does not touch this cache, so pictures of the old looks stay until it
// is cleared.
void Clear() { Cache().clear(); }
}  // namespace WeaponThumbnails

}  // namespace qs
