/*
 * Bullet messages collect in a fixed buffer while the component is enabled. Once a frame Evaluate
 * fades the risk table, raises it by the buffered bumps, empties the buffer and turns the pelvis
 * toward the cheapest lean. The search reads the table, so it has to follow the bumps.
 */
#include "game/player/bestmove/PlayerAutoDodgeController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"

namespace qs {

namespace {
constexpr int CentreIndex = -PlayerAutoDodgeController::MinAngle;  // the upright lean's index
constexpr int LastIndex = PlayerAutoDodgeController::RiskCount - 1;

// Connect and Disconnect both build their handler here, so the two calls name the same receiver
// and method.
MessageHandler<AutoDodgeData> HandlerOf(PlayerAutoDodgeController* receiver) {
    return {receiver, &PlayerAutoDodgeController::OnMessage};
}
}  // namespace

// A lean of 45 degrees either way is half of the range, so its resting risk is 0.5 * 0.5 * 0.5 =
// 0.125.
float PlayerAutoDodgeController::GetDefaultRisk(int index) {
    const float lean = float(std::abs(index - CentreIndex)) / float(CentreIndex);
    return RestingRiskAtEnd * lean * lean;
}

void PlayerAutoDodgeController::OnEnable() {
    if (auto* bus = MessageBusRegistry::GetBus<AutoDodgeMessageBus>()) bus->Connect(HandlerOf(this));
}

void PlayerAutoDodgeController::OnDisable() {
    if (auto* bus = MessageBusRegistry::GetBus<AutoDodgeMessageBus>()) bus->Disconnect(HandlerOf(this));
}

void PlayerAutoDodgeController::OnMessage(const AutoDodgeData& message) {
    if (dodgeDataIndex_ >= DodgeDataCapacity) {
        Debug::LogError(FullMessage);
        return;
    }
    AutoDodgeData& slot = dodgeData_[size_t(dodgeDataIndex_++)];
    slot.angle = message.angle;
    slot.range = message.range;
    slot.risk = message.risk;
}

void PlayerAutoDodgeController::ApplyDodgeData(const AutoDodgeData& data) {
    if (data.range <= 0) return;
    // Wide arithmetic: the angle and range come from bullets' templates and are not bounded by the type.
    const int64_t range = data.range;
    // Angle 80 gives centre 170; with range 30 the downward loop raises entries 170 to 141, while
    // the upward one stops at offset 10, entry 180.
    const int64_t centre = int64_t(data.angle) + CentreIndex;
    auto raise = [&](int64_t index, int64_t offset) {
        const float f = float(offset) / float(range);
        const float weighted = (1.f - f * f) * data.risk;
        // Both loops visit offset 0 when the centre is inside the table; the maximum makes the
        // second visit harmless, where a sum would count the centre twice.
        float& entry = risks_[size_t(index)];
        entry = std::max(entry, weighted);
    };
    // Only the offsets whose entry lies inside the table are visited, so a wide range costs at most the table.
    for (int64_t i = std::max<int64_t>(0, centre - LastIndex), end = std::min(range - 1, centre); i <= end; ++i)
        raise(centre - i, i);
    for (int64_t i = std::max<int64_t>(0, -centre), end = std::min(range - 1, LastIndex - centre); i <= end; ++i)
        raise(centre + i, i);
}

float PlayerAutoDodgeController::GetAngle() const {
    Transform* p = pelvis_.get();
    if (!p) return 0;
    const float z = p->eulerAngles().z;
    // A z of 350 reads as a lean of 10, and a z of 10 as -10; SetAngle applies the inverse.
    return z < 180.f ? -z : 360.f - z;
}

void PlayerAutoDodgeController::SetAngle(float angle) {
    Transform* p = pelvis_.get();
    if (!p) return;
    Vec3 euler = p->eulerAngles();
    euler.z = angle < 0 ? -angle : 360.f - angle;
    p->SetEulerAngles(euler);
}

int PlayerAutoDodgeController::GetSafeAngle() const { return GetSafeAngle(GetAngle()); }

int PlayerAutoDodgeController::GetSafeAngle(float currentAngle) const {
    // Clamping would let a NaN through, and converting it to an int index is undefined.
    if (std::isnan(currentAngle)) currentAngle = 0;
    currentAngle = std::clamp(currentAngle, float(MinAngle), float(MaxAngle));
    const int start = int(currentAngle) + CentreIndex;  // truncation toward zero
    int best = start;
    float bestCost = risks_[size_t(start)];
    for (int i = 0; i < RiskCount; ++i) {
        // Moving away costs 1/181 per degree: a distant lean must be clearly safer to win.
        const float cost = float(std::abs(i - start)) / float(RiskCount) + risks_[size_t(i)];
        // The strict comparison keeps the current lean on a tie, so equal costs cause no movement.
        if (cost < bestCost) {
            best = i;
            bestCost = cost;
        }
    }
    return best - CentreIndex;
}

void PlayerAutoDodgeController::Evaluate() {
    for (int i = 0; i < RiskCount; ++i) risks_[size_t(i)] = std::max(risks_[size_t(i)] * RiskDecay, GetDefaultRisk(i));
    for (int32_t k = 0; k < dodgeDataIndex_; ++k) ApplyDodgeData(dodgeData_[size_t(k)]);
    // Emptied before the pelvis check, so the buffer does not fill up while nothing is steered.
    dodgeDataIndex_ = 0;
    if (!pelvis_) return;
    const float target = float(GetSafeAngle());
    const float current = GetAngle();
    // From 0 toward 20 this sets 2, then 3.8 on the next frame if the target stays.
    SetAngle(target + (current - target) * FollowKeep);
}

}  // namespace qs
