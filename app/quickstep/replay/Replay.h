#pragma once
// Recorded sessions for bug reports. `--record FILE` writes what decides a run: the start (seed, the stage
// asked for, the ad SDK's mode, the remote values as applied), then for every frame the time step the frame loop used,
// the screen size when it changed, and the pointer events the frame polled, in reference-screen pixels as
// --input takes them. `--replay FILE` plays that back headless and reaches the same state.
//
// The file is JSON lines:
//   {"version":1,"seed":7,"level":1,"stage":2,"bonus":"","scene":"","ads":"","remote":[["levels","1"]],
//    "save":{"<save file name>":"<its bytes in base64>",...}}
//   {"f":1,"dt":0.0166666675,"screen":[540,960]}
//   {"f":2,"dt":0.0170023,"e":[["down",540,1056],["move",561.5,1056]]}
//   {"end":2}
// Frames are numbered from 1 without gaps; the end line tells a finished recording from a cut one.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Outcome.h"
#include "platform/remoteconfig/RemoteConfigSource.h"

namespace qs::app {

inline constexpr int ReplayVersion = 1;

// One save file as the run found it: its name in the save directory and its bytes.
struct ReplaySaveFile {
    std::string name;
    Bytes bytes;
};

// What the run started from. Level and stage are empty when the command line did not name them; save is the
// save directory's files (a recording made before recordings carried them has none, and replays on a new save).
struct ReplayStart {
    uint64_t seed = 1;
    std::optional<int> level;
    std::optional<int> stage;
    std::string bonus;  // "", "normal" or "hard"
    std::string scene;  // "" = the game's choice
    std::string ads;    // the ad SDK's --ads mode; "" = its settings file
    RemoteEntries remote;
    std::vector<ReplaySaveFile> save;
};

struct ReplayEvent {
    PointerEvent::Type type = PointerEvent::Type::Move;
    Vec2 reference{0};  // 1080x1920, origin top-left
};

struct ReplayFrame {
    float dt = 0;
    int screenWidth = 0, screenHeight = 0;
    uint32_t firstEvent = 0, eventCount = 0;  // a range of Replay::events
};

struct Replay {
    ReplayStart start;
    std::vector<ReplayFrame> frames;
    std::vector<ReplayEvent> events;
};

// Limits on what a replay file may hold; past them the file is refused, not partly read.
inline constexpr uintmax_t MaxReplayFileBytes = 64u << 20;
inline constexpr size_t MaxReplayEventsPerFrame = 1024;
inline constexpr size_t MaxReplaySaveFiles = 256;
inline constexpr size_t MaxReplaySaveFileBytes = 64 * 1024;

// The save directory's files (regular files with a save file's name, within the bounds above), to record.
std::vector<ReplaySaveFile> ReadSaveFiles(const std::string& saveDir);

// Reads a whole replay (a regular file, at most MaxReplayFileBytes); on error returns false with one line that
// names the file and, where it applies, the line.
bool ReadReplayFile(const std::string& path, Replay& out, std::string& error);
bool ParseReplayText(const std::string& text, const std::string& name, Replay& out, std::string& error);

// Writes a recording as the frames run. After Open, each frame costs no heap allocation: lines are formatted
// into a fixed buffer and written through the stream's own buffer.
class ReplayRecorder {
public:
    ReplayRecorder() = default;
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    bool Open(const std::string& path, const ReplayStart& start, std::string& error);
    // After Engine::Step: the step it was given and the events it polled (input.frameEvents()).
    void RecordFrame(float dt, const Input& input);
    // Writes the end line and closes; false (with error) when any write failed.
    bool Finish(std::string& error);
    int frames() const { return frames_; }

private:
    void Write(const char* text, size_t size);
    std::FILE* file_ = nullptr;
    std::string path_;
    int frames_ = 0;
    int width_ = 0, height_ = 0;
    bool failed_ = false;
    char line_[512];
};

// Feeds a replay to the engine frame by frame: the recorded screen size and events, and the step to take.
class ReplayPlayer {
public:
    explicit ReplayPlayer(const Replay& replay) : replay_(replay) {}
    int frames() const { return int(replay_.frames.size()); }
    // Frame is 1-based. Queues the frame's events into input and returns the time step for Engine::Step.
    float Feed(int frame, Input& input) const;

private:
    const Replay& replay_;
};

}  // namespace qs::app
