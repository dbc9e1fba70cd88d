#pragma once
// The confetti of a stage clear: paper bits in the arena's colours that burst from the top of the screen and
// flutter down while the object is active; once every bit has fallen out of sight the object switches itself off.
// The bits are made once and reused.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace qs {

class ConfettiEffect : public Component {
public:
    static constexpr const char* ObjectName = "Confetti";
    static constexpr int PieceCount = 60;

    static ConfettiEffect* Create(Transform* parent);
    // A new burst: switches the object on, or throws the bits again when it is on already.
    void Burst();
    // Bits still in sight.
    bool falling() const;

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Throw();
    struct Piece {
        Ref<RectTransform> rect;
        Vec2 pos{0}, vel{0};
        float spin = 0, angle = 0, phase = 0;
    };
    std::vector<Piece> pieces_;
};

}  // namespace qs
