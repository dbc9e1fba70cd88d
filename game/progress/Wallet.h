#pragma once
// The player's coins: the only writer of the saved balance. Earnings saturate at INT32_MAX instead of wrapping; a
// spend the balance cannot cover is refused and changes nothing, so the balance never goes below zero.
#include <cstdint>

#include "engine/rx/Observable.h"

namespace qs {

class Wallet {
public:
    static int32_t Coins();
    // The balance at subscription, then each change.
    static Observable<int32_t> CoinsAsObservable();

    static bool CanAfford(int64_t price);
    // Adds coins (a negative amount adds nothing) and saves, also what waits from before (pocketed coins).
    static void Earn(int64_t amount);
    // Adds coins as Earn does, kept for the next save: coins caught in the middle of a dodge, where a write to disk
    // would cost a frame; the stage's end saves them.
    static void Pocket(int64_t amount);
    // Takes `price` coins and saves; false, with nothing changed, when the balance is short or the price negative.
    static bool Spend(int64_t price);

private:
    static void Add(int64_t amount);
};

}  // namespace qs
