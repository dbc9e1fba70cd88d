#include "game/ui/dialogs/DialogStudio.h"

#include "engine/render/Camera.h"
#include "game/common/RenderTextureCamera.h"

namespace qs {

namespace {
// Far below any arena or room, and far apart from each other, so no other camera reaches them and no studio
// films another's model even before the culling mask.
constexpr float StudioDepth = -1000.f;
constexpr float SlotSpacing = 100.f;
// The texture is cleared to clear: the dialog's own panel shows around the model.
constexpr Color Transparent{0, 0, 0, 0};
}  // namespace

DialogStudio::Parts DialogStudio::Build(const Setup& setup) {
    Parts parts;
    parts.root = GameObject::Create(setup.name);
    parts.root->transform().SetPosition(Vec3(float(setup.slot) * SlotSpacing, StudioDepth, 0));

    GameObject* stage = GameObject::Create("Stage", &parts.root->transform());
    stage->layer = ModelLayer;
    parts.stage = &stage->transform();

    GameObject* eye = GameObject::Create("Camera", &parts.root->transform());
    eye->transform().SetLocalPosition(Vec3(0, setup.height, setup.distance));
    eye->transform().LookAt(parts.root->transform().TransformPoint(Vec3(0, setup.lookHeight, 0)));
    parts.camera = eye->AddComponent<Camera>();
    parts.camera->orthographic = setup.orthographic;
    parts.camera->orthographicSize = setup.orthographicSize;
    parts.camera->fieldOfView = setup.fieldOfView;
    parts.camera->nearClipPlane = 0.1f;
    parts.camera->farClipPlane = setup.distance * 3.f;
    parts.camera->backgroundColor = Transparent;
    parts.camera->cullingMask = 1u << ModelLayer;
    parts.camera->renderShadows = false;
    // Added while active, so the texture is made now and the dialog can show it before its first opening.
    eye->AddComponent<RenderTextureCamera>(setup.textureWidth, setup.textureHeight);
    parts.root->SetActive(false);
    return parts;
}

}  // namespace qs
