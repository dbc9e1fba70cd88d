#pragma once
// One aim line: keeps the curve of a shot and draws it after animation every frame, stopping at the player's
// head when the line's end touches the head's sphere and otherwise running on past the player as a tail.
#include <vector>

#include "engine/render/Gradient.h"
#include "engine/render/LineRenderer.h"

namespace qs {

class TrajectoryController : public Component {
public:
    Gradient hardBonusColor;  // the line's colours in a hard bonus level

    // Stores the aim point and target, reads the target's sphere radius and fills both curves; in a hard bonus
    // level the line takes hardBonusColor.
    void Build(const Vec3& from, const Vec3& to, float pitch, float roll, Transform* target, bool isHardBonus);
    // Back to the look and state of a new line: no target, no curve drawn, the template's colours.
    void Reset();
    // The line's end touches the target's sphere, widened by half the line's start width.
    bool CheckHit() const;

    // The radius of the target's sphere collider; else of a hit-sphere marker on it or below it; else 0.
    static float ReadTargetRadius(const Transform& target);

    LineRenderer* lineRenderer() const { return lineRenderer_; }
    const std::vector<Vec3>& path() const { return path_; }
    const std::vector<Vec3>& noTailPath() const { return noTailPath_; }
    const Vec3& to() const { return to_; }
    float targetRadius() const { return targetRadius_; }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    LineRenderer* lineRenderer_ = nullptr;
    std::vector<Vec3> path_;
    std::vector<Vec3> noTailPath_;
    Vec3 to_{0};
    Ref<GameObject> target_;
    float targetRadius_ = 0;
    Gradient colors_;  // the line's colours as made, for a reused line
};

}  // namespace qs
