/*
 * Builds one JSON line by asking a stored callback for each requested key's value at the moment of
 * the call.
 */
#include "app/quickstep/Trace.h"

#include "engine/core/Engine.h"

namespace qs::app {

// The sources hold a reference to the engine, so it must outlive the last Emit.
void Tracer::ProvideEngineKeys(Engine& engine) {
    Provide(TraceKey::Frame, [&engine] { return nlohmann::json(engine.time().frameCount); });
    // Rounded to microseconds so that a trace reads as 0.016667, 0.033333, ...
    Provide(TraceKey::Time, [&engine] { return nlohmann::json(std::round(engine.time().time * 1e6) / 1e6); });
    Provide(TraceKey::Scene, [&engine] { return nlohmann::json(engine.scenes().activeName()); });
}

std::optional<TraceKey> Tracer::FirstUnprovided() const {
    for (TraceKey k : keys_)
        if (!sources_[size_t(k)]) return k;
    return std::nullopt;
}

void Tracer::Emit(std::ostream& out) const {
    if (keys_.empty()) return;
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    for (TraceKey k : keys_) {
        const Source& source = sources_[size_t(k)];
        // A key listed twice gives one member, at its first position, since the second assignment
        // overwrites it.
        line[std::string(NameOf(k))] = source ? source() : nlohmann::json();
    }
    out << line.dump() << '\n';
    out.flush();
}

}  // namespace qs::app
