/*
 * Detects near misses: AttachTo hangs a trigger sphere on the rig, and a tagged bullet entering it
 * pushes an event into the stream that PlayerController listens to.
 */
#include "game/player/PlayerPhewChecker.h"

#include "engine/core/Log.h"
#include "game/common/TagName.h"
#include "game/meta/character/CharacterRig.h"

namespace qs {

void PlayerPhewChecker::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag(TagName::EnemyBullet)) onEnter_.OnNext(Unit{});
}

PlayerPhewChecker* PlayerPhewChecker::AttachTo(GameObject& model) {
    if (auto* existing = model.GetComponentInChildren<PlayerPhewChecker>(true)) return existing;
    auto* rig = model.GetComponent<CharacterRig>();
    if (!rig || !rig->pelvis || !rig->head) {
        Debug::LogError("PlayerPhewChecker: " + model.name + " has no pelvis and head to put a near-miss volume on");
        return nullptr;
    }
    GameObject* volume = GameObject::Create(ObjectName, rig->pelvis);
    // Copied once when the volume is built: the sphere follows the pelvis's lean, not later
    // movements of the head on its own.
    volume->transform().SetLocalPosition(rig->head->localPosition());
    auto* sphere = volume->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = Radius;
    return volume->AddComponent<PlayerPhewChecker>();
}

}  // namespace qs
