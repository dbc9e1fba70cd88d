#pragma once
// A token that expires when the object holding it goes. A subscriber of that object's events that may outlive it
// watches the token and, once it has expired, neither calls the object nor unsubscribes from it. A copy of the
// holder gets a token of its own.
#include <memory>

namespace qs {

class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) {}
    Lifetime& operator=(const Lifetime&) { return *this; }

    std::weak_ptr<const void> Watch() const { return token_; }

private:
    std::shared_ptr<const bool> token_ = std::make_shared<const bool>(true);
};

}  // namespace qs
