#pragma once
// A data asset's record loaded by its T::ResourceName on first use and kept for the run, so a missing or broken
// asset is logged once and the game goes on with T's defaults. Tests replace the kept record or forget it.
#include <optional>
#include <utility>

#include "engine/resources/Resources.h"

namespace qs {

template <class T>
class KeptAsset {
public:
    static const T& Get() {
        auto& kept = Slot();
        if (!kept) {
            const T* loaded = Resources::Load<T>(T::ResourceName);
            kept = loaded ? *loaded : T{};
        }
        return *kept;
    }
    static void Set(T record) { Slot() = std::move(record); }
    // The next Get() loads the asset again.
    static void Reset() { Slot().reset(); }

private:
    static std::optional<T>& Slot() {
        static std::optional<T> kept;
        return kept;
    }
};

}  // namespace qs
