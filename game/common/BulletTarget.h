#pragma once
// What bullets fly at: the player (hit by enemy bullets) and the enemies (hit by the player's).
#include "engine/core/Object.h"

namespace qs {

class BulletController;

class BulletTarget : public Component {
public:
    // The point bullets aim at; nullptr while the target has no model.
    virtual Transform* Head() const = 0;
    // The body centre, used for effects.
    virtual Transform* Body() const = 0;
    // A bullet has arrived: an enemy is killed by it, the player has survived it.
    virtual void OnBulletReached(BulletController* bullet) = 0;
};

}  // namespace qs
