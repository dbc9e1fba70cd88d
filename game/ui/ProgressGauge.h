#pragma once
// The stage progress gauge of the HUD: "Lv N", a bar along one icon per stage, each icon in three layers
// (outline, background, fill); the fill of every stage reached is shown, and the bar runs on and the reached
// icon pops when the next stage is reached. A stage after which a weapon is offered shows the weapon picture.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

namespace qs {

class ProgressGauge : public Component {
public:
    static constexpr Vec3 BigIconScale{1.5f, 1.5f, 1.0f};
    static constexpr float PopSeconds = 0.3f;
    static constexpr const char* ObjectName = "ProgressGauge";

    Ref<Text> levelLabel;
    Ref<Slider> slider;
    // The inactive template of each layer; the icons of a layer are made as its siblings.
    Ref<Image> outlineTemplate, backgroundTemplate, fillTemplate;
    SpritePtr newWeaponIconSprite;
    std::vector<Ref<Image>> fillIcons;  // index = stage - 1
    float newWeaponIconSizeRate = 1.f;

    // The HUD's gauge at the top centre of the canvas under parent.
    static ProgressGauge* Create(Transform* parent);
    ProgressGauge();

    void Init(int level, int stage, int stageNum);
    // The stage just reached (2 .. stageNum), before the move to it.
    void Play(int stage);

private:
    Image* CreateIcon(Image& layerTemplate, Vec3 position, int stage);
    void DestroyIcons();
    // Builders of the three layers' icons (the inactive templates are made from the same builders).
    Template outlineBuilder_, backgroundBuilder_, fillBuilder_;
    Template& BuilderOf(const Image& layerTemplate);
};

}  // namespace qs
