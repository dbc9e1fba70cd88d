#pragma once
// The replay side of one run of the game: --replay's recording that feeds the frames, --record's writer, and the
// scratch files directory a replay uses when no --data-dir is given (so it never writes the player's saves).
#include <optional>
#include <string>

#include "app/quickstep/Options.h"
#include "app/quickstep/replay/Replay.h"

namespace qs::app {

class ReplayRun {
public:
    ReplayRun() = default;
    ~ReplayRun();
    ReplayRun(const ReplayRun&) = delete;
    ReplayRun& operator=(const ReplayRun&) = delete;

    // With --replay: reads the recording and puts its start (seed, level, stage, bonus, scene, ads) into options.
    bool Load(Options& options, std::string& error);
    bool playing() const { return player_.has_value(); }
    const Replay& replay() const { return replay_; }
    // A new empty directory, removed when the run ends; those of earlier runs that did not end (killed) are
    // removed first.
    std::string ScratchDataDir();
    static constexpr const char* ScratchPrefix = "quickstep-replay-";

    // With --replay: puts the recorded save files into saveDir, so the run starts from the save the recording
    // started from. A directory of the player's own (--data-dir) that holds a save already is refused, not
    // written over.
    bool PlaceSave(const std::string& saveDir, std::string& error) const;

    // With --record: opens the file and writes the start, with the remote values as they were applied and the
    // save files of saveDir.
    bool StartRecording(const Options& options, const RemoteEntries& remoteApplied, const std::string& saveDir,
                        std::string& error);
    bool FinishRecording(std::string& error);

    // The frames to run: a replay stops at its last frame, or earlier at the limit asked for.
    int FrameLimit(int asked) const;
    float Feed(int frame, Input& input) const { return player_->Feed(frame, input); }
    void Record(float dt, const Input& input) {
        if (recorder_) recorder_->RecordFrame(dt, input);
    }

private:
    Replay replay_;
    std::optional<ReplayPlayer> player_;
    std::optional<ReplayRecorder> recorder_;
    std::string scratchDir_;
    bool framesAsked_ = false;
};

}  // namespace qs::app
