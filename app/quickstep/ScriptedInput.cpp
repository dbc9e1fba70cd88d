/*
 * Turns a JSON script into a list of pointer events ordered by frame, then feeds them to the input
 * through a cursor that only moves forward until the next load. Load first, then call QueueDue
 * with rising frame numbers.
 */
#include "app/quickstep/ScriptedInput.h"

#include <algorithm>

#include "engine/resources/Resources.h"

namespace qs::app {

namespace {
struct ScriptEntry {
    int frame = 0;
    PointerEvent::Type type = PointerEvent::Type::Move;
    float x = 0, y = 0;
};
bool ReadAsset(JsonReader& r, ScriptEntry& e) {
    r.Required("frame", e.frame);
    r.Enum("type", e.type,
           {{"down", PointerEvent::Type::Down}, {"move", PointerEvent::Type::Move}, {"up", PointerEvent::Type::Up}});
    r.Required("x", e.x);
    r.Required("y", e.y);
    if (r.ok() && e.frame < 0) r.FailAt(r.path() + ".frame", e.frame, "a frame is 0 or more");
    return r.ok();
}
}  // namespace

bool ScriptedInput::LoadFile(const std::string& path, std::string& error) {
    auto text = Resources::ReadTextFile(path);
    if (!text) {
        error = "--input: " + text.error;
        return false;
    }
    return LoadText(*text.value, path, error);
}

bool ScriptedInput::LoadText(const std::string& text, const std::string& name, std::string& error) {
    std::vector<ScriptEntry> entries;
    std::vector<std::string> errors;
    if (!ReadJsonText(text, name, entries, errors)) {
        error = "--input: " + errors.front();
        return false;
    }
    // The old script and its cursor are replaced only once the new text has parsed, so a failed
    // load leaves them as they were.
    events_.clear();
    for (auto& e : entries) events_.push_back({e.frame, e.type, {e.x, e.y}});
    // A stable sort keeps events of one frame in script order, so a down and an up both in frame 5
    // are not swapped.
    std::stable_sort(events_.begin(), events_.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    next_ = 0;
    return true;
}

void ScriptedInput::QueueDue(int frame, Input& input) {
    // Takes late events too: one marked frame 0 goes out on the first call, and a skipped frame
    // loses nothing.
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const ScriptedEvent& e = events_[next_++];
        input.Queue({e.type, input.FromReference(e.reference)});
    }
}

}  // namespace qs::app
