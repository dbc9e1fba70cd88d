// Frame cost of the Game scene as it is played (arena, player, the stage's enemies, aim lines and bullets, the HUD's
// coin counter and progress gauge and every screen, run by the game controller, played by the --autoplay bot)
// against a bare SDL2 + GL loop that only clears and swaps a window of the same size, measured side by side in
// one run, with the heap allocations per frame of both.
//
//   game_frame_bench [--rounds R] [--frames N] [--level L --stage S] [--screenshots DIR] [--where]
//
// Without --level it plays level 5 from its first stage, a whole level with its stage moves and clear screen, and
// the heaviest stage of the shipped level table (the most draw calls once the enemies aim) on to its level's end.
// llvmpipe reads LP_NUM_THREADS when the context is made, so every thread setting runs in a child process of its
// own: the default threads and LP_NUM_THREADS=2, unless LP_NUM_THREADS is set. --screenshots writes
// DIR/level_L_stage_S.png of the last measured frame (fixed 1/60 s steps and a fixed seed, so runs compare).
// --where prints the call stacks of the game frames' operator new calls, most frequent first (binary+offset for
// addr2line, and the symbol).
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <thread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "FrameCost.h"
#include "MallocCounter.h"
#include "app/quickstep/bot/AutoplayBot.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/RenderRegistry.h"
#include "engine/resources/Resources.h"
#include "game/core/GameScene.h"
#include "game/core/data/LevelData.h"
#include "game/flow/GameController.h"
#include "game/flow/GameFlowScene.h"
#include "game/persistence/SaveData.h"
#include "game/services/NoRewardVideoMessageUtil.h"
#include "game/ui/SettingUI.h"
#include "game/ui/UiController.h"

using namespace qs;

namespace {

constexpr int kWarmupFrames = 90;  // the enemies arrive and start aiming, so frames carry lines and bullets

struct Options {
    int rounds = 10, frames = 240;  // 2,400 frames: level 5 from stage 1 to its clear screen and on
    int level = 0, stage = 0;  // 0: level 5 from stage 1 and the heaviest stage
    std::string screenshots;
    bool where = false;
    bool child = false;        // measure in this process only
};

// --where: the call stacks of operator new while recording is on, into a buffer made beforehand.
namespace where {
constexpr int kDepth = 16;
constexpr size_t kMax = 100000;
struct Stack {
    void* pc[kDepth];
    int depth;
    bool mainThread;
};
Stack* g_stacks = nullptr;
std::atomic<size_t> g_count{0};
std::atomic<bool> g_on{false};
std::thread::id g_main;

void Hook(size_t) {
    if (!g_on.load(std::memory_order_relaxed)) return;
    const size_t i = g_count.fetch_add(1, std::memory_order_relaxed);
    if (i >= kMax) return;
    g_stacks[i].depth = backtrace(g_stacks[i].pc, kDepth);
    g_stacks[i].mainThread = std::this_thread::get_id() == g_main;
}

void Start() {
    static std::vector<Stack> buffer(kMax);
    g_stacks = buffer.data();
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder, which allocates on first use
    g_main = std::this_thread::get_id();
    bench::SetAllocationHook(Hook);
}

std::string Describe(void* pc) {
    Dl_info info{};
    if (!dladdr(pc, &info) || !info.dli_fname) return "?";
    char buf[64];
    std::snprintf(buf, sizeof buf, "+0x%lx", (unsigned long)((char*)pc - (char*)info.dli_fbase));
    std::string name = info.dli_sname ? info.dli_sname : "?";
    int status = 0;
    if (char* d = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status)) {
        name = d;
        std::free(d);
    }
    if (name.size() > 110) name = name.substr(0, 110) + "...";
    std::string file = info.dli_fname;
    file = file.substr(file.rfind('/') + 1);
    return file + buf + " " + name;
}

// The stacks, most frequent first; the first frames (the hook and the allocator) are left out.
void Print(size_t frames) {
    g_on = false;
    bench::SetAllocationHook(nullptr);
    const size_t n = std::min(g_count.load(), kMax);
    std::map<std::vector<void*>, size_t> counts;
    size_t other = 0;
    for (size_t i = 0; i < n; ++i) {
        const Stack& st = g_stacks[i];
        if (!st.mainThread) {
            ++other;
            continue;
        }
        counts[std::vector<void*>(st.pc + std::min(3, st.depth), st.pc + st.depth)]++;
    }
    std::vector<std::pair<size_t, const std::vector<void*>*>> sorted;
    for (const auto& [stack, c] : counts) sorted.push_back({c, &stack});
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::printf("\noperator new in %zu game frames: %zu on the main thread, %zu on others (the driver's)\n", frames,
                n - other, other);
    for (size_t i = 0; i < sorted.size() && i < 60; ++i) {
        std::printf("\n%.2f per frame (%zu):\n", double(sorted[i].first) / double(frames), sorted[i].first);
        for (void* pc : *sorted[i].second) std::printf("    %s\n", Describe(pc).c_str());
    }
}
}  // namespace where

struct StageId {
    int level = 0, stage = 0;
};

// The screens the measured frames showed, in order of first appearance.
struct ScreensSeen {
    std::vector<std::string> names;
    int levelStart = 0, levelEnd = 0, stageEnd = 0;
    void Note() {
        if (UiController* ui = UiController::Current()) {
            std::string name(ui->ScreenName());
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
        if (GameController* game = GameController::Current()) {
            levelEnd = SaveData::Level();
            stageEnd = game->curStage();
        }
    }
};

// A fresh Game scene, as the executable builds it, jumped straight into play of the stage; the bot plays the
// warm-up frames.
bool LoadStage(Engine& engine, StageId id, std::optional<app::AutoplayBot>& bot) {
    bot.reset();
    if (!engine.scenes().LoadNow(engine, GameScene::SceneName)) return false;
    GameController* game = GameController::Current();
    if (!game || !game->StartAt(id.level, id.stage, BonusLevelType::None)) return false;
    bot.emplace();
    for (int i = 0; i < kWarmupFrames; ++i) {
        bot->Tick(engine.input());
        engine.Step(1.f / 60.f);
    }
    return true;
}

// The stage of the default level table that draws the most (draw calls, then triangles) after the warm-up.
StageId FindHeaviestStage(Engine& engine, GlBackend& gl, std::optional<app::AutoplayBot>& bot) {
    const auto* pack = Resources::Load<LevelMasterPack>(LevelMasterPack::ResourceName);
    const LevelMaster* master = pack ? pack->Get() : nullptr;
    StageId best{5, 2};
    long bestScore = -1;
    if (!master) return best;
    for (int l = 1; l <= master->LevelNum(); ++l) {
        const LevelData* level = master->GetLevel(l);
        for (int s = 1; level && s <= int(level->stages.size()); ++s) {
            if (!LoadStage(engine, {l, s}, bot)) continue;
            gl.Draw(engine);
            const RenderStats& st = gl.renderer().stats();
            long score = long(st.drawCalls) * 1000000L + st.triangles;
            if (score > bestScore) {
                bestScore = score;
                best = {l, s};
            }
        }
    }
    return best;
}

// Per-frame operator new counts: the mean, the median, the largest, and how many frames had none.
struct FrameNews {
    double mean = 0;
    size_t median = 0, max = 0, zeroFrames = 0, frames = 0;
};

FrameNews Summarize(std::vector<size_t> v) {
    FrameNews r;
    r.frames = v.size();
    if (v.empty()) return r;
    size_t sum = 0;
    for (size_t n : v) {
        sum += n;
        r.zeroFrames += n == 0;
        r.max = std::max(r.max, n);
    }
    r.mean = double(sum) / double(v.size());
    std::sort(v.begin(), v.end());
    r.median = v[v.size() / 2];
    return r;
}

void MeasureStage(Engine& engine, GlBackend& gl, StageId id, const Options& o) {
    std::optional<app::AutoplayBot> bot;
    if (!LoadStage(engine, id, bot)) {
        std::printf("level %d stage %d: not in the level table\n", id.level, id.stage);
        return;
    }
    ScreensSeen seen;
    seen.names.reserve(16);
    seen.levelStart = SaveData::Level();
    bench::FrameCost cost = bench::MeasureFrameCost(engine, gl, o.rounds, o.frames, {bench::AllocationCount, bench::MallocCount},
                                                    [&](Input& input) {
                                                        where::g_on = false;
                                                        seen.Note();
                                                        bot->Tick(input);
                                                        where::g_on = o.where;
                                                    });
    where::g_on = false;
    const RenderStats& s = gl.renderer().stats();
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("\nGame scene, level %d from stage %d (LP_NUM_THREADS=%s): window %dx%d, %d renderers, %d draw calls, %d triangles in the last frame\n",
                id.level, id.stage, threads ? threads : "default", gl.window().pixelWidth(), gl.window().pixelHeight(),
                int(engine.Service<RenderRegistry>().renderers.size()), s.drawCalls, s.triangles);
    std::string screens;
    for (const std::string& n : seen.names) screens += (screens.empty() ? "" : " ") + n;
    std::printf("played          : from level %d stage %d to level %d stage %d; screens: %s\n", seen.levelStart, id.stage,
                seen.levelEnd, seen.stageEnd, screens.c_str());
    bench::PrintFrameCost(cost, o.rounds, o.frames);
    const FrameNews news = Summarize(cost.newsPerFrame);
    std::printf("operator new    : %zu of %zu game frames allocate nothing; median %zu, most %zu in one frame\n",
                news.zeroFrames, news.frames, news.median, news.max);
    std::printf("RESULT %d %d %s %.3f %.3f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %zu %zu\n", id.level, id.stage,
                threads ? threads : "default", cost.bareMs, cost.gameMs, cost.ratio(), cost.news.bare, cost.news.game,
                cost.news.gameRender, cost.mallocs.bare, cost.mallocs.game, cost.mallocs.gameRender, news.zeroFrames,
                news.frames);
    if (o.where) where::Print(size_t(o.rounds) * size_t(o.frames) + 30);
    if (!o.screenshots.empty()) {
        std::string path = o.screenshots + "/level_" + std::to_string(id.level) + "_stage_" + std::to_string(id.stage) + ".png";
        std::printf("screenshot      : %s%s\n", path.c_str(), gl.Screenshot(path) ? "" : " (failed)");
    }
}

int RunHere(const Options& o) {
    // A fresh install each run: saved progress would change the offers between stages.
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("quickstep-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    Paths::SetPersistentDataPath(dataDir.string());
    Debug::SetEchoToStderr(false);
    if (o.where) where::Start();
    int code = 0;
    {
        Engine engine;
        GlBackend gl;
        if (!bench::OpenMeasuringWindow(gl, "game frame bench")) return 1;
        gl.PollEvents(engine.input());
        // The Game scene as the executable builds it (without an ad service: no video is ever ready).
        RegisterGameScene();
        GameScene::AddBuildStep("Settings", [] { SettingUI::CreateOnOwnCanvas(); });
        GameScene::AddBuildStep(NoRewardVideoMessageUtil::HostObjectName, [] { NoRewardVideoMessageUtil::CreateHost(); });
        RegisterGameFlow();
        std::vector<StageId> stages;
        if (o.level > 0) {
            stages.push_back({o.level, o.stage > 0 ? o.stage : 1});
        } else {
            stages.push_back({5, 1});
            std::optional<app::AutoplayBot> bot;
            StageId heavy = FindHeaviestStage(engine, gl, bot);
            std::printf("heaviest stage  : level %d stage %d\n", heavy.level, heavy.stage);
            if (heavy.level != 5 || heavy.stage != 1) stages.push_back(heavy);
        }
        for (StageId id : stages) MeasureStage(engine, gl, id, o);
        if (stages.empty()) code = 1;
    }
    std::filesystem::remove_all(dataDir);
    return code;
}

struct Result {
    int level = 0, stage = 0;
    char threads[16] = {};
    double bareMs = 0, gameMs = 0, ratio = 0;
    double newBare = 0, newGame = 0, newRender = 0, mallocBare = 0, mallocGame = 0, mallocRender = 0;
    size_t zeroFrames = 0, frames = 0;
};

// Runs this program as a child with the given LP_NUM_THREADS (nullptr: unset), echoing its output.
bool RunChild(const char* self, const Options& o, const char* threads, std::vector<Result>& results) {
    if (threads) setenv("LP_NUM_THREADS", threads, 1);
    else unsetenv("LP_NUM_THREADS");
    std::string cmd = std::string("'") + self + "' --child --rounds " + std::to_string(o.rounds) + " --frames " +
                      std::to_string(o.frames);
    if (o.level > 0) cmd += " --level " + std::to_string(o.level) + " --stage " + std::to_string(o.stage);
    if (!o.screenshots.empty()) cmd += " --screenshots '" + o.screenshots + "'";
    if (o.where) cmd += " --where";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        Result r;
        if (std::sscanf(line, "RESULT %d %d %15s %lf %lf %lf %lf %lf %lf %lf %lf %lf %zu %zu", &r.level, &r.stage,
                        r.threads, &r.bareMs, &r.gameMs, &r.ratio, &r.newBare, &r.newGame, &r.newRender,
                        &r.mallocBare, &r.mallocGame, &r.mallocRender, &r.zeroFrames, &r.frames) == 14)
            results.push_back(r);
        else
            std::fputs(line, stdout);
    }
    std::fflush(stdout);
    return pclose(p) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        auto next = [&] { return i + 1 < argc ? argv[++i] : "0"; };
        if (!std::strcmp(argv[i], "--rounds")) o.rounds = std::max(1, std::atoi(next()));
        else if (!std::strcmp(argv[i], "--frames")) o.frames = std::max(1, std::atoi(next()));
        else if (!std::strcmp(argv[i], "--level")) o.level = std::atoi(next());
        else if (!std::strcmp(argv[i], "--stage")) o.stage = std::atoi(next());
        else if (!std::strcmp(argv[i], "--screenshots")) o.screenshots = next();
        else if (!std::strcmp(argv[i], "--where")) o.where = true;
        else if (!std::strcmp(argv[i], "--child")) o.child = true;
        else {
            std::fprintf(stderr, "usage: game_frame_bench [--rounds R] [--frames N] [--level L --stage S] [--screenshots DIR] [--where]\n");
            return 2;
        }
    }
    if (o.child || std::getenv("LP_NUM_THREADS")) return RunHere(o);

    std::vector<Result> results;
    bool ok = RunChild(argv[0], o, nullptr, results);
    ok = RunChild(argv[0], o, "2", results) && ok;
    std::printf("\n%-18s %-8s %8s %8s %7s | %-33s | %-23s\n", "", "", "", "", "", "operator new per frame",
                "malloc per frame");
    std::printf("%-18s %-8s %8s %8s %7s | %7s %7s %7s %9s | %7s %7s %7s\n", "played from", "threads", "bare ms",
                "game ms", "ratio", "bare", "game", "draw", "none in", "bare", "game", "draw");
    for (const Result& r : results)
        std::printf("level %2d stage %-3d %-8s %8.3f %8.3f %6.2fx | %7.2f %7.2f %7.2f %4zu/%-4zu | %7.2f %7.2f %7.2f\n",
                    r.level, r.stage, r.threads, r.bareMs, r.gameMs, r.ratio, r.newBare, r.newGame, r.newRender,
                    r.zeroFrames, r.frames, r.mallocBare, r.mallocGame, r.mallocRender);
    std::printf("(draw: of the game frame, in draw and swap; none in: game frames without an operator new; goal game/bare\n"
                " <= 3x with the default threads, <= 5x with 2, and no allocation in a steady frame)\n");
    return ok && !results.empty() ? 0 : 1;
}
