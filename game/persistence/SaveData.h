#pragma once
// The typed facade over everything the game keeps between launches. Each value is backed by one key of
// the store (DataSerializer). Reading a value that is not stored yet returns its default and puts that
// default in the store's cache, so the next flush writes it. Writing changes the cache only; values reach
// storage on Apply() and when the application goes to the background or quits.
//
// Records (skin, weapon and room status) are returned by value: change the copy, then hand it to the
// setter, or use the Make*/Unlock*/Place*/PutAway* operations that do both.
//
// Every write is published by key (ChangesAsObservable, Observe), so nothing needs to poll a saved value. The
// player's progress (coins, what is owned and worn, power-ups, the skin gauge) is written by game/progress alone;
// this facade's setters stay for settings, bookkeeping, tools and tests.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "game/common/PlayerWeaponType.h"
#include "game/skin/SkinType.h"
#include "game/persistence/SaveRecords.h"
#include "game/persistence/SaveValue.h"

namespace qs {

class SaveData {
public:
    static inline const std::string LevelKey = "level";
    static inline const std::string PlayedStageKey = "played_stage";
    static inline const std::string ClearedStageKey = "cleared_stage";
    static inline const std::string CoinKey = "coin";
    static inline const std::string PlayerSkinKey = "skin";
    static inline const std::string PlayerNextSkinKey = "next_skin";
    static inline const std::string PlayerSkinStatusDataKey = "skin_status";
    static inline const std::string PlayerSkinGaugeKey = "skin_gauge";
    static inline const std::string EnemySkinKey = "enemy_skin";
    static inline const std::string EnemyNextSkinKey = "enemy_next_skin";
    static inline const std::string EnemySkinStatusDataKey = "enemy_skin_status";
    static inline const std::string ShieldKey = "shield";
    static inline const std::string BestMoveKey = "best_move";
    static inline const std::string WeaponKey = "weapon";
    static inline const std::string WeaponStatusDataKey = "weapon_status";
    static inline const std::string FirstLaunchKey = "first_launch_";
    static inline const std::string RetainedDaysKey = "retained_days";
    static inline const std::string RoomStatusKey = "room_status";
    static inline const std::string EnableHapticKey = "enable_haptic";
    static inline const std::string ClickRewardVideoCountKey = "click_reward_video_count";

    // How a key's value is stored.
    enum class Kind { Int32, Boolean, Int64, Single, SkinName, WeaponName, SkinStatus, WeaponStatus, RoomStatus };
    struct KeyInfo {
        std::string_view property;  // "Level"
        const std::string& key;     // "level"
        Kind kind;
        SaveValue defaultValue;  // what a first read stores
    };
    // Every key, in the order of the properties.
    static std::span<const KeyInfo> Keys();
    // The entry of a key, or nullptr.
    static const KeyInfo* FindKey(std::string_view key);

    static int32_t Level();  // current normal level, 1-based
    static void SetLevel(int32_t value);
    static int32_t PlayedStage();  // highest global stage reported as started
    static void SetPlayedStage(int32_t value);
    static int32_t ClearedStage();  // highest global stage reported as completed
    static void SetClearedStage(int32_t value);
    static int32_t Coin();
    static void SetCoin(int32_t value);
    // Coins earned or spent (negative): the sum saturates at the int32 range instead of wrapping. Cache only.
    static void AddCoin(int64_t amount);

    static SkinType PlayerSkin();
    static void SetPlayerSkin(SkinType value);
    static SkinType PlayerNextSkin();  // Default: nothing left to win
    static void SetPlayerNextSkin(SkinType value);
    static SkinStatusData PlayerSkinStatusData();
    static void SetPlayerSkinStatusData(const SkinStatusData& value);
    static float PlayerSkinGauge();  // 0 .. 1 toward PlayerNextSkin
    static void SetPlayerSkinGauge(float value);

    static SkinType EnemySkin();
    static void SetEnemySkin(SkinType value);
    static SkinType EnemyNextSkin();  // Default: none left
    static void SetEnemyNextSkin(SkinType value);
    static SkinStatusData EnemySkinStatusData();
    static void SetEnemySkinStatusData(const SkinStatusData& value);

    static bool Shield();
    static void SetShield(bool value);
    static bool BestMove();
    static void SetBestMove(bool value);

    static PlayerWeaponType Weapon();
    static void SetWeapon(PlayerWeaponType value);
    static PlayerWeaponStatusData WeaponStatusData();
    static void SetWeaponStatusData(const PlayerWeaponStatusData& value);

    static int64_t FirstLaunch();  // UTC ticks (100 ns since 0001-01-01) of the first launch; 0: not yet
    static void SetFirstLaunch(int64_t value);
    static int32_t RetainedDays();
    static void SetRetainedDays(int32_t value);
    static RoomStatusData RoomStatus();
    static void SetRoomStatus(const RoomStatusData& value);
    static bool EnableHaptic();
    static void SetEnableHaptic(bool value);
    static int32_t ClickRewardVideoCount();
    static void SetClickRewardVideoCount(int32_t value);

    // Level x 100 + stage: the global stage number. Computed wide, so that a tampered level or a stage from the
    // command line cannot overflow it; it saturates at the int32 range.
    static int32_t LevelStage(int32_t level, int32_t stage);
    // The same for the saved level.
    static int32_t GetLevelStage(int32_t stage);

    // Each reads its record, applies the record operation of the same name and writes it back (cache only).
    static void MakeAvailablePlayerSkin(SkinType skin);
    static void UnlockPlayerSkinRV(SkinType skin);
    static void MakeAvailableEnemySkin(SkinType skin);
    static void UnlockEnemySkinRV(SkinType skin);
    static void MakeAvailableWeapon(PlayerWeaponType weapon);
    static void UnlockRoomItem(std::string_view id);
    static void PlaceRoomItem(std::string_view id);
    static void PutAwayRoomItem(std::string_view id);

    // Draw the next skin: one of the catalogue's skins priced exactly 0 that is neither owned nor unlocked
    // for video, uniformly at random; Default when none is left. Not flushed.
    static void LotPlayerNextSkin();
    static void LotEnemyNextSkin();

    // Writes every changed key. False when a write failed (logged by the store; the rest waits for the
    // next flush).
    static bool Apply();

    // The key of every write through this facade (one of the *Key strings), once the cache holds the new value.
    static Observable<std::string> ChangesAsObservable();

    // The value `read` gives now, at subscription, then again each time a write of `key` changes it (compared
    // with operator==), as it happens.
    template <class F, class V = std::decay_t<std::invoke_result_t<F&>>>
    static Observable<V> Observe(const std::string& key, F read) {
        const std::string* watched = &key;
        return Observable<V>([watched, read](const Observer<V>& out) -> Subscription {
            auto last = std::make_shared<V>(read());
            Observer<std::string> changes(
                [out, read, last, watched](const std::string& changed) mutable {
                    if (changed != *watched) return;
                    V now = read();
                    if (now == *last) return;
                    *last = std::move(now);
                    out.Next(*last);
                },
                [out] { out.Completed(); }, out.link());
            Subscription up = ChangesAsObservable().SubscribeRaw(changes);
            out.Next(*last);
            return up;
        });
    }

    // How many writes / flushes this facade has made in this process: a caller can tell whether anything changed,
    // a test how many flushes an operation took.
    static uint64_t WriteCount();
    static uint64_t ApplyCount();

    // While one lives, the keys written are held back and published once each when the outermost one ends, so a
    // listener never sees half of an operation (coins spent, the item not yet owned).
    class ChangeBatch {
    public:
        ChangeBatch();
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;
    };

    // Lifecycle hooks of the host: going to the background (paused true) and quitting flush; resuming
    // does nothing.
    static void OnApplicationPause(bool paused);
    static void OnApplicationQuit();
};

}  // namespace qs
