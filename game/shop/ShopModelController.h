#pragma once
// The live model next to the shop's lists: on the player-skin and weapon tabs the character in the equipped skin
// holding the equipped weapon (with the helmet and the outline when those are held), on the enemy-skin tab three
// enemies in the equipped enemy skin. It stands where defaultModel stands (moved away meanwhile), is filmed by
// its own camera into a render texture that ShopCameraImage shows, and is rebuilt when the equipped look changes.
// The camera and its texture exist only while the shop is open.
#include <array>
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/ui/Graphic.h"

namespace qs {

class Camera;
class PlayerPoseController;
class PlayerWeaponLoader;
class ShopCameraImage;

class ShopModelController : public Component {
public:
    static constexpr Vec3 InvalidPos{-1000, -1000, 0};
    static constexpr std::array<Vec3, 3> EnemyOffsets{Vec3(0, 0, 0), Vec3(-1.5f, 0, -1), Vec3(1.5f, 0, -1)};
    static constexpr int PreviewLayer = 8;  // only the preview camera films it
    static constexpr int TextureWidth = 750;
    static constexpr int TextureHeight = 436;
    static constexpr const char* ShadowTemplateName = "ShopModelShadow";

    Ref<PlayerWeaponLoader> playerWeaponLoader;
    Ref<GameObject> defaultModel;  // the object that normally stands at the preview spot
    Template helmetTemplate;
    Template shadowTemplate;
    Ref<PlayerPoseController> poseCtrl;
    Vec3 defaultPos{0};
    int32_t currentTab = -1;
    Ref<ShopCameraImage> cameraImage;  // where the preview is shown

    // The controller at defaultModel's spot; without one, at a spot of its own far from the scene.
    static ShopModelController* Create(Transform* defaultModel, Transform* parent = nullptr);

    void Show(int32_t tab);
    void Hide();

    // Preview models are the controller's children; one is shown while it has any.
    bool modelShown() const { return transform().childCount() > 0; }
    // The preview camera while the shop is open, else null.
    Camera* previewCamera() const { return camera_.get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void RemoveModel();
    void BuildPlayerModel();
    void BuildEnemyModels();
    void OpenCamera();
    void CloseCamera();
    GameObject* PutShadowUnder(GameObject& model);
    Ref<Camera> camera_;
};

// The raw image of the shop panel that shows the preview camera's texture.
class ShopCameraImage : public Component {
public:
    Ref<RawImage> image;
    // Shows the camera's target texture; null clears the picture (and lets the texture go).
    void Bind(Camera* shopModelCamera);
};

// Registers the shadow put under each preview model.
void RegisterShopModelTemplates();

}  // namespace qs
