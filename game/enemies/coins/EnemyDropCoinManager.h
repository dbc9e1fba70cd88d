#pragma once
// The coins that killed enemies spill, one manager per game scene. Drop bursts a fixed number of physical coins
// out of an enemy (they spin and fall onto the arena under their own gravity) and owes the enemy's coin value;
// Collect flies every coin on the ground to the coin counter and credits the owed sum, with one save, the moment
// the first coin arrives. Coins of a stage that was never cleared stay owed and fly with the next collection.
#include <memory>
#include <optional>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "game/enemies/coins/DropCoinSettings.h"

namespace qs {

class Rigidbody;

class EnemyDropCoinManager : public Component {
public:
    // A coin thrower spills this many times as many coin objects.
    static constexpr int GoldmanDropMultiplier = 5;
    // The coin body template registered by RegisterDropCoinTemplate().
    static constexpr const char* CoinTemplateName = "DropCoin";

    Template coinTemplate;      // one coin: a rigid body with its model and collider
    Ref<GameObject> target;     // the screen element the coins fly to (the coin counter's icon)
    DropCoinSettings settings;  // DropCoinSettings::Instance() unless set otherwise

    // Spills DropCount coins (times GoldmanDropMultiplier for a coin thrower) at pos + DropPosition and owes
    // coinNum more coins.
    void Drop(const Vec3& pos, int coinNum, bool goldman);
    // Flies every dropped coin to the counter and credits what they owe. Completes at once when nothing is owed,
    // else after the delay, once the flights have started (it does not wait for them).
    Task<> Collect();
    int coinSum() const { return coinSum_; }
    // The coins dropped and not yet collected, in drop order.
    const std::vector<Ref<Rigidbody>>& coins() const { return coins_; }
    // Where the coins fly: the target's screen point through the main camera, turned back into the world at
    // |camera z| + 20 in front of the camera. None without a main camera or a target.
    std::optional<Vec3> Destination() const;

    // Builds coin objects ahead, so that drops reuse them instead of building new ones in play.
    void Prewarm(int count);
    // Coin objects resting in the pool, ready for the next drop.
    int pooled() const { return int(pool_.size()); }

    // The scene's manager, or nullptr.
    static EnemyDropCoinManager* Current();

protected:
    void Awake() override;

private:
    Rigidbody* Take();
    Rigidbody* Build();
    void Release(Rigidbody& coin);
    void Spill(const Vec3& point);
    Task<> FlyAll(float delay);
    void Fly(Rigidbody& coin, const Vec3& destination, const std::shared_ptr<bool>& pending);
    void Credit();

    std::vector<Ref<Rigidbody>> coins_;
    std::vector<Ref<Rigidbody>> pool_;  // collected coin objects, inactive, reused by the next drops
    Quat templateRotation_{1, 0, 0, 0};
    Vec3 templateScale_{1};
    int coinSum_ = 0;
};

// Registers the "DropCoin" template: a flat-shaded gold coin on a rigid body without world gravity that sleeps
// once it rests.
void RegisterDropCoinTemplate();
// Puts up the scene's coin drop: the manager and the arena floor collider. The coins fly to target, the coin
// counter's icon; the Game scene's flow gives it the HUD's counter once that is built.
EnemyDropCoinManager* BuildCoinDrop(GameObject* target = nullptr);

}  // namespace qs
