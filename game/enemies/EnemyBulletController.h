#pragma once
// An enemy bullet: flies the shot's path at full speed up to the slow-motion zone around the player's head, then
// slowly through the dodge window, telling the auto-dodge each frame where it will strike, reports to its target
// when it passes the head's plane untouched, flies its tail beyond the player and goes back to the scene's bullet
// pool (destroyed when there is none).
#include <cstdint>
#include <string>
#include <vector>

#include "game/common/BulletController.h"
#include "game/common/BulletTarget.h"
#include "game/common/ICoinBullet.h"
#include "game/enemies/dodge/DodgeModel.h"
#include "game/player/AutoDodgeMessageBus.h"

namespace qs {

class EnemyBulletController : public BulletController {
public:
    int32_t dodgeRange = 10;   // half-width, in lean degrees, of the danger reported to the auto-dodge
    std::string templateName;  // the template it was made from, for the pool

    // Starts the flight along path (points in world space). angle is the lean at which the bullet would strike.
    // Without a target head the bullet flies the whole path at full speed and reports to no one.
    void Shoot(const std::vector<Vec3>& path, Transform* owner, BulletTarget* target, bool isLast, int angle);
    // Back to the state of a bullet just made, for the pool's next shot: no flight, course, danger, owner or
    // target, its animation at normal speed; a coin bullet carries no coins.
    virtual void ResetForShot();

    // The message this bullet broadcasts during its slow part (one object, refilled every frame).
    const AutoDodgeData& dodgeData() const { return dodgeData_; }
    // The flight's sequence; inactive once the bullet has landed or gone.
    const Sequence& flight() const { return flight_; }
    // What it flies, for those who look ahead (the bot): its path, its split, its speeds, and the game time it
    // left at as its fireTime.
    const dodge::Flight& course() const { return course_; }

protected:
    void Awake() override;

private:
    void Retire();

    AutoDodgeData dodgeData_;
    Sequence flight_;
    dodge::Flight course_;
    // The flight's three parts, storage kept from shot to shot.
    std::vector<Vec3> approach_, slowPart_, rest_;
    Ref<BulletTarget> target_;  // told when the bullet passes the head's plane
};

// The coin thrower's bullet: it carries coins that the player gains when it hits.
class EnemyBulletController_Coin : public EnemyBulletController, public ICoinBullet {
public:
    int32_t Coin() const override { return coin_; }
    void SetCoin(int32_t coin) override { coin_ = coin; }
    void ResetForShot() override {
        EnemyBulletController::ResetForShot();
        coin_ = 0;
    }

private:
    int32_t coin_ = 0;
};

}  // namespace qs
