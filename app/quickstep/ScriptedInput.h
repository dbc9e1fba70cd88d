#pragma once
// Pointer events from a script: a JSON list of {"frame":F,"type":"down"|"move"|"up","x":X,"y":Y} in
// reference-screen pixels (1080x1920, origin top-left). An event is delivered in frame F (1-based, as traced).
#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace qs::app {

struct ScriptedEvent {
    int frame = 0;
    PointerEvent::Type type = PointerEvent::Type::Move;
    Vec2 reference{0};
};

class ScriptedInput {
public:
    // Reads and validates the whole script; on error returns false with a one-line message.
    bool LoadFile(const std::string& path, std::string& error);
    bool LoadText(const std::string& text, const std::string& name, std::string& error);
    // Queues every event due by this frame into input, converted to its screen pixels.
    void QueueDue(int frame, Input& input);
    bool finished() const { return next_ >= events_.size(); }
    const std::vector<ScriptedEvent>& events() const { return events_; }

private:
    std::vector<ScriptedEvent> events_;
    size_t next_ = 0;
};

}  // namespace qs::app
