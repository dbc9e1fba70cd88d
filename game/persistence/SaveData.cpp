/*
 * Serves the game's saved values through typed getters and setters over a string-keyed cache,
 * driven by one table that ties a slot to its key, kind and default. A getter goes through Read,
 * which checks the cached type and fills in the default; a setter goes through Write, which
 * changes the cache and then publishes the key. Skins and weapons are kept as text and parsed by
 * SaveEnum on the way out. The subject, batch depth, held keys and counters are one process-wide
 * state, so an open ChangeBatch delays notifications for callers everywhere.
 */
#include "game/persistence/SaveData.h"

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/PersistentStorage.h"
#include "engine/core/Random.h"
#include "game/skin/EnemySkinMaster.h"
#include "game/skin/PlayerSkinMaster.h"
#include "game/persistence/DataSerializer.h"
#include "game/persistence/SaveEnum.h"

namespace qs {
namespace {

// Positions in the key table.
enum class Slot : size_t {
    Level,
    PlayedStage,
    ClearedStage,
    Coin,
    PlayerSkin,
    PlayerNextSkin,
    PlayerSkinStatusData,
    PlayerSkinGauge,
    EnemySkin,
    EnemyNextSkin,
    EnemySkinStatusData,
    Shield,
    BestMove,
    Weapon,
    WeaponStatusData,
    FirstLaunch,
    RetainedDays,
    RoomStatus,
    EnableHaptic,
    ClickRewardVideoCount,
    // Stays last: it is the row count of the table, not a key.
    SlotCount
};

using K = SaveData::Kind;

// Rows stand in the order of Slot, since lookups index by position; two swapped rows still compile
// but send a value to the wrong key. The defaults carry exact types, as in int32_t(1), because
// Read takes them out with std::get<T>, which throws for another type. The table lives as long as
// the process, so pointers into it stay valid.
const std::array<SaveData::KeyInfo, size_t(Slot::SlotCount)>& Table() {
    static const std::array<SaveData::KeyInfo, size_t(Slot::SlotCount)> table{{
        {"Level", SaveData::LevelKey, K::Int32, int32_t(1)},
        {"PlayedStage", SaveData::PlayedStageKey, K::Int32, int32_t(0)},
        {"ClearedStage", SaveData::ClearedStageKey, K::Int32, int32_t(0)},
        {"Coin", SaveData::CoinKey, K::Int32, int32_t(0)},
        {"PlayerSkin", SaveData::PlayerSkinKey, K::SkinName, std::string()},
        {"PlayerNextSkin", SaveData::PlayerNextSkinKey, K::SkinName, std::string()},
        {"PlayerSkinStatusData", SaveData::PlayerSkinStatusDataKey, K::SkinStatus, SkinStatusData{}},
        {"PlayerSkinGauge", SaveData::PlayerSkinGaugeKey, K::Single, 0.0f},
        {"EnemySkin", SaveData::EnemySkinKey, K::SkinName, std::string()},
        {"EnemyNextSkin", SaveData::EnemyNextSkinKey, K::SkinName, std::string()},
        {"EnemySkinStatusData", SaveData::EnemySkinStatusDataKey, K::SkinStatus, SkinStatusData{}},
        {"Shield", SaveData::ShieldKey, K::Boolean, false},
        {"BestMove", SaveData::BestMoveKey, K::Boolean, false},
        {"Weapon", SaveData::WeaponKey, K::WeaponName, std::string()},
        {"WeaponStatusData", SaveData::WeaponStatusDataKey, K::WeaponStatus, PlayerWeaponStatusData{}},
        {"FirstLaunch", SaveData::FirstLaunchKey, K::Int64, int64_t(0)},
        {"RetainedDays", SaveData::RetainedDaysKey, K::Int32, int32_t(0)},
        {"RoomStatus", SaveData::RoomStatusKey, K::RoomStatus, RoomStatusData{}},
        {"EnableHaptic", SaveData::EnableHapticKey, K::Boolean, true},
        {"ClickRewardVideoCount", SaveData::ClickRewardVideoCountKey, K::Int32, int32_t(0)},
    }};
    return table;
}

// A first read stores the default, so the next flush writes it. A stored value of another type (a damaged or
// foreign save) is reported once and its file kept aside before the default takes its place, so the game goes
// on as on a fresh key and the file is not lost.
template <class T>
T Read(Slot slot) {
    const SaveData::KeyInfo& info = Table()[size_t(slot)];
    if (DataSerializer::ExistsData(info.key) && !DataSerializer::HoldsData<T>(info.key))
        DataSerializer::SetAside(info.key, "holds a value of another type than " + std::string(SaveValueTypeName<T>()));
    // Asked anew, so that a value just set aside falls through to the default. SetData is called
    // directly, not Write: filling in a default is neither counted nor published, so a plain read
    // does not wake listeners.
    if (!DataSerializer::ExistsData(info.key)) DataSerializer::SetData(info.key, std::get<T>(info.defaultValue));
    return DataSerializer::GetData<T>(info.key);
}

struct Changes {
    Subject<std::string> subject;
    int batchDepth = 0;
    // Counts setter calls as they happen, inside a batch too: three writes of one key add 3
    // although the batch publishes it once.
    uint64_t writes = 0;
    uint64_t applies = 0;
    std::vector<const std::string*> held;  // keys written inside a batch, once each
};

Changes& ChangeState() {
    static Changes changes;
    return changes;
}

// Expects the cache to hold the new value already, since OnNext may run listeners that read it.
// The key has to be the static string, because a batch keeps its address beyond this call.
void Publish(const std::string& key) {
    Changes& c = ChangeState();
    ++c.writes;
    if (c.batchDepth > 0) {
        // Compares addresses, which is enough because a key has one static string. Writes of coin,
        // weapon and coin again leave coin and weapon here, in the order of their first write.
        if (std::find(c.held.begin(), c.held.end(), &key) == c.held.end()) c.held.push_back(&key);
        return;
    }
    c.subject.OnNext(key);
}

// T is deduced from the argument and has to be the type the getter reads: an int32_t stored under
// an Int64 key would be set aside at the next read. The old value is not compared, so storing an
// equal one still counts and publishes.
template <class T>
void Write(Slot slot, T value) {
    const std::string& key = Table()[size_t(slot)].key;
    DataSerializer::SetData(key, std::move(value));
    Publish(key);
}

// An empty text, the table's default, gives SkinType::Default, while an unknown name gives the
// value 0 and a number such as 5 gives SkinType(5).
SkinType ReadSkin(Slot slot) {
    return SaveEnum::Parse(Read<std::string>(slot), SkinTypeExtensions::Names(), SkinType::Default);
}

void WriteSkin(Slot slot, SkinType skin) { Write(slot, SkinTypeSaveName(skin)); }

// Gathers the candidates first, then makes a single draw over their positions. With four rows
// priced 0, 0, 100 and 0 and the first one owned, two remain and the index picks between them. A
// type listed twice in the catalogue would count twice.
SkinType DrawNextSkin(std::span<const SkinData> catalogue, const SkinStatusData& status) {
    std::vector<SkinType> free;
    for (const SkinData& row : catalogue)
        if (row.CoinPrice == 0 && !IsAvailable(status, row.Type) && !IsUnlockRV(status, row.Type))
            free.push_back(row.Type);
    if (free.empty()) return SkinType::Default;
    return free[size_t(Random::RangeInt(0, int(free.size())))];
}

}  // namespace

std::span<const SaveData::KeyInfo> SaveData::Keys() { return Table(); }

const SaveData::KeyInfo* SaveData::FindKey(std::string_view key) {
    for (const KeyInfo& info : Table())
        if (info.key == key) return &info;
    return nullptr;
}

int32_t SaveData::Level() { return Read<int32_t>(Slot::Level); }
void SaveData::SetLevel(int32_t value) { Write(Slot::Level, value); }
int32_t SaveData::PlayedStage() { return Read<int32_t>(Slot::PlayedStage); }
void SaveData::SetPlayedStage(int32_t value) { Write(Slot::PlayedStage, value); }
int32_t SaveData::ClearedStage() { return Read<int32_t>(Slot::ClearedStage); }
void SaveData::SetClearedStage(int32_t value) { Write(Slot::ClearedStage, value); }
int32_t SaveData::Coin() { return Read<int32_t>(Slot::Coin); }
void SaveData::SetCoin(int32_t value) { Write(Slot::Coin, value); }
void SaveData::AddCoin(int64_t amount) {
    // The amount is bounded first, so that the wide sum cannot overflow either.
    const int64_t step = std::clamp<int64_t>(amount, int64_t(INT32_MIN) * 2, int64_t(INT32_MAX) * 2);
    // With 2147483000 coins, adding 1000 would make 2147484000 and is stored as 2147483647. There
    // is no floor at zero: 30 coins less 50 are stored as -20, so whether the player can pay is
    // for the caller to check first.
    SetCoin(int32_t(std::clamp<int64_t>(int64_t(Coin()) + step, INT32_MIN, INT32_MAX)));
}

SkinType SaveData::PlayerSkin() { return ReadSkin(Slot::PlayerSkin); }
void SaveData::SetPlayerSkin(SkinType value) { WriteSkin(Slot::PlayerSkin, value); }
SkinType SaveData::PlayerNextSkin() { return ReadSkin(Slot::PlayerNextSkin); }
void SaveData::SetPlayerNextSkin(SkinType value) { WriteSkin(Slot::PlayerNextSkin, value); }
SkinStatusData SaveData::PlayerSkinStatusData() { return Read<SkinStatusData>(Slot::PlayerSkinStatusData); }
void SaveData::SetPlayerSkinStatusData(const SkinStatusData& value) { Write(Slot::PlayerSkinStatusData, value); }
float SaveData::PlayerSkinGauge() { return Read<float>(Slot::PlayerSkinGauge); }
void SaveData::SetPlayerSkinGauge(float value) { Write(Slot::PlayerSkinGauge, value); }

SkinType SaveData::EnemySkin() { return ReadSkin(Slot::EnemySkin); }
void SaveData::SetEnemySkin(SkinType value) { WriteSkin(Slot::EnemySkin, value); }
SkinType SaveData::EnemyNextSkin() { return ReadSkin(Slot::EnemyNextSkin); }
void SaveData::SetEnemyNextSkin(SkinType value) { WriteSkin(Slot::EnemyNextSkin, value); }
SkinStatusData SaveData::EnemySkinStatusData() { return Read<SkinStatusData>(Slot::EnemySkinStatusData); }
void SaveData::SetEnemySkinStatusData(const SkinStatusData& value) { Write(Slot::EnemySkinStatusData, value); }

bool SaveData::Shield() { return Read<bool>(Slot::Shield); }
void SaveData::SetShield(bool value) { Write(Slot::Shield, value); }
bool SaveData::BestMove() { return Read<bool>(Slot::BestMove); }
void SaveData::SetBestMove(bool value) { Write(Slot::BestMove, value); }

PlayerWeaponType SaveData::Weapon() {
    return SaveEnum::Parse(Read<std::string>(Slot::Weapon), PlayerWeaponTypeExtensions::Names(), PlayerWeaponType::Gun);
}
void SaveData::SetWeapon(PlayerWeaponType value) { Write(Slot::Weapon, PlayerWeaponTypeSaveName(value)); }
PlayerWeaponStatusData SaveData::WeaponStatusData() { return Read<PlayerWeaponStatusData>(Slot::WeaponStatusData); }
void SaveData::SetWeaponStatusData(const PlayerWeaponStatusData& value) { Write(Slot::WeaponStatusData, value); }

int64_t SaveData::FirstLaunch() { return Read<int64_t>(Slot::FirstLaunch); }
void SaveData::SetFirstLaunch(int64_t value) { Write(Slot::FirstLaunch, value); }
int32_t SaveData::RetainedDays() { return Read<int32_t>(Slot::RetainedDays); }
void SaveData::SetRetainedDays(int32_t value) { Write(Slot::RetainedDays, value); }
RoomStatusData SaveData::RoomStatus() { return Read<RoomStatusData>(Slot::RoomStatus); }
void SaveData::SetRoomStatus(const RoomStatusData& value) { Write(Slot::RoomStatus, value); }
bool SaveData::EnableHaptic() { return Read<bool>(Slot::EnableHaptic); }
void SaveData::SetEnableHaptic(bool value) { Write(Slot::EnableHaptic, value); }
int32_t SaveData::ClickRewardVideoCount() { return Read<int32_t>(Slot::ClickRewardVideoCount); }
void SaveData::SetClickRewardVideoCount(int32_t value) { Write(Slot::ClickRewardVideoCount, value); }

// Level 3, stage 7 gives 307; level 21474836, stage 50 would give 2147483650 and becomes
// 2147483647. Numbers are distinct only while the stage is 0 to 99: level 1, stage 100 and level
// 2, stage 0 both give 200.
int32_t SaveData::LevelStage(int32_t level, int32_t stage) {
    const int64_t n = int64_t(level) * 100 + stage;
    return int32_t(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

int32_t SaveData::GetLevelStage(int32_t stage) { return LevelStage(Level(), stage); }

// Works on a copy and stores the whole record once, so listeners hear of one change with the
// record complete. It is published even when the skin was owned before.
void SaveData::MakeAvailablePlayerSkin(SkinType skin) {
    SkinStatusData status = PlayerSkinStatusData();
    MakeAvailable(status, skin);
    SetPlayerSkinStatusData(status);
}

void SaveData::UnlockPlayerSkinRV(SkinType skin) {
    SkinStatusData status = PlayerSkinStatusData();
    UnlockRV(status, skin);
    SetPlayerSkinStatusData(status);
}

void SaveData::MakeAvailableEnemySkin(SkinType skin) {
    SkinStatusData status = EnemySkinStatusData();
    MakeAvailable(status, skin);
    SetEnemySkinStatusData(status);
}

void SaveData::UnlockEnemySkinRV(SkinType skin) {
    SkinStatusData status = EnemySkinStatusData();
    UnlockRV(status, skin);
    SetEnemySkinStatusData(status);
}

// Adds to the owned weapons only; the weapon in use stays as it was until SetWeapon.
void SaveData::MakeAvailableWeapon(PlayerWeaponType weapon) {
    PlayerWeaponStatusData status = WeaponStatusData();
    MakeAvailable(status, weapon);
    SetWeaponStatusData(status);
}

void SaveData::UnlockRoomItem(std::string_view id) {
    RoomStatusData status = RoomStatus();
    Unlock(status, id);
    SetRoomStatus(status);
}

void SaveData::PlaceRoomItem(std::string_view id) {
    RoomStatusData status = RoomStatus();
    Place(status, id);
    SetRoomStatus(status);
}

void SaveData::PutAwayRoomItem(std::string_view id) {
    RoomStatusData status = RoomStatus();
    PutAway(status, id);
    SetRoomStatus(status);
}

// Draws from the ownership record as it stands now, so a skin just won has to be recorded first or
// it may be drawn again. The result is stored even when it is Default.
void SaveData::LotPlayerNextSkin() { SetPlayerNextSkin(DrawNextSkin(PlayerSkinMaster::All(), PlayerSkinStatusData())); }

void SaveData::LotEnemyNextSkin() { SetEnemyNextSkin(DrawNextSkin(EnemySkinMaster::All(), EnemySkinStatusData())); }

Observable<std::string> SaveData::ChangesAsObservable() { return ChangeState().subject.AsObservable(); }

uint64_t SaveData::WriteCount() { return ChangeState().writes; }
uint64_t SaveData::ApplyCount() { return ChangeState().applies; }

SaveData::ChangeBatch::ChangeBatch() { ++ChangeState().batchDepth; }

// An inner batch only lowers the depth. The cache already holds the new values, so nothing is
// undone or flushed here, just announced.
SaveData::ChangeBatch::~ChangeBatch() {
    Changes& c = ChangeState();
    if (--c.batchDepth > 0) return;
    // A listener may write again: its keys are published as they come, after these.
    std::vector<const std::string*> held;
    // Taken out before the loop because the depth is now 0 and a listener may open a batch of its
    // own; its keys would be pushed into c.held while the loop walks it.
    held.swap(c.held);
    for (const std::string* key : held) c.subject.OnNext(*key);
}

bool SaveData::Apply() {
    ++ChangeState().applies;
    // The answer is the store's alone; the flush below does not change it.
    const bool written = DataSerializer::Apply();
    PersistentStorage::Flush();  // also after a failed key: the others were written
    return written;
}

void SaveData::OnApplicationPause(bool paused) {
    if (paused) Apply();
}

void SaveData::OnApplicationQuit() { Apply(); }

}  // namespace qs
