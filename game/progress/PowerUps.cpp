/*
 * Keeps two switches in SaveData; grants and revives open a ProgressSave, while using one up only
 * writes the value.
 */
#include "game/progress/PowerUps.h"

#include "game/persistence/SaveData.h"
#include "game/progress/ProgressSave.h"

namespace qs {

bool PowerUps::Shield() { return SaveData::Shield(); }
bool PowerUps::BestMove() { return SaveData::BestMove(); }

Observable<bool> PowerUps::ShieldAsObservable() { return SaveData::Observe(SaveData::ShieldKey, &SaveData::Shield); }
Observable<bool> PowerUps::BestMoveAsObservable() {
    return SaveData::Observe(SaveData::BestMoveKey, &SaveData::BestMove);
}

void PowerUps::GrantShield() {
    ProgressSave save;
    SaveData::SetShield(true);
}

void PowerUps::GrantBestMove() {
    ProgressSave save;
    SaveData::SetBestMove(true);
}

// Writes false as well as true, so a revive without a shield also clears one that was still set.
void PowerUps::Revive(bool withShield) {
    ProgressSave save;
    SaveData::SetShield(withShield);
}

// With no ProgressSave here, the write waits for a later apply unless the caller holds one open.
void PowerUps::BreakShield() { SaveData::SetShield(false); }

void PowerUps::EndBestMove() { SaveData::SetBestMove(false); }

}  // namespace qs
