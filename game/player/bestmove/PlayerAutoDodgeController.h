#pragma once
// The best-move ghost's sense of danger: a table of risk per lean angle (-90 ... +90), fed every frame by the
// incoming bullets' AutoDodgeData messages, and each frame a tenth of the way from the steered pelvis's lean
// toward the angle of least danger.
//
// Messages are only stored when they arrive (inside the bullets' tween steps); the table is decayed, the stored
// messages applied and the pelvis turned once per frame, in LateUpdate. Receiving allocates nothing: the message
// slots and the table live inside the component.
//
// Angles are leans in the game's convention: 0 upright, positive for the lean a finger moving toward +x gives.
#include <array>
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/ik/FullBodyIK.h"
#include "game/player/AutoDodgeMessageBus.h"

namespace qs {

class PlayerAutoDodgeController : public Component {
public:
    static constexpr int MinAngle = -90, MaxAngle = 90;
    static constexpr int RiskCount = MaxAngle - MinAngle + 1;  // 181: index = angle + 90
    static constexpr int DodgeDataCapacity = 100;
    static constexpr float RiskDecay = 0.9f;         // fresh danger fades by a tenth per frame
    static constexpr float RestingRiskAtEnd = 0.5f;  // the resting danger at a 90-degree lean
    static constexpr float FollowKeep = 0.9f;        // the share of the remaining way kept each frame
    static constexpr const char* FullMessage = "Too many bullets, dodgeData is full !!!";

    // The resting danger of a table index: 0 upright, rising with the square of the lean to 0.5 at 90 degrees.
    static float GetDefaultRisk(int index);

    // A message of the bus: copied into the next free slot, or dropped with an error once 100 are waiting.
    void OnMessage(const AutoDodgeData& message);
    // Raises the table by one message's bump (combined with what is there by maximum). The part of a bump that
    // would lie beyond either end of the table is left out, also for a message whose angle lies outside
    // -90 ... +90: its bump keeps its true centre and only the entries inside the table are raised.
    void ApplyDodgeData(const AutoDodgeData& data);

    // The steered pelvis's lean in degrees (-180 ... +180), 0 without a pelvis.
    float GetAngle() const;
    // Sets the steered pelvis's lean, keeping its other world Euler angles; nothing without a pelvis.
    void SetAngle(float angle);
    // The lean of least danger, searched from the pelvis's lean.
    int GetSafeAngle() const;
    // The same search from a given lean (the autoplay bot's own). A lean beyond -90 ... +90 searches from the
    // nearer end of the table; a lean that is not a number from upright.
    int GetSafeAngle(float currentAngle) const;

    // The pelvis steered each frame, or none (the table is kept up all the same).
    Transform* Pelvis() const { return pelvis_.get(); }
    void SetPelvis(Transform* pelvis) { pelvis_.Set(pelvis); }

    const std::array<float, RiskCount>& risks() const { return risks_; }
    float Risk(int angle) const { return risks_[size_t(angle - MinAngle)]; }
    int32_t dodgeDataIndex() const { return dodgeDataIndex_; }
    const std::array<AutoDodgeData, DodgeDataCapacity>& dodgeData() const { return dodgeData_; }

    // One frame's evaluation (LateUpdate runs it): decay, the stored messages, then the steering.
    void Evaluate();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override { Evaluate(); }

private:
    std::array<float, RiskCount> risks_{};
    std::array<AutoDodgeData, DodgeDataCapacity> dodgeData_{};
    int32_t dodgeDataIndex_ = 0;
    BoneRef pelvis_;
};

}  // namespace qs
