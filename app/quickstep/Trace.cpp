/*
 * Collects named value sources and writes one JSON line per call, asking only the sources whose
 * keys were requested.
 */
#include "app/quickstep/Trace.h"

#include "engine/core/Engine.h"

namespace qs::app {

void Tracer::ProvideEngineKeys(Engine& engine) {
    Provide("frame", [&engine] { return nlohmann::json(engine.time().frameCount); });
    // Rounded to microseconds so that a trace reads as 0.016667, 0.033333, ...
    Provide("t", [&engine] { return nlohmann::json(std::round(engine.time().time * 1e6) / 1e6); });
    Provide("scene", [&engine] { return nlohmann::json(engine.scenes().activeName()); });
}

void Tracer::Emit(std::ostream& out) const {
    if (keys_.empty()) return;
    // The ordered type keeps the keys as requested; the plain one would sort them.
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    for (auto& k : keys_) {
        auto it = sources_.find(k);
        line[k] = it == sources_.end() ? nlohmann::json() : it->second();
    }
    out << line.dump() << '\n';
    // Flushed per line, so a reader on a pipe gets each frame at once.
    out.flush();
}

}  // namespace qs::app
