/*
 * Carries --replay and --record through one run: the recorded start goes into the options, its
 * save files into a save directory, and its frames back through the player. Load comes first,
 * since PlaceSave and FrameLimit act on a recording only once it has made the player.
 * ScratchDataDir, where used, comes before PlaceSave, which reads scratchDir_ to tell a new
 * directory from the player's own.
 */
#include "app/quickstep/replay/ReplayRun.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "engine/core/DurableFile.h"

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
    // Noted here because FrameLimit gets a plain number, in which a default looks the same as a
    // request.
    framesAsked_ = o.frames.has_value();
    // The player keeps a reference to replay_, so replay_ must stay in place as long as the player
    // is used.
    player_.emplace(replay_);
    return true;
}

namespace {

// Scratch directories are named prefix-<pid>-...; one whose process is gone was left by a killed replay.
void RemoveAbandonedScratchDirs(const std::filesystem::path& base) {
    std::error_code ec;
    std::vector<std::filesystem::path> abandoned;
    const std::string prefix = ReplayRun::ScratchPrefix;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || !entry.is_directory(ec) || entry.is_symlink(ec)) continue;
        // Parsing stops at the dash: quickstep-replay-4321-99-0 gives 4321. A name without digits
        // gives 0 and is left alone.
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        // Signal 0 only tests for the process. ESRCH alone means it is gone; with EPERM it exists
        // under another user, so its directory stays.
        if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH) abandoned.push_back(entry.path());
    }
    for (const auto& dir : abandoned) std::filesystem::remove_all(dir, ec);
}

}  // namespace

std::string ReplayRun::ScratchDataDir() {
    if (!scratchDir_.empty()) return scratchDir_;
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = ".";
    RemoveAbandonedScratchDirs(base);
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto dir = base / (ScratchPrefix + std::to_string(getpid()) + "-" + std::to_string(stamp) + "-" +
                           std::to_string(attempt));
        // A name already taken returns false without an error, and the next attempt number is
        // tried.
        if (std::filesystem::create_directory(dir, ec) && !ec) {
            scratchDir_ = dir.string();
            break;
        }
    }
    return scratchDir_;
}

bool ReplayRun::PlaceSave(const std::string& saveDir, std::string& error) const {
    if (!player_ || replay_.start.save.empty()) return true;
    if (scratchDir_.empty() && !ReadSaveFiles(saveDir).empty()) {
        error = "--replay: the data directory holds a save already; give an empty one (or none) for the recorded save";
        return false;
    }
    for (const ReplaySaveFile& file : replay_.start.save) {
        std::string why = DurableFile::EnsureDirectory(saveDir);
        if (why.empty()) why = DurableFile::WriteReplacing(saveDir + "/" + file.name, file.bytes);
        if (!why.empty()) {
            error = "--replay: cannot put the recorded save in place: " + why;
            return false;
        }
    }
    return true;
}

bool ReplayRun::StartRecording(const Options& o, const RemoteEntries& remoteApplied, const std::string& saveDir,
                               std::string& error) {
    if (o.recordFile.empty()) return true;
    // The save is read at this moment, so this must run after PlaceSave and before the game writes
    // to saveDir.
    ReplayStart start{o.seed, o.level, o.stage, o.bonus, o.scene, o.ads, remoteApplied, ReadSaveFiles(saveDir)};
    recorder_.emplace();
    return recorder_->Open(o.recordFile, start, error);
}

bool ReplayRun::FinishRecording(std::string& error) { return !recorder_ || recorder_->Finish(error); }

int ReplayRun::FrameLimit(int asked) const {
    if (!player_) return asked;
    // With 900 recorded frames: no --frames gives 900, --frames 100 gives 100, --frames 2000 gives
    // 900.
    return framesAsked_ ? std::min(asked, player_->frames()) : player_->frames();
}

}  // namespace qs::app
