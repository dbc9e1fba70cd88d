#pragma once
// One JSON object per frame on stdout with the values named by --trace, in the order given.
#include <array>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <vector>

#include "app/quickstep/TraceKeys.h"

namespace qs {
class Engine;
}

namespace qs::app {

class Tracer {
public:
    using Source = std::function<nlohmann::json()>;
    explicit Tracer(std::vector<TraceKey> keys) : keys_(std::move(keys)) {}
    bool enabled() const { return !keys_.empty(); }
    // The source of a key's value; a key asked for without one prints null (the game has not got that far).
    void Provide(TraceKey key, Source source) { sources_[size_t(key)] = std::move(source); }
    // The first key asked for that has no source, if any: a program refuses the keys it does not have.
    std::optional<TraceKey> FirstUnprovided() const;
    // "frame", "t" and "scene".
    void ProvideEngineKeys(Engine& engine);
    void Emit(std::ostream& out) const;

private:
    std::vector<TraceKey> keys_;
    std::array<Source, TraceKeyCount> sources_;
};

}  // namespace qs::app
