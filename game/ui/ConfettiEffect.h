#pragma once
// The confetti of a stage clear: paper bits in the arena's colours that burst from the top of the screen and
// flutter down while the object is active. The bits are made once and reused.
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

protected:
    void OnEnable() override;
    void Update() override;

private:
    struct Piece {
        Ref<RectTransform> rect;
        Vec2 pos{0}, vel{0};
        float spin = 0, angle = 0, phase = 0;
    };
    std::vector<Piece> pieces_;
};

}  // namespace qs
