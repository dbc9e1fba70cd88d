#pragma once
// One JSON object per frame on stdout with the values named by --trace, in the order given.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

namespace qs {
class Engine;
}

namespace qs::app {

class Tracer {
public:
    using Source = std::function<nlohmann::json()>;
    explicit Tracer(std::vector<std::string> keys) : keys_(std::move(keys)) {}
    bool enabled() const { return !keys_.empty(); }
    // A value source for a key; keys without one print null (the game has not got that far).
    void Provide(const std::string& key, Source source) { sources_[key] = std::move(source); }
    void ProvideEngineKeys(Engine& engine);
    void Emit(std::ostream& out) const;

private:
    std::vector<std::string> keys_;
    std::map<std::string, Source> sources_;
};

}  // namespace qs::app
