#pragma once
// The slow-motion zone, seen: while any enemy bullet flies its slow stretch near the player, a faint cool glow
// fades in along the screen's edges, and it fades out once none does (the whoosh is the bullet's own). Four thin
// strips cut from one small picture, so the glow is one batch of the canvas; while it is faded out nothing of it
// is drawn. Fades count real time, so a hit-stop does not hold them.
#include <array>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "game/player/SlowZoneWatch.h"

namespace qs {

class SlowMotionCue : public Component {
public:
    static constexpr const char* ObjectName = "SlowMotionCue";
    static constexpr float EdgeThickness = 80.f;  // canvas units, of a 1080-wide canvas
    static constexpr float FadeInSeconds = 0.12f;
    static constexpr float FadeOutSeconds = 0.3f;
    static constexpr float MaxAlpha = 0.7f;
    static constexpr Color Tint{0.42f, 0.74f, 1.f, 1.f};

    // The cue over the whole canvas under parent, faded out.
    static SlowMotionCue* Create(Transform* parent);

    // 0 faded out ... 1 fully in.
    float strength() const { return strength_; }
    bool edgesShown() const;

protected:
    void LateUpdate() override;

private:
    void Apply();

    SlowZoneWatch watch_;
    Ref<GameObject> edges_;
    std::array<Ref<Image>, 4> strips_;
    float strength_ = 0;
};

}  // namespace qs
