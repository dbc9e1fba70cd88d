#pragma once
// A bullet that carries coins: the player gains them when such a bullet hits.
#include <cstdint>

namespace qs {

class ICoinBullet {
public:
    virtual ~ICoinBullet() = default;
    virtual int32_t Coin() const = 0;
    virtual void SetCoin(int32_t coin) = 0;
};

}  // namespace qs
