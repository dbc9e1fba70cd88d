// The coin body and the scene's coin drop: the manager, the floor the coins land on and the counter they fly to.
#include <memory>

#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "game/enemies/coins/EnemyDropCoinManager.h"

namespace qs {

namespace {
constexpr float CoinRadius = 0.17f;
constexpr float CoinThickness = 0.05f;

const Color BodyColor{1.f, 0.79f, 0.16f, 1.f};
const Color FaceColor{1.f, 0.89f, 0.48f, 1.f};
const Color MarkColor{0.95f, 0.66f, 0.08f, 1.f};

// A flat gold coin lying in the xz plane: the disc, a raised bright face and an upright bar on both sides.
MeshPtr CoinMesh() {
    static const MeshPtr mesh = [] {
        const MeshPtr body = MeshBuilder::Cylinder(CoinRadius, CoinThickness, 16);
        const MeshPtr face = MeshBuilder::Cylinder(CoinRadius * 0.7f, CoinThickness * 1.24f, 16);
        const MeshPtr mark = MeshBuilder::Box(Vec3(CoinRadius * 0.2f, CoinThickness * 1.44f, CoinRadius * 0.72f));
        const Mat4 none = Math::TRS(Vec3(0), Quat(1, 0, 0, 0), Vec3(1));
        return MeshBuilder::Merge(
            {{body.get(), none, BodyColor}, {face.get(), none, FaceColor}, {mark.get(), none, MarkColor}});
    }();
    return mesh;
}

MaterialPtr CoinMaterial() {
    static const MaterialPtr m = Material::Create(Color(1, 1, 1, 1), "DropCoin");
    return m;
}

// The floor's top face is the arena's ground, y = 0, wide enough for every set piece.
constexpr Vec3 FloorSize{60.f, 1.f, 80.f};
constexpr Vec3 FloorCentre{0.f, -0.5f, 10.f};
}  // namespace

void RegisterDropCoinTemplate() {
    Template::Register(EnemyDropCoinManager::CoinTemplateName, [](Transform* parent) {
        GameObject* coin = GameObject::Create(EnemyDropCoinManager::CoinTemplateName, parent);
        auto* body = coin->AddComponent<Rigidbody>();
        body->useGravity = false;  // the manager gives each coin its own gravity
        // Thin boxes on thin boxes never quite come to rest; a coin lying still sleeps instead.
        body->sleepVelocity = 0.15f;
        body->sleepAngularVelocity = 1.f;
        auto* box = coin->AddComponent<BoxCollider>();
        box->size = Vec3(CoinRadius * 1.85f, CoinThickness, CoinRadius * 1.85f);
        box->friction = 0.8f;
        GameObject* model = GameObject::Create("model", &coin->transform());
        auto* r = model->AddComponent<MeshRenderer>();
        r->mesh = CoinMesh();
        r->material = CoinMaterial();
        r->receiveShadows = false;  // a coin under a character never carries its shadow
        return coin;
    });
}

EnemyDropCoinManager* BuildCoinDrop(GameObject* target) {
    RegisterDropCoinTemplate();
    GameObject* floor = GameObject::Create("CoinFloor");
    floor->transform().SetPosition(FloorCentre);
    floor->AddComponent<BoxCollider>()->size = FloorSize;

    auto* manager = GameObject::Create("EnemyDropCoinManager")->AddComponent<EnemyDropCoinManager>();
    manager->coinTemplate = Template::Find(EnemyDropCoinManager::CoinTemplateName);
    if (target) manager->target = RefOf(target);
    // Enough for a coin thrower, so the first kills build nothing in play.
    manager->Prewarm(manager->settings.DropCount * EnemyDropCoinManager::GoldmanDropMultiplier);
    return manager;
}

}  // namespace qs
