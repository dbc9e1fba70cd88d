#pragma once
// The coin counter of the HUD: a coin icon and the number of coins, which follows the saved balance by itself and
// counts up or down to each new value. Payments show without anyone calling it; coins booked ahead of their
// flight to the counter are held back from the number until they land. The coins spilled by killed
// enemies fly to its icon (TargetScreenPosition).
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace qs {

class CoinUI : public Component {
public:
    static constexpr float Duration = 0.5f;    // seconds of one count
    static constexpr int32_t CoinMax = 99999;  // largest number shown
    static constexpr const char* ObjectName = "CoinUI";

    Ref<RectTransform> icon;  // the coin icon; the flight target, not used by the counting
    Ref<Text> numLabel;       // the number shown

    // The HUD's counter at the top right of the canvas under parent (an element of a canvas).
    static CoinUI* Create(Transform* parent);
    // The same on a canvas of its own, for a scene without the HUD (tools, tests).
    static CoinUI* CreateOnOwnCanvas();

    // Shows a number at once, clamped to 0 .. CoinMax.
    void Set(int32_t coin);
    // Counts from prev to next in Duration seconds.
    void Count(int32_t prev, int32_t next);
    // Coins already in the balance that are still on their way to the counter (a flight of them): the number
    // leaves them out until they are released, then counts up to them.
    void Hold(int32_t coins);
    void Release(int32_t coins);
    int32_t held() const { return held_; }
    // The number on display (what numLabel reads), 0 when it reads nothing.
    int32_t shown() const;
    // The centre of the coin icon in screen pixels (origin lower-left), where flying coins land.
    Vec2 TargetScreenPosition() const;

protected:
    void Start() override;
    void Update() override;

private:
    int32_t Target() const;
    int32_t held_ = 0;
    int32_t counted_ = 0;   // the last target counted to
    bool changed_ = false;  // the balance or the held coins changed since the last update
};

}  // namespace qs
