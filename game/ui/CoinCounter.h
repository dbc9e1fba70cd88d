#pragma once
// A small coin counter in the top right corner of the portrait canvas: a coin icon and the player's coins
// (SaveData::Coin), redrawn when the value changes, with a short pop of the icon when it rises. The coins that
// killed enemies spill fly to its icon.
#include <climits>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace qs {

class Image;
class RectTransform;
class Text;

class CoinCounter : public Component {
public:
    static constexpr const char* ObjectName = "CoinCounter";

    // Builds the counter under parent, an element of a canvas; without one it gets a root canvas of its own.
    static CoinCounter* Create(Transform* parent = nullptr);

    RectTransform* icon() const { return icon_.get(); }
    Text* label() const { return label_.get(); }
    // The value on display.
    int shown() const { return shown_; }

protected:
    void Update() override;

private:
    void Show(int coins);

    Ref<RectTransform> icon_;
    Ref<Text> label_;
    int shown_ = INT_MIN;
};

// The coin picture of the counter: a gold disc with a darker rim and a bright face, 128 px.
SpritePtr CoinIconSprite();

}  // namespace qs
