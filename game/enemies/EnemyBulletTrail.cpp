#include "game/enemies/EnemyBulletTrail.h"

#include <algorithm>

#include "engine/render/LineRenderer.h"

namespace qs {

EnemyBulletTrail* EnemyBulletTrail::AddTo(GameObject& bullet, const Color& color, MaterialPtr material) {
    GameObject* o = GameObject::Create("Trail", &bullet.transform());
    auto* line = o->AddComponent<LineRenderer>();
    line->useWorldSpace = true;
    line->startWidth = TailWidth;
    line->endWidth = HeadWidth;
    line->colorGradient = Gradient(Color(color.r, color.g, color.b, 0), color);
    line->castShadows = false;
    line->receiveShadows = false;
    line->material = std::move(material);
    // Room for every point once, so the flight only rewrites them.
    line->SetPositionCount(MaxPoints + 1);
    line->SetPositionCount(0);
    auto* trail = bullet.AddComponent<EnemyBulletTrail>();
    trail->line_ = RefOf(line);
    return trail;
}

// Before the flight's first step: the trail starts where the bullet left.
void EnemyBulletTrail::Start() { Restart(); }

void EnemyBulletTrail::OnEnable() { Restart(); }

void EnemyBulletTrail::Restart() {
    points_[0] = transform().position();
    count_ = 1;
    if (LineRenderer* line = line_.get()) line->SetPositionCount(0);
}

// After the flight's tweens have moved the bullet this frame.
void EnemyBulletTrail::LateUpdate() {
    LineRenderer* line = line_.get();
    if (!line) return;
    const Vec3 at = transform().position();
    if (count_ == 0 || glm::distance(at, points_[size_t(count_ - 1)]) >= Spacing) {
        if (count_ == MaxPoints) {
            std::move(points_.begin() + 1, points_.end(), points_.begin());
            --count_;
        }
        points_[size_t(count_++)] = at;
    }
    // Walk back from the bullet; the point where the kept length runs out is pulled in along its segment.
    float left = Length;
    int first = count_ - 1;
    Vec3 near = at;
    Vec3 cut = points_[size_t(first)];
    for (int i = count_ - 1; i >= 0; --i) {
        const float step = glm::distance(near, points_[size_t(i)]);
        first = i;
        if (step >= left) {
            cut = step > 0 ? near + (points_[size_t(i)] - near) * (left / step) : near;
            break;
        }
        cut = points_[size_t(i)];
        left -= step;
        near = points_[size_t(i)];
    }
    const bool newestIsHere = points_[size_t(count_ - 1)] == at;
    const int n = (count_ - first) + (newestIsHere ? 0 : 1);
    line->SetPositionCount(n);
    line->SetPosition(0, cut);
    for (int i = first + 1, k = 1; i < count_; ++i, ++k) line->SetPosition(k, points_[size_t(i)]);
    if (!newestIsHere) line->SetPosition(n - 1, at);
}

}  // namespace qs
