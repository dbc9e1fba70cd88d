#pragma once
// The praise pop-ups: a short animated picture when the player escapes a bullet, escapes one narrowly ("phew"),
// or catches a coin. Each pop-up is made from the template (or a hidden one is shown again), tilted a little at
// random, plays its animation once and hides itself; several may be on screen at once, each in a place of its own
// (never one word over another).
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace qs {

class PraiseMessageManager : public Component {
public:
    static constexpr float RotFluctuation = 5.f;  // degrees of random tilt either way
    static constexpr float PhewRotZ = 8.f;        // base tilt of the close-escape picture
    static constexpr const char* ObjectName = "PraiseMessage";
    static constexpr const char* PopState = "Pop";  // the pop-up's one animator state
    static constexpr float SlotGap = 24.f;          // canvas units between two words on screen together

    Ref<Image> templateImage;            // inactive, with an animator; pop-ups are made as its siblings
    Template templateBuilder;            // what the template and every pop-up are built from
    std::vector<SpritePtr> sprites;      // an ordinary escape
    std::vector<SpritePtr> coinSprites;  // a caught coin
    SpritePtr phewSprite;                // a close escape

    // The manager with its template and pictures, over the middle of the canvas under parent.
    static PraiseMessageManager* Create(Transform* parent);

    void Show(bool phew);
    void ShowCoinMessage();
    // Pop-ups now on screen.
    int activeCount() const;

private:
    void Show(const SpritePtr& sprite);
    void ShowPhew();
    void Pop(const SpritePtr& sprite, float zAngle);
    // A pop-up that has played and waits to be shown again, or nullptr.
    GameObject* HiddenPopup() const;
    // Moves a new pop-up off the words still on screen: up or down by its height.
    void PlaceClearOfOthers(GameObject& popup);

    std::vector<RectTransform*> shownScratch_;  // PlaceClearOfOthers' list, kept for its capacity
};

}  // namespace qs
