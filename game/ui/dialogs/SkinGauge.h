#pragma once
// The clear screen's gauge toward the next player skin: the skin's whole-figure picture, veiled from the top by a
// dark copy that shrinks as the gauge rises, and the share in whole percent ("50 %"). Hidden when no player skin is
// left to win.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/async/Async.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"

namespace qs {

class SkinGauge : public Component {
public:
    static constexpr const char* ObjectName = "SkinGauge";
    static constexpr float PlaySeconds = 1.f;

    // The gauge under parent (active; Init decides whether it shows).
    static SkinGauge* Create(Transform* parent);

    Ref<Text> percentLabel;
    Ref<Image> gauge;                    // fill amount 1 - rate, over the picture
    std::vector<Ref<Image>> thumbnails;  // every image that shows the next skin's picture

    // Hides the gauge when there is no next player skin; else shows the next skin's picture and the stored share.
    void Init();
    // Animates the drawn share from `from` to `to` over PlaySeconds. It only shows: the host has stored the share
    // already, so a game closed meanwhile keeps it. The task ends with the animation, also when it is stopped or the
    // gauge is destroyed before, so a host never waits for ever.
    Task<> Play(float from, float to);
    // Ends a running animation at once, drawn at its end.
    void Stop();
    bool filling() const { return play_.IsActive(); }
    bool shown() const { return gameObject().activeSelf(); }

    // Draws a share of 0 to 1.
    void Draw(float rate);
    // The label of a share: whole percent, halves to even, then " %" (0.5 reads "50 %").
    static void FormatPercent(float rate, std::string& out);

private:
    Tween play_;
};

}  // namespace qs
