#include "game/player/PlayerHitChecker.h"

#include "engine/core/Log.h"
#include "game/common/BulletController.h"
#include "game/common/TagName.h"
#include "game/meta/character/CharacterRig.h"

namespace qs {

void PlayerHitChecker::OnTriggerEnter(Collider& other) {
    GameObject& object = other.gameObject();
    if (!object.CompareTag(TagName::EnemyBullet)) return;
    BulletController* bullet = nullptr;
    for (Transform* t = &object.transform(); t && !bullet; t = t->parent())
        bullet = t->gameObject().GetComponent<BulletController>();
    onHit_.OnNext(bullet);
}

PlayerHitChecker* PlayerHitChecker::AttachTo(GameObject& model) {
    if (auto* existing = model.GetComponentInChildren<PlayerHitChecker>(true)) return existing;
    auto* rig = model.GetComponent<CharacterRig>();
    if (!rig || !rig->pelvis || !rig->head) {
        Debug::LogError("PlayerHitChecker: " + model.name + " has no pelvis and head to put a hit volume on");
        return nullptr;
    }
    // Under the pelvis, so the volume leans with the body; the head's aim point is the head sphere's centre.
    GameObject* volume = GameObject::Create(ObjectName, rig->pelvis);
    const Vec3 head = rig->head->localPosition();
    auto* body = volume->AddComponent<CapsuleCollider>();
    body->isTrigger = true;
    body->radius = BodyRadius;
    body->direction = CapsuleCollider::Y;
    // From the pelvis up to the bottom of the head sphere.
    const float top = std::max(head.y - HeadRadius, BodyRadius * 2);
    body->height = top;
    body->center = Vec3(0, top * 0.5f, 0);
    auto* skull = volume->AddComponent<SphereCollider>();
    skull->isTrigger = true;
    skull->radius = HeadRadius;
    skull->center = head;
    return volume->AddComponent<PlayerHitChecker>();
}

}  // namespace qs
