#include "game/core/FallenBodyFraming.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/core/GameScene.h"
#include "game/player/PlayerController.h"

namespace qs {

namespace {

std::optional<Bounds> WorldBounds(GameObject& root) {
    std::vector<MeshRenderer*> meshes;
    root.GetComponentsInChildren(meshes);
    std::optional<Bounds> box;
    for (const MeshRenderer* m : meshes) {
        if (box)
            box->Encapsulate(m->bounds());
        else
            box = m->bounds();
    }
    return box;
}

}  // namespace

void FallenBodyFraming::Start() {
    restPosition_ = transform().position();
    restRotation_ = transform().rotation();
}

void FallenBodyFraming::Restore() {
    transform().SetPositionAndRotation(restPosition_, restRotation_);
    framing_ = displaced_ = false;
    deadFor_ = 0.f;
}

void FallenBodyFraming::LateUpdate() {
    PlayerController* player = GameScene::FindPlayerController();
    if (!player || player->isAlive()) {
        if (displaced_) Restore();
        deadFor_ = 0.f;
        return;
    }
    deadFor_ += Time::deltaTime();
    if (deadFor_ < SettleSeconds) return;
    const Camera* camera = GetComponent<Camera>();
    const std::optional<Bounds> body = WorldBounds(player->gameObject());
    if (!camera || !body) return;
    if (!framing_) {
        framing_ = true;
        fromPosition_ = transform().position();
        fromRotation_ = transform().rotation();
    }
    // Looking back against the camera's own heading (flattened), steeply, from as far as the body's sphere asks:
    // a body thrown back lies with its head toward the usual view, so from its feet it reads upright.
    Vec3 heading = -(restRotation_ * Math::Forward);
    heading.y = 0.f;
    heading = glm::length(heading) > 1e-4f ? glm::normalize(heading) : Math::Forward;
    const float pitch = glm::radians(PitchDegrees);
    const Vec3 dir = glm::normalize(heading * std::cos(pitch) - Math::Up * std::sin(pitch));
    const Quat rotation = Math::LookRotation(dir, Math::Up);
    const float tanY = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    const float tanHalf = std::min(tanY, tanY * camera->aspect());
    const float distance = glm::length(body->extents) * Margin / std::max(tanHalf, 1e-3f);
    // Aimed above the body, so the body lies in the lower part of the picture.
    const Vec3 aim = body->center + (rotation * Math::Up) * (tanY * distance * BodyBelowMiddle);
    const Vec3 position = aim - dir * distance;

    const float t = std::clamp((deadFor_ - SettleSeconds) / GlideSeconds, 0.f, 1.f);
    const float eased = t * t * (3.f - 2.f * t);
    transform().SetPositionAndRotation(glm::mix(fromPosition_, position, eased),
                                       glm::slerp(fromRotation_, rotation, eased));
    displaced_ = true;
}

}  // namespace qs
