#pragma once
// The frames of a run: --headless at a fixed 1/60 s until --frames (or a signal), or in the window at real time
// until it is closed, --frames are done or the run says it is finished.
#include <functional>
#include <string>

namespace qs {
class AudioSystem;
class Engine;
}  // namespace qs

namespace qs::app {

class AutoplayBot;
class ReplayRun;
class ScriptedInput;
class Tracer;
struct Options;

struct LoopParts {
    std::string program;  // names the program in its messages
    const Options& options;
    Engine& engine;
    AudioSystem& audio;
    ScriptedInput& script;
    Tracer& tracer;
    AutoplayBot* bot;  // null: no bot
    ReplayRun& replay;
    std::function<void()> flushSaves;  // the saves to storage: in the background and at the end
    std::function<bool()> finished;    // may be empty
};

// The exit code of the run.
int RunHeadless(const LoopParts& parts);
// In the browser this never returns: the page calls the frames, so everything the parts name stays alive.
int RunWindow(const LoopParts& parts);

}  // namespace qs::app
