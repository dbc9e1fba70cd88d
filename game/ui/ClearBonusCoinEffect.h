#pragma once
// The coin flight of the clear screen: coins burst out of the effect's origin (the clear bonus line), pause, and
// fly in an arc to the HUD's coin counter, which bumps at each arrival. The amount is the player's before the
// flight starts (the clear screen books it with the cleared level): the counter holds it back until the first coin
// arrives and then counts up by itself.
// The effect owns its coin objects: made once (Reserve, or the first flight that needs more), hidden when they
// land and reused by the next flight, which it moves itself frame by frame, so a flight allocates nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/resources/JsonReader.h"
#include "engine/tween/Ease.h"

namespace qs {

class CoinUI;

// The tuning of the flight ("ClearBonusCoinSettings" in content). Distances are canvas units of the 1080 x 1920
// reference.
struct ClearBonusCoinSettings {
    static constexpr const char* ResourceName = "ClearBonusCoinSettings";
    // The fallbacks below stand for a field that is missing or bad (the error is logged).
    int32_t Count = 10;                // coins per unit of multiplier
    Vec2 SpreadForceMinMax{140, 320};  // distance of the burst
    float SpreadDuration = 0.35f;      // seconds of the burst
    Ease SpreadEase = Ease::OutCubic;
    Vec2 CollectDelayMinMax{0.05f, 0.35f};  // seconds of the pause after the burst
    float CollectDuration = 0.55f;          // seconds of the flight to the counter
    Ease CollectEase = Ease::InQuad;        // of the flight and of the shrink
    float CollectScale = 0.6f;              // uniform scale on arrival
    Vec2 CollectRotateMinMax{0.4f, 0.9f};   // seconds per full turn of the tumble

    // The asset, loaded on first use and kept: each bad field is logged and keeps its fallback, the good ones load.
    static const ClearBonusCoinSettings& Instance();
    // Forgets the kept record so the next Instance() loads again (tests, tools that rewrite content).
    static void Reset();
};

// Every field is optional. Count is 1 to 1000 (at least one coin must fly, or the amount is never booked); ranges
// are (min, max) with min <= max; distances, delays and scales are not negative; the burst, the flight and the turn
// times are positive; eases are written by name ("OutCubic").
bool ReadAsset(JsonReader& r, ClearBonusCoinSettings& out);

class ClearBonusCoinEffect : public Component {
public:
    static constexpr const char* ObjectName = "ClearBonusCoinEffect";
    static constexpr const char* CoinTemplateName = "UI/ClearBonusCoin";
    static constexpr float CoinSize = 128;
    static constexpr float ArcBow = 0.22f;     // sideways bend of the flight, per unit of its length
    static constexpr float BumpScale = 0.35f;  // extra scale of the counter's icon at an arrival
    static constexpr float BumpSeconds = 0.25f;

    const ClearBonusCoinSettings* settings = nullptr;  // the asset's record unless set
    Ref<CoinUI> target;                                // where the coins land (its icon)
    Template coinTemplate;                             // one flying coin

    // The effect over the whole canvas under parent, its origin at the centre (move it to where coins burst from).
    static ClearBonusCoinEffect* Create(Transform* parent);

    // Flies round(multiplier x Count) coins that bring round(multiplier x coinNum) booked coins to the counter
    // (halves to even): the counter shows them when the first one arrives; onFinish runs when the last one has
    // arrived. A new flight ends a running one at once: the counter shows its amount and its onFinish runs.
    // Returns the flight's number, for Over().
    int Show(int coinNum, float multiplier, std::function<void()> onFinish);
    // Whether that flight has ended: its last coin arrived, a new flight replaced it, or it was stopped.
    bool Over(int flight) const { return flight != flightNumber_ || !inFlight_; }
    // Makes the coin objects of a flight of that many coins ahead of it.
    void Reserve(int coins);
    // Ends the running flight at once, as when its screen goes: its coins vanish, the counter shows its amount and
    // a block of input taken for it is lifted; its onFinish does not run.
    void Stop();

    // Coins in the air.
    int flying() const { return left_; }
    // Coin objects owned, flying or waiting for the next flight.
    int pooled() const { return int(coins_.size()); }
    // The coins that fly for a multiplier, and the coins a flight books.
    static int CoinsFor(float multiplier, int32_t count);
    static int32_t AmountFor(int coinNum, float multiplier);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    // One coin object and its course in the running flight.
    struct Coin {
        Ref<GameObject> object;  // inactive unless flying
        Vec2 spread{0};          // where the burst takes it
        Vec2 control{0};         // the bend of its flight to the counter
        float pause = 0;         // seconds between the burst and the flight
        float turn = 1;          // seconds per full turn of its tumble
        bool flying = false;
    };
    void Place(Coin& c) const;
    void Land();
    void Arrive(Coin& c);
    void Finish();
    void EndFlight();
    void HideCoins();
    void Bump();

    std::vector<Coin> coins_;        // the pool; the running flight uses its first ones
    ClearBonusCoinSettings tuning_;  // of the running flight, as it began
    Vec2 targetLocal_{0};
    float age_ = 0;  // seconds since the running flight began
    int flightNumber_ = 0;
    bool inFlight_ = false;
    int32_t amount_ = 0;
    int left_ = 0;  // coins still in the air
    bool firstReach_ = true;
    Ref<CoinUI> heldOn_;  // the counter that holds the amount back until the first arrival
    // Input was blocked when the flight began (the claim's): if the flight can never end, the block is lifted.
    bool underInputBlock_ = false;
    std::function<void()> onFinish_;
    float bump_ = 0;  // 1 at an arrival, down to 0 over BumpSeconds
};

}  // namespace qs
