#pragma once
// A faint fading line behind an enemy bullet, so the path it flies stays readable once its aim line is gone: the
// last stretch of the bullet's own positions, thin and clear at the far end, widest and strongest at the bullet.
// The points live in a fixed array and the line's own point list is reused, so a flying bullet allocates nothing.
#include <array>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace qs {

class LineRenderer;

class EnemyBulletTrail : public Component {
public:
    static constexpr float Length = 2.4f;   // world units of flown path kept behind the bullet
    static constexpr float Spacing = 0.2f;  // a new point once the bullet is this far from the newest one
    static constexpr int MaxPoints = int(Length / Spacing) + 2;
    static constexpr float HeadWidth = 0.09f;
    static constexpr float TailWidth = 0.01f;

    // The trail on a bullet's object, in color (its alpha is the trail's strongest, at the bullet); the line sits
    // on a child object of its own.
    static EnemyBulletTrail* AddTo(GameObject& bullet, const Color& color, MaterialPtr material);

    const LineRenderer* line() const { return line_.get(); }

protected:
    void Start() override;
    void OnEnable() override;  // a pooled bullet's trail starts afresh where it leaves from
    void LateUpdate() override;

private:
    void Restart();

    Ref<LineRenderer> line_;
    std::array<Vec3, MaxPoints> points_{};  // oldest first
    int count_ = 0;
};

}  // namespace qs
