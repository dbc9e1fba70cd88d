/*
 * Bends the left arm as a two-bone chain so that its end reaches a target, blended by weights.
 * Enabled solvers register with IKSystem, whose hook calls Solve on them in the IK phase. A solve
 * first undoes what is left of the previous one, then turns the upper bone, the lower bone and the
 * end in that order, and records the local rotations before and after for the next undo.
 */
#include "engine/ik/FullBodyIK.h"

#include <algorithm>
#include <cmath>

namespace qs {

namespace {
constexpr float Eps = 1e-5f;

// Any unit vector perpendicular to v (unit).
Vec3 AnyPerpendicular(const Vec3& v) {
    // The reference axis changes when v is close to vertical, where the cross product would shrink
    // toward zero and could not be normalised.
    Vec3 p = glm::cross(v, std::abs(v.y) < 0.9f ? Math::Up : Math::Right);
    return glm::normalize(p);
}

// The part of v perpendicular to unit axis, or zero.
Vec3 Perpendicular(const Vec3& v, const Vec3& axis) { return v - axis * glm::dot(v, axis); }
}  // namespace

void FullBodyIK::RestoreUntouched() {
    for (int i = 0; i < 3; ++i) {
        Transform* t = solved_[i].get();
        // A bone the animator wrote this frame differs from what the solver left; only untouched ones go back.
        if (t && Math::Angle(t->localRotation(), after_[i]) < 1e-4f) t->SetLocalRotation(before_[i]);
        solved_[i].Set(nullptr);
    }
}

void FullBodyIK::Solve() {
    RestoreUntouched();
    Transform* upper = leftArm.upper.get();
    Transform* lower = leftArm.lower.get();
    Transform* end = leftArm.end.get();
    Transform* target = leftHand.target.get();
    float pw = Math::Clamp01(leftHand.positionWeight);
    float rw = Math::Clamp01(leftHand.rotationWeight);
    if (!upper || !lower || !end || !target || (pw <= 0 && rw <= 0)) return;

    Transform* bones[3] = {upper, lower, end};
    for (int i = 0; i < 3; ++i) before_[i] = bones[i]->localRotation();

    if (pw > 0) {
        Vec3 a = upper->position(), b = lower->position(), c = end->position();
        float l1 = glm::length(b - a), l2 = glm::length(c - b);
        Vec3 goal = glm::mix(c, target->position(), pw);
        Vec3 toGoal = goal - a;
        float d = glm::length(toGoal);
        if (l1 > Eps && l2 > Eps && d > Eps) {
            Vec3 dir = toGoal / d;
            // Out of reach: the arm straightens toward the goal; too close: it folds as far as it can.
            float reach = std::clamp(d, std::abs(l1 - l2) + Eps, l1 + l2 - Eps);

            // The elbow's side comes from the bend goal, else from the present elbow, else from
            // bendDirection, else from any perpendicular.
            Vec3 bend(0);
            if (Transform* g = leftArm.bendGoal.get()) bend = Perpendicular(g->position() - a, dir);
            if (glm::length(bend) < Eps) bend = Perpendicular(b - a, dir);
            if (glm::length(bend) < 0.01f * l1)  // a (nearly) straight arm has no plane of its own
                bend = Perpendicular(transform().TransformDirection(leftArm.bendDirection), dir);
            bend = glm::length(bend) < Eps ? AnyPerpendicular(dir) : glm::normalize(bend);

            // Law of cosines for the angle at the shoulder: with both bones 1 long and reach 1,
            // cosA is 0.5 and sinA about 0.87. The clamps keep rounding from giving the root a
            // negative input.
            float cosA = std::clamp((l1 * l1 + reach * reach - l2 * l2) / (2 * l1 * reach), -1.f, 1.f);
            float sinA = std::sqrt(std::max(0.f, 1 - cosA * cosA));
            Vec3 elbow = a + dir * (l1 * cosA) + bend * (l1 * sinA);

            upper->SetRotation(Math::FromToRotation(b - a, elbow - a) * upper->rotation());
            // Read again, because turning the upper bone has moved both joints.
            Vec3 b2 = lower->position(), c2 = end->position();
            Vec3 hand = a + dir * reach;
            if (glm::length(c2 - b2) > Eps && glm::length(hand - b2) > Eps)
                lower->SetRotation(Math::FromToRotation(c2 - b2, hand - b2) * lower->rotation());
        }
    }
    // Comes after the arm, whose turns carry the end bone along and would spoil a rotation set
    // earlier.
    if (rw > 0) end->SetRotation(glm::slerp(end->rotation(), target->rotation(), rw));

    for (int i = 0; i < 3; ++i) {
        after_[i] = bones[i]->localRotation();
        solved_[i].Set(bones[i]);
    }
}

void FullBodyIK::OnEnable() {
    system_ = &Engine::Current().Service<IKSystem>();
    system_->Add(this);
}

void FullBodyIK::OnDisable() {
    if (system_) system_->Remove(this);
    system_ = nullptr;
    RestoreUntouched();
}

// ---- system ----------------------------------------------------------------------------------------------

IKSystem::IKSystem(Engine& engine) : engine_(engine) {
    solvers_.reserve(16);
    hookId_ = engine_.AddHook(Phase::IK, 0, [this] { Step(); });
}

IKSystem::~IKSystem() { engine_.RemoveHook(hookId_); }

void IKSystem::Add(FullBodyIK* ik) {
    if (std::find(solvers_.begin(), solvers_.end(), ik) == solvers_.end()) solvers_.push_back(ik);
}

void IKSystem::Remove(FullBodyIK* ik) {
    auto it = std::find(solvers_.begin(), solvers_.end(), ik);
    if (it == solvers_.end()) return;
    // While Step is looping, the slot is only emptied: erasing would shift later solvers and one
    // could be skipped.
    if (depth_ > 0) {
        *it = nullptr;
        removed_ = true;
    } else {
        solvers_.erase(it);
    }
}

void IKSystem::Step() {
    ++depth_;
    // The count is fixed at the start, so a solver added during the loop first runs in the next
    // step.
    for (size_t i = 0, n = solvers_.size(); i < n; ++i)
        if (FullBodyIK* ik = solvers_[i]; ik && ik->IsActiveAndEnabled()) ik->Solve();
    --depth_;
    if (depth_ == 0 && removed_) {
        std::erase(solvers_, nullptr);
        removed_ = false;
    }
}

}  // namespace qs
