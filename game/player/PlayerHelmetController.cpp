#include "game/player/PlayerHelmetController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "game/common/AnimatorExtensions.h"
#include "game/meta/character/CharacterAnimation.h"
#include "game/meta/character/CharacterMeshes.h"
#include "game/meta/character/CharacterProportions.h"

namespace qs {

Animator* PlayerHelmetController::animator() const { return gameObject().GetComponent<Animator>(); }

Task<> PlayerHelmetController::Break() {
    Ref<GameObject> self = RefOf(&gameObject());
    Transform* mount = transform().parent();
    GameObject* root = GameObject::Create(BreakRootName);
    if (mount) root->transform().SetPositionAndRotation(mount->position(), mount->rotation());
    Ref<GameObject> rootRef = RefOf(root);
    transform().SetParent(&root->transform(), true);
    if (Animator* a = animator())
        co_await AnimatorExtensions::PlayAsync(a, BreakState);
    else
        Debug::LogError("PlayerHelmetController: the helmet has no animator; it goes without breaking");
    if (GameObject* r = rootRef.get())
        Destroy(r);
    else if (GameObject* s = self.get())
        Destroy(s);
}

namespace {

using namespace CharacterMeshes;

// One rigid piece of the helmet: its own object, so that the break clip can throw it away on its own. The piece's
// origin is the head's centre; its shape is placed inside the mesh.
Mesh& Piece(GameObject& helmet, const char* name, const MaterialPtr& material) {
    GameObject* o = GameObject::Create(name, &helmet.transform());
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = std::make_shared<Mesh>();
    r->material = material;
    return *r->mesh;
}

// A rounded shell over the head, split down the middle, a white stripe over the crown, a visor peak and a gold
// shield badge on the forehead: it reads as "protected" at a glance on a phone screen.
GameObject* BuildHelmet(Transform* parent) {
    static const MaterialPtr material = Material::Create(Color(1, 1, 1, 1), "Helmet");
    const CharacterProportions& p = CharacterRigData::Get();
    const Vec3 h = p.headSize * 0.5f;
    const float W = p.headSize.x + 0.09f, D = p.headSize.z + 0.09f;
    const Color shell{0.16f, 0.5f, 0.96f, 1}, shellDark{0.1f, 0.34f, 0.78f, 1};
    const Color stripe{0.97f, 0.97f, 0.95f, 1}, gold{1.f, 0.78f, 0.2f, 1}, goldDark{0.88f, 0.55f, 0.1f, 1};

    GameObject* helmet = GameObject::Create("Helmet", parent);
    for (int s = 0; s < 2; ++s) {
        const float sx = s == 0 ? -1.f : 1.f;
        Mesh& half = Piece(*helmet, s == 0 ? "shellL" : "shellR", material);
        ChamferBox(half, At({sx * W * 0.25f, h.y - 0.02f, -0.01f}), {W * 0.5f, 0.27f, D}, 0.1f, shell, {0.8f, 0.8f});
        // The ear guard, a shade darker, down the side of the head.
        ChamferBox(half, At({sx * (h.x + 0.03f), -0.02f, -0.03f}), {0.07f, 0.3f, D * 0.7f}, 0.03f, shellDark);
        Mesh& band = Piece(*helmet, s == 0 ? "stripeL" : "stripeR", material);
        ChamferBox(band, At({sx * 0.035f, h.y + 0.115f, -0.01f}), {0.07f, 0.03f, D - 0.06f}, 0.012f, stripe);
    }
    Mesh& peak = Piece(*helmet, "visor", material);
    ChamferBox(peak, At({0, h.y - 0.13f, h.z + 0.06f}, {-12.f, 0, 0}), {W * 0.84f, 0.04f, 0.14f}, 0.015f, shellDark);
    Mesh& badge = Piece(*helmet, "badge", material);
    ChamferBox(badge, At({0, h.y - 0.01f, h.z + 0.035f}), {0.13f, 0.12f, 0.03f}, 0.012f, gold, {1.f, 1.f});
    Cone(badge, At({0, h.y - 0.07f, h.z + 0.035f}, {180.f, 0, 0}), 0.075f, 0.07f, goldDark, 4);

    auto* animator = helmet->AddComponent<Animator>();
    if (!animator->SetController(PlayerHelmetController::AnimatorControllerName))
        Debug::LogError("Helmet: no animator controller \"PlayerHelmet\"; it cannot break");
    helmet->AddComponent<PlayerHelmetController>();
    for (Transform* piece : helmet->transform().children())
        if (auto* r = piece->gameObject().GetComponent<MeshRenderer>()) r->mesh->MarkChanged();
    return helmet;
}

}  // namespace

void RegisterPlayerHelmetTemplate() {
    CharacterAnimation::EnsureLoaded();
    Template::Register(PlayerHelmetController::TemplateName, [](Transform* parent) { return BuildHelmet(parent); });
}

}  // namespace qs
