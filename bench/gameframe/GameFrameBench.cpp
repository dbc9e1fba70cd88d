// Frame cost of the real Game scene (arena, player, one stage's enemies, aim lines and bullets) against a bare
// SDL2 + GL loop that only clears and swaps a window of the same size, measured side by side in one run, with
// the heap allocations per frame of both.
//
//   game_frame_bench [--rounds R] [--frames N] [--level L --stage S] [--screenshots DIR]
//
// Without --level it measures level 5 stage 2 and the heaviest stage of the shipped level table (the most draw
// calls once the enemies aim). llvmpipe reads LP_NUM_THREADS when the context is made, so every thread setting
// runs in a child process of its own: the default threads and LP_NUM_THREADS=2, unless LP_NUM_THREADS is set.
// --screenshots writes DIR/level_L_stage_S.png of the measured frame (fixed 1/60 s steps, so runs compare).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "FrameCost.h"
#include "MallocCounter.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/RenderRegistry.h"
#include "engine/resources/Resources.h"
#include "game/core/GameScene.h"
#include "game/core/StageSequenceDriver.h"
#include "game/core/data/LevelData.h"

using namespace qs;

namespace {

constexpr int kWarmupFrames = 90;  // the enemies arrive and start aiming, so frames carry lines and bullets

struct Options {
    int rounds = 5, frames = 240;
    int level = 0, stage = 0;  // 0: level 5 stage 2 and the heaviest stage
    std::string screenshots;
    bool child = false;        // measure in this process only
};

struct StageId {
    int level = 0, stage = 0;
};

bool LoadStage(Engine& engine, StageId id) {
    StageSequenceOptions o;
    o.level = id.level;
    o.stage = id.stage;
    if (!StageSequenceDriver::Setup(o)) return false;
    for (int i = 0; i < kWarmupFrames; ++i) engine.Step(1.f / 60.f);
    return true;
}

// The stage of the default level table that draws the most (draw calls, then triangles) after the warm-up.
StageId FindHeaviestStage(Engine& engine, GlBackend& gl) {
    const auto* pack = Resources::Load<LevelMasterPack>(LevelMasterPack::ResourceName);
    const LevelMaster* master = pack ? pack->Get() : nullptr;
    StageId best{5, 2};
    long bestScore = -1;
    if (!master) return best;
    for (int l = 1; l <= master->LevelNum(); ++l) {
        const LevelData* level = master->GetLevel(l);
        for (int s = 1; level && s <= int(level->stages.size()); ++s) {
            if (!LoadStage(engine, {l, s})) continue;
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

void MeasureStage(Engine& engine, GlBackend& gl, StageId id, const Options& o) {
    if (!LoadStage(engine, id)) {
        std::printf("level %d stage %d: not in the level table\n", id.level, id.stage);
        return;
    }
    bench::FrameCost cost = bench::MeasureFrameCost(engine, gl, o.rounds, o.frames, {bench::AllocationCount, bench::MallocCount});
    const RenderStats& s = gl.renderer().stats();
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("\nGame scene, level %d stage %d (LP_NUM_THREADS=%s): window %dx%d, %d renderers, %d draw calls, %d triangles per frame\n",
                id.level, id.stage, threads ? threads : "default", gl.window().pixelWidth(), gl.window().pixelHeight(),
                int(engine.Service<RenderRegistry>().renderers.size()), s.drawCalls, s.triangles);
    bench::PrintFrameCost(cost, o.rounds, o.frames);
    std::printf("RESULT %d %d %s %.3f %.3f %.2f %.2f %.2f %.2f %.2f %.2f %.2f\n", id.level, id.stage,
                threads ? threads : "default", cost.bareMs, cost.gameMs, cost.ratio(), cost.news.bare, cost.news.game,
                cost.news.gameRender, cost.mallocs.bare, cost.mallocs.game, cost.mallocs.gameRender);
    if (!o.screenshots.empty()) {
        std::string path = o.screenshots + "/level_" + std::to_string(id.level) + "_stage_" + std::to_string(id.stage) + ".png";
        std::printf("screenshot      : %s%s\n", path.c_str(), gl.Screenshot(path) ? "" : " (failed)");
    }
}

int RunHere(const Options& o) {
    Paths::SetPersistentDataPath("/tmp/quickstep-bench");
    Engine engine;
    GlBackend gl;
    if (!bench::OpenMeasuringWindow(gl, "game frame bench")) return 1;
    gl.PollEvents(engine.input());
    RegisterGameScene();
    if (!engine.scenes().LoadNow(engine, "Game")) return 1;
    std::vector<StageId> stages;
    if (o.level > 0) {
        stages.push_back({o.level, o.stage > 0 ? o.stage : 1});
    } else {
        stages.push_back({5, 2});
        StageId heavy = FindHeaviestStage(engine, gl);
        std::printf("heaviest stage  : level %d stage %d\n", heavy.level, heavy.stage);
        if (heavy.level != 5 || heavy.stage != 2) stages.push_back(heavy);
    }
    for (StageId id : stages) MeasureStage(engine, gl, id, o);
    return 0;
}

struct Result {
    int level = 0, stage = 0;
    char threads[16] = {};
    double bareMs = 0, gameMs = 0, ratio = 0;
    double newBare = 0, newGame = 0, newRender = 0, mallocBare = 0, mallocGame = 0, mallocRender = 0;
};

// Runs this program as a child with the given LP_NUM_THREADS (nullptr: unset), echoing its output.
bool RunChild(const char* self, const Options& o, const char* threads, std::vector<Result>& results) {
    if (threads) setenv("LP_NUM_THREADS", threads, 1);
    else unsetenv("LP_NUM_THREADS");
    std::string cmd = std::string("'") + self + "' --child --rounds " + std::to_string(o.rounds) + " --frames " +
                      std::to_string(o.frames);
    if (o.level > 0) cmd += " --level " + std::to_string(o.level) + " --stage " + std::to_string(o.stage);
    if (!o.screenshots.empty()) cmd += " --screenshots '" + o.screenshots + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        Result r;
        if (std::sscanf(line, "RESULT %d %d %15s %lf %lf %lf %lf %lf %lf %lf %lf %lf", &r.level, &r.stage, r.threads,
                        &r.bareMs, &r.gameMs, &r.ratio, &r.newBare, &r.newGame, &r.newRender, &r.mallocBare,
                        &r.mallocGame, &r.mallocRender) == 12)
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
        else if (!std::strcmp(argv[i], "--child")) o.child = true;
        else {
            std::fprintf(stderr, "usage: game_frame_bench [--rounds R] [--frames N] [--level L --stage S] [--screenshots DIR]\n");
            return 2;
        }
    }
    if (o.child || std::getenv("LP_NUM_THREADS")) return RunHere(o);

    std::vector<Result> results;
    bool ok = RunChild(argv[0], o, nullptr, results);
    ok = RunChild(argv[0], o, "2", results) && ok;
    std::printf("\n%-18s %-8s %8s %8s %7s | %-23s | %-23s\n", "", "", "", "", "", "operator new per frame",
                "malloc per frame");
    std::printf("%-18s %-8s %8s %8s %7s | %7s %7s %7s | %7s %7s %7s\n", "stage", "threads", "bare ms", "game ms",
                "ratio", "bare", "game", "draw", "bare", "game", "draw");
    for (const Result& r : results)
        std::printf("level %2d stage %-3d %-8s %8.3f %8.3f %6.2fx | %7.2f %7.2f %7.2f | %7.2f %7.2f %7.2f\n", r.level,
                    r.stage, r.threads, r.bareMs, r.gameMs, r.ratio, r.newBare, r.newGame, r.newRender, r.mallocBare,
                    r.mallocGame, r.mallocRender);
    std::printf("(draw: of the game frame, in draw and swap; goal game/bare <= 3x with the default threads, <= 5x with 2)\n");
    return ok && !results.empty() ? 0 : 1;
}
