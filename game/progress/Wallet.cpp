/*
 * Checks and changes the coin balance, leaving the time of the apply to ProgressSave.
 */
#include "game/progress/Wallet.h"

#include "game/persistence/SaveData.h"
#include "game/progress/ProgressSave.h"

namespace qs {

int32_t Wallet::Coins() { return SaveData::Coin(); }

Observable<int32_t> Wallet::CoinsAsObservable() { return SaveData::Observe(SaveData::CoinKey, &Wallet::Coins); }

// Compares in 64 bits, so a price above INT32_MAX is refused rather than truncated.
bool Wallet::CanAfford(int64_t price) { return price >= 0 && price <= int64_t(Coins()); }

void Wallet::Add(int64_t amount) {
    if (amount <= 0) return;
    SaveData::AddCoin(amount);  // saturates at INT32_MAX
}

void Wallet::Earn(int64_t amount) {
    // Always is needed because coins pocketed earlier were written before this save began
    // counting.
    ProgressSave save(ProgressSave::When::Always);
    Add(amount);
}

void Wallet::Pocket(int64_t amount) { Add(amount); }

bool Wallet::Spend(int64_t price) {
    if (!CanAfford(price)) return false;
    ProgressSave save;
    SaveData::AddCoin(-price);
    return true;
}

}  // namespace qs
