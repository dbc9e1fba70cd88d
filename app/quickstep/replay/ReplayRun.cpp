/*
 * Holds the replay and recording state of one run. Load overwrites the options with the
 * recording's start, so it has to come before they are used, StartRecording included. With no
 * replay or record file named, the matching steps do nothing and report success.
 */
#include "app/quickstep/replay/ReplayRun.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <unistd.h>

namespace qs::app {

ReplayRun::~ReplayRun() {
    if (scratchDir_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(scratchDir_, ec);
}

bool ReplayRun::Load(Options& o, std::string& error) {
    if (o.replayFile.empty()) return true;
    if (!ReadReplayFile(o.replayFile, replay_, error)) return false;
    const ReplayStart& s = replay_.start;
    o.seed = s.seed;
    o.level = s.level;
    o.stage = s.stage;
    o.bonus = s.bonus;
    o.scene = s.scene;
    o.ads = s.ads;
    framesAsked_ = o.frames.has_value();
    // The player keeps a reference to replay_, which must therefore stay in place while it plays.
    player_.emplace(replay_);
    return true;
}

std::string ReplayRun::ScratchDataDir() {
    if (!scratchDir_.empty()) return scratchDir_;
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = ".";
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto dir = base / ("quickstep-replay-" + std::to_string(getpid()) + "-" + std::to_string(stamp) + "-" +
                           std::to_string(attempt));
        // create_directory gives false for a name already taken, so the directory is new; after
        // 100 misses the result is empty.
        if (std::filesystem::create_directory(dir, ec) && !ec) {
            scratchDir_ = dir.string();
            break;
        }
    }
    return scratchDir_;
}

bool ReplayRun::StartRecording(const Options& o, const RemoteEntries& remoteApplied, std::string& error) {
    if (o.recordFile.empty()) return true;
    ReplayStart start{o.seed, o.level, o.stage, o.bonus, o.scene, o.ads, remoteApplied};
    recorder_.emplace();
    return recorder_->Open(o.recordFile, start, error);
}

bool ReplayRun::FinishRecording(std::string& error) { return !recorder_ || recorder_->Finish(error); }

int ReplayRun::FrameLimit(int asked) const {
    if (!player_) return asked;
    // With 250 recorded frames, an explicit limit of 100 gives 100 and one of 500 gives 250.
    return framesAsked_ ? std::min(asked, player_->frames()) : player_->frames();
}

}  // namespace qs::app
