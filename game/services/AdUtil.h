#pragma once
// The one way the game asks for a rewarded video. Every reward by video goes through ShowRewardBasedVideo and is
// granted by the caller only when both of the callback's arguments are true. The video comes from the current
// engine's AdService; without one started, there is none.
#include <array>
#include <functional>
#include <string>

namespace qs {

// Where a video was asked for; passed through to the SDK and to analytics.
namespace AdPlacement {
inline constexpr const char* ReviveFree = "rv_revive_free";
inline constexpr const char* SkipFree = "rv_skip_free";
inline constexpr const char* BonusStart = "rv_bonus_start";
inline constexpr const char* HardBonusStart = "rv_hard_bonus_start";
inline constexpr const char* GameShield = "rv_game_shield";
inline constexpr const char* GameBestMove = "rv_game_bestmove";
inline constexpr const char* ClearX4Claim = "rv_clear_x4claim";
inline constexpr const char* ShopUnlock = "rv_shop_unlock";
inline constexpr const char* ShopEnemyUnlock = "rv_shop_enemy_unlock";
inline constexpr const char* ShopWeaponUnlock = "rv_shop_weaponunlock";
inline constexpr const char* RoomItem = "rv_room_item";
inline constexpr const char* NewSkinUnlock = "rv_newskin_unlock";
inline constexpr const char* EnemySkinUnlock = "rv_enemyskin_unlock";
inline constexpr const char* NewWeaponUnlock = "rv_newweapon_unlock";
inline constexpr std::array<const char*, 14> All = {
    ReviveFree, SkipFree,        BonusStart,       HardBonusStart, GameShield,    GameBestMove,    ClearX4Claim,
    ShopUnlock, ShopEnemyUnlock, ShopWeaponUnlock, RoomItem,       NewSkinUnlock, EnemySkinUnlock, NewWeaponUnlock,
};
}  // namespace AdPlacement

class AdUtil {
public:
    // isShown: the video was on screen and closed (false: none ready, or it failed to play; the no-video message
    // is shown then). isRewarded: the reward came before the close (false when the player closed it early).
    using Callback = std::function<void(bool isShown, bool isRewarded)>;

    // UI input is off while the video is on screen. The callback may be empty.
    static void ShowRewardBasedVideo(const std::string& placement, Callback callback);
    static bool IsRewardBasedVideoLoaded();
};

}  // namespace qs
