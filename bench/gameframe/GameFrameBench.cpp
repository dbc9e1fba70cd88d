// Frame cost of every screen of the game as a player gets it (the frame from the event poll to the swap's return:
// the game's update, UI and rendering together) against a bare SDL2 + GL loop that only clears and swaps a window
// of the same size, alternating rounds in one process, with the heap allocations per frame of our code.
//
//   game_frame_bench [--rounds R] [--frames N] [--screens a,b,...] [--sizes 540x960,1080x1920] [--threads default,2]
//                    [--level L --stage S] [--heaviest L-S | --find-heaviest] [--screenshots DIR] [--where] [--list]
//
// The screens: a played stage (level 5 stage 2 and the heaviest stage of the level table by draw calls, the
// --autoplay bot playing), the continue screen (level 5 stage 2 left alone until the player dies), the clear
// screen from its coin flight through the confetti, each unlock dialog and the skin gauge, the room, its
// decoration panel, the shop on each tab (over the room), the settings window and the rewarded video's overlay.
// llvmpipe reads LP_NUM_THREADS when the context is made, so each window size and thread setting runs in a child
// process of its own; the parent prints one table. --screenshots writes DIR/<screen>_<w>x<h>.png of the last
// measured frame (fixed 1/60 s steps and a fixed seed, so runs compare). --where prints the call stacks of the game
// frames' operator new calls, most frequent first.
#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "FrameCost.h"
#include "MallocCounter.h"
#include "app/gallery/UiGallery.h"
#include "app/quickstep/bot/AutoplayBot.h"
#include "app/quickstep/bot/PlannerPilot.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/RenderRegistry.h"
#include "engine/resources/Resources.h"
#include "game/core/GameScene.h"
#include "game/data/LevelData.h"
#include "game/flow/GameController.h"
#include "game/flow/GameFlowScene.h"
#include "game/persistence/DataSerializer.h"
#include "game/persistence/SaveData.h"
#include "game/room/RoomScene.h"
#include "game/room/RoomSceneParts.h"
#include "game/room/RoomUiController.h"
#include "game/services/AdStartup.h"
#include "game/services/AdUtil.h"
#include "game/services/NoRewardVideoMessageUtil.h"
#include "game/ui/UiController.h"

using namespace qs;

namespace {

constexpr int kPlayWarmupFrames = 90;  // the enemies arrive and start aiming, so frames carry lines and bullets

struct Options {
    int rounds = 10, frames = 20;
    std::vector<std::string> screens;  // empty: all
    std::vector<std::pair<int, int>> sizes{{540, 960}, {1080, 1920}};
    std::vector<std::string> threads{"default", "2"};
    int level = 0, stage = 0;  // an extra played stage
    // The heaviest stage of the level table by draw calls once its enemies aim, as --find-heaviest last found it.
    int heavyLevel = 28, heavyStage = 5;
    std::string screenshots;
    bool where = false;
    bool child = false;
    int width = 540, height = 960;  // the child's window
};

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, sep);)
        if (!part.empty()) out.push_back(part);
    return out;
}

// operator new calls of our own code: the ones with no frame of another library than the C++ library in the
// first frames above operator new (the engine and the game are linked into this executable). The GL driver's shader
// compiler allocates through operator new too, from its own library, and is left out.
namespace ours {
struct Range {
    uintptr_t lo = 0, hi = 0;
    bool Has(void* pc) const { return uintptr_t(pc) >= lo && uintptr_t(pc) < hi; }
};
Range g_exe, g_cxx;
std::atomic<size_t> g_count{0};

int NoteObject(dl_phdr_info* info, size_t, void*) {
    Range r{~uintptr_t(0), 0};
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_LOAD && (info->dlpi_phdr[i].p_flags & PF_X)) {
            uintptr_t lo = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
            r.lo = std::min(r.lo, lo);
            r.hi = std::max(r.hi, lo + info->dlpi_phdr[i].p_memsz);
        }
    const char* name = info->dlpi_name ? info->dlpi_name : "";
    if (!*name && !g_exe.hi) g_exe = r;
    if (std::strstr(name, "libstdc++")) g_cxx = r;
    return 0;
}

// Counts the allocation when it is ours; true then.
bool Count() {
    void* pc[12];
    const int n = backtrace(pc, 12);
    // pc[0] this, then the hook, the counting allocator and operator new (all in this executable); then its callers.
    for (int i = 4; i < n; ++i)
        if (!g_exe.Has(pc[i]) && !g_cxx.Has(pc[i])) return false;
    g_count.fetch_add(1, std::memory_order_relaxed);
    return true;
}

size_t Allocations() { return g_count.load(std::memory_order_relaxed); }

void Start() {
    dl_iterate_phdr(NoteObject, nullptr);
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder, which allocates on first use
}
}  // namespace ours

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
    if (!ours::Count() || !g_on.load(std::memory_order_relaxed)) return;
    const size_t i = g_count.fetch_add(1, std::memory_order_relaxed);
    if (i >= kMax) return;
    g_stacks[i].depth = backtrace(g_stacks[i].pc, kDepth);
    g_stacks[i].mainThread = std::this_thread::get_id() == g_main;
}

void Start(bool record) {
    if (record) {
        static std::vector<Stack> buffer(kMax);
        g_stacks = buffer.data();
    }
    ours::Start();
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

// The stacks of one screen's frames, most frequent first; the first frames (the hook and the allocator) are left out.
void Print(const char* screen, size_t frames) {
    g_on = false;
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
    std::printf("\n%s: operator new in %zu frames: %zu on the main thread, %zu on others\n", screen, frames, n - other,
                other);
    for (size_t i = 0; i < sorted.size() && i < 400; ++i) {
        std::printf("\n%.2f per frame (%zu):\n", double(sorted[i].first) / double(frames), sorted[i].first);
        for (void* pc : *sorted[i].second) std::printf("    %s\n", Describe(pc).c_str());
    }
    g_count = 0;
}
}  // namespace where

// What a screen's set-up leaves running while it is measured.
struct Session {
    Engine& engine;
    GlBackend& gl;
    std::optional<app::AutoplayBot> bot;
};

std::string ScreenShown(Engine& engine) {
    if (UiController* ui = UiController::Current()) return std::string(ui->ScreenName());
    if (RoomUiController* room = engine.world().FindObjectOfType<RoomUiController>())
        return std::string(RoomScreenName(*room));
    return {};
}

// Steps (without drawing) until done() holds, at most `limit` frames; the bot plays meanwhile when there is one.
bool StepUntil(Session& s, const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        if (s.bot) s.bot->Tick(s.engine.input());
        s.engine.Step(1.f / 60.f);
    }
    return done();
}

void Steps(Session& s, int n) {
    StepUntil(
        s, [] { return false; }, n);
}

bool LoadScene(Session& s, const std::string& name) {
    s.bot.reset();
    return s.engine.scenes().LoadNow(s.engine, name);
}

bool PlayStage(Session& s, int level, int stage, bool bot) {
    if (!LoadScene(s, GameScene::SceneName)) return false;
    GameController* game = GameController::Current();
    if (!game || !game->StartAt(level, stage, BonusLevelType::None)) return false;
    if (bot) s.bot.emplace(app::AutoplayOptions{}, std::make_unique<app::PlannerPilot>());
    return true;
}

bool OnScreen(Session& s, const char* screen, int limit) {
    return StepUntil(
        s, [&] { return ScreenShown(s.engine) == screen; }, limit);
}

struct StageId {
    int level = 0, stage = 0;
};

// The stage of the default level table that draws the most (draw calls, then triangles) once its enemies aim.
StageId FindHeaviestStage(Session& s) {
    const auto* pack = Resources::Load<LevelMasterPack>(LevelMasterPack::ResourceName);
    const LevelMaster* master = pack ? pack->Get(0) : nullptr;
    StageId best{5, 2};
    long bestScore = -1;
    if (!master) return best;
    for (int l = 1; l <= master->LevelNum(); ++l) {
        const LevelData* level = master->GetLevel(l);
        for (int st = 1; level && st <= int(level->stages.size()); ++st) {
            if (!PlayStage(s, l, st, true)) continue;
            Steps(s, kPlayWarmupFrames);
            s.gl.Draw(s.engine);
            const RenderStats& stats = s.gl.renderer().stats();
            long score = long(stats.drawCalls) * 1000000L + stats.triangles;
            if (score > bestScore) {
                bestScore = score;
                best = {l, st};
            }
        }
    }
    return best;
}

struct BenchScreen {
    std::string name;
    std::function<bool(Session&)> setUp;  // false: the screen could not be reached
};

std::vector<BenchScreen> AllScreens(const Options& o, StageId heavy) {
    auto play = [](int level, int stage) {
        return [level, stage](Session& s) {
            if (!PlayStage(s, level, stage, true)) return false;
            Steps(s, kPlayWarmupFrames);
            return true;
        };
    };
    auto gallery = [](const char* scene) {
        return [scene](Session& s) {
            if (!LoadScene(s, scene)) return false;
            Steps(s, 30);  // past the pop-in
            return true;
        };
    };
    auto room = [](std::function<void(RoomUiController&)> open, const char* screen) {
        return [open, screen](Session& s) {
            if (!LoadScene(s, "Room")) return false;
            Steps(s, 2);
            RoomUiController* ui = s.engine.world().FindObjectOfType<RoomUiController>();
            if (!ui) return false;
            if (open) open(*ui);
            Steps(s, 40);  // the camera glides and the panels settle
            return ScreenShown(s.engine) == screen;
        };
    };
    std::vector<BenchScreen> all{
        {"play 5-2", play(5, 2)},
        {"play " + std::to_string(heavy.level) + "-" + std::to_string(heavy.stage), play(heavy.level, heavy.stage)},
        {"continue",
         [](Session& s) { return PlayStage(s, 5, 2, false) && OnScreen(s, "continue", 3000) && (Steps(s, 20), true); }},
        {"clear",
         [](Session& s) {
             const auto* pack = Resources::Load<LevelMasterPack>(LevelMasterPack::ResourceName);
             const LevelData* level = pack && pack->Get(0) ? pack->Get(0)->GetLevel(5) : nullptr;
             if (!level || !PlayStage(s, 5, level->StageNum(), true) || !OnScreen(s, "clear", 6000)) return false;
             s.bot.reset();  // left alone: the flight, the gauge and the confetti play on their own
             return true;
         }},
        {"weapon_dialog", gallery("UiGallery.NewWeapon")},
        {"skin_dialog", gallery("UiGallery.NewSkin")},
        {"enemy_skin_dialog", gallery("UiGallery.NewEnemySkin")},
        {"skin_gauge", gallery("UiGallery.SkinGauge")},
        {"room", room({}, "room")},
        {"room_custom", room([](RoomUiController& ui) { ui.OpenRoomCustom(); }, "room_custom")},
        {"shop_player_skin", room([](RoomUiController& ui) { ui.OpenShop(0); }, "shop_player_skin")},
        {"shop_weapon", room([](RoomUiController& ui) { ui.OpenShop(1); }, "shop_weapon")},
        {"shop_enemy_skin", room([](RoomUiController& ui) { ui.OpenShop(2); }, "shop_enemy_skin")},
        {"settings", gallery("UiGallery.Settings")},
        {"video",
         [](Session& s) {
             if (!LoadScene(s, GameScene::SceneName)) return false;
             if (!StepUntil(
                     s, [] { return AdUtil::IsRewardBasedVideoLoaded(); }, 1200))
                 return false;
             AdUtil::ShowRewardBasedVideo(AdPlacement::ReviveFree, [](bool, bool) {});
             Steps(s, 30);
             return true;
         }},
    };
    if (o.level > 0)
        all.insert(all.begin(),
                   {"play " + std::to_string(o.level) + "-" + std::to_string(o.stage), play(o.level, o.stage)});
    return all;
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

// A fresh install for each screen: saved progress would change the offers and the screens.
void FreshSaves(const std::filesystem::path& dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Paths::SetPersistentDataPath(dir.string());
    DataSerializer::ResetInstance();
}

int RunHere(const Options& o) {
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("quickstep-bench-" + std::to_string(getpid()));
    FreshSaves(dataDir);
    Debug::SetEchoToStderr(false);
    where::Start(o.where);
    const char* threads = std::getenv("LP_NUM_THREADS");
    int code = 0;
    {
        Engine engine;
        engine.random().Seed(1);
        GlBackend gl;
        if (!bench::OpenMeasuringWindow(gl, "game frame bench", o.width, o.height)) return 1;
        gl.PollEvents(engine.input());
        // The scenes as the executable builds them, with a video always ready (the viewer closes it).
        RegisterGameScene();
        RegisterRoomScene();
        AdStartup ads(engine, AdsMode::Ready, 1);
        GameScene::AddBuildStep(NoRewardVideoMessageUtil::HostObjectName,
                                [] { NoRewardVideoMessageUtil::CreateHost(); });
        RegisterGameFlow();
        app::RegisterUiGalleryScenes();
        Session session{engine, gl, {}};
        StageId heavy{o.heavyLevel, o.heavyStage};
        const bool wantsHeavy =
            o.screens.empty() || std::find(o.screens.begin(), o.screens.end(), "heaviest") != o.screens.end();
        if (heavy.level == 0 && wantsHeavy) {
            heavy = FindHeaviestStage(session);
            std::printf("HEAVIEST %d %d\n", heavy.level, heavy.stage);
        }
        if (heavy.level == 0) heavy = {5, 2};
        const std::string heavyName = "play " + std::to_string(heavy.level) + "-" + std::to_string(heavy.stage);
        for (const BenchScreen& screen : AllScreens(o, heavy)) {
            const bool extra =
                o.level > 0 && screen.name == "play " + std::to_string(o.level) + "-" + std::to_string(o.stage);
            const bool asked = o.screens.empty() || extra ||
                               std::find(o.screens.begin(), o.screens.end(), screen.name) != o.screens.end() ||
                               (screen.name == heavyName && wantsHeavy);
            if (!asked) continue;
            FreshSaves(dataDir);
            if (!screen.setUp(session)) {
                std::printf("SKIPPED %s: the screen was not reached\n", screen.name.c_str());
                code = 1;
                continue;
            }
            const std::string before = ScreenShown(engine);
            bench::FrameCost cost = bench::MeasureFrameCost(engine, gl, o.rounds, o.frames,
                                                            {ours::Allocations, bench::MallocCount}, [&](Input& input) {
                                                                where::g_on = false;
                                                                if (session.bot) session.bot->Tick(input);
                                                                where::g_on = o.where;
                                                            });
            where::g_on = false;
            const std::string after = ScreenShown(engine);
            const FrameNews news = Summarize(cost.newsPerFrame);
            const RenderStats& st = gl.renderer().stats();
            std::string shown = before == after ? before : before + ">" + after;
            if (shown.empty()) shown = "-";
            std::printf("RESULT|%s|%dx%d|%s|%.3f|%.3f|%.3f|%.3f|%zu|%zu|%.2f|%d|%d|%s|%.3f|%.3f|%.3f\n",
                        screen.name.c_str(), gl.window().pixelWidth(), gl.window().pixelHeight(),
                        threads ? threads : "default", cost.bareMs, cost.gameMs, cost.gameRenderMs, news.mean,
                        news.median, news.zeroFrames * 1000 / std::max<size_t>(1, news.frames), cost.mallocs.game,
                        st.drawCalls, st.triangles, shown.c_str(), cost.bareCpuMs, cost.gameCpuMs, cost.pairedRatio);
            std::fflush(stdout);
            if (o.where) where::Print(screen.name.c_str(), size_t(o.rounds) * size_t(o.frames) + 30);
            if (!o.screenshots.empty()) {
                std::string file = screen.name;
                std::replace(file.begin(), file.end(), ' ', '_');
                std::string path = o.screenshots + "/" + file + "_" + std::to_string(o.width) + "x" +
                                   std::to_string(o.height) + ".png";
                if (!gl.Screenshot(path)) std::printf("screenshot %s failed\n", path.c_str());
            }
        }
        LoadScene(session, "Room");  // the last screen's objects go before the services they use
    }
    std::filesystem::remove_all(dataDir);
    return code;
}

struct Result {
    std::string screen, size, threads, shown;
    double bareMs = 0, gameMs = 0, renderMs = 0, newsMean = 0, mallocs = 0, bareCpuMs = 0, gameCpuMs = 0, paired = 0;
    size_t newsMedian = 0, zeroPermille = 0;
    int drawCalls = 0, triangles = 0;
    double ratio() const { return paired; }
};

std::optional<Result> ParseResult(const std::string& line) {
    if (line.rfind("RESULT|", 0) != 0) return std::nullopt;
    std::vector<std::string> f;
    std::stringstream in(line.substr(7));
    for (std::string part; std::getline(in, part, '|');) f.push_back(part);
    if (f.size() != 16) return std::nullopt;
    Result r;
    r.screen = f[0];
    r.size = f[1];
    r.threads = f[2];
    r.bareMs = std::atof(f[3].c_str());
    r.gameMs = std::atof(f[4].c_str());
    r.renderMs = std::atof(f[5].c_str());
    r.newsMean = std::atof(f[6].c_str());
    r.newsMedian = size_t(std::atol(f[7].c_str()));
    r.zeroPermille = size_t(std::atol(f[8].c_str()));
    r.mallocs = std::atof(f[9].c_str());
    r.drawCalls = std::atoi(f[10].c_str());
    r.triangles = std::atoi(f[11].c_str());
    r.shown = f[12];
    r.bareCpuMs = std::atof(f[13].c_str());
    r.gameCpuMs = std::atof(f[14].c_str());
    r.paired = std::atof(f[15].c_str());
    return r;
}

// Runs this program as a child for one window size and thread setting, echoing what it prints besides results.
bool RunChild(const char* self, const Options& o, int w, int h, const std::string& threads,
              std::vector<Result>& results, StageId& heavy) {
    if (threads == "default")
        unsetenv("LP_NUM_THREADS");
    else
        setenv("LP_NUM_THREADS", threads.c_str(), 1);
    std::string cmd = std::string("'") + self + "' --child --rounds " + std::to_string(o.rounds) + " --frames " +
                      std::to_string(o.frames) + " --sizes " + std::to_string(w) + "x" + std::to_string(h);
    if (!o.screens.empty()) {
        cmd += " --screens '";
        for (size_t i = 0; i < o.screens.size(); ++i) cmd += (i ? "," : "") + o.screens[i];
        cmd += "'";
    }
    if (o.level > 0) cmd += " --level " + std::to_string(o.level) + " --stage " + std::to_string(o.stage);
    if (heavy.level > 0) cmd += " --heaviest " + std::to_string(heavy.level) + "-" + std::to_string(heavy.stage);
    if (!o.screenshots.empty()) cmd += " --screenshots '" + o.screenshots + "'";
    if (o.where) cmd += " --where";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    char line[1024];
    while (std::fgets(line, sizeof line, p)) {
        if (auto r = ParseResult(line)) {
            std::fprintf(stderr, "  %-18s %-9s %-7s %6.2fx (cpu %.2f / %.2f ms)\n", r->screen.c_str(), r->size.c_str(),
                         r->threads.c_str(), r->ratio(), r->gameCpuMs, r->bareCpuMs);
            results.push_back(*r);
        } else if (std::sscanf(line, "HEAVIEST %d %d", &heavy.level, &heavy.stage) == 2) {
        } else {
            std::fputs(line, stdout);
        }
    }
    std::fflush(stdout);
    return pclose(p) == 0;
}

void PrintTable(const Options& o, const std::vector<Result>& results) {
    std::vector<std::string> screens, columns;
    for (const Result& r : results) {
        if (std::find(screens.begin(), screens.end(), r.screen) == screens.end()) screens.push_back(r.screen);
        std::string col = r.size + " " + r.threads;
        if (std::find(columns.begin(), columns.end(), col) == columns.end()) columns.push_back(col);
    }
    auto find = [&](const std::string& screen, const std::string& col) -> const Result* {
        for (const Result& r : results)
            if (r.screen == screen && r.size + " " + r.threads == col) return &r;
        return nullptr;
    };
    std::printf(
        "\nWhole frame (event poll to swap) of each screen in bare clear-and-swap frames of the same window: %d rounds of %d "
        "frames, each game round against the bare round before it, the median of those ratios.\n",
        o.rounds, o.frames);
    std::printf(
        "Threads: llvmpipe's default, or LP_NUM_THREADS=2. new/frame: our code's operator new calls per game frame (the "
        "mean, and the share of frames with none; the bot's own and the GL driver's left out).\n\n");
    std::printf("| screen |");
    for (const std::string& c : columns) std::printf(" %s |", c.c_str());
    std::printf(" new/frame | ms at %s (medians) |\n|---|", columns.empty() ? "" : columns.front().c_str());
    for (size_t i = 0; i < columns.size(); ++i) std::printf("---|");
    std::printf("---|---|\n");
    for (const std::string& s : screens) {
        std::printf("| %s |", s.c_str());
        double newsMax = 0;
        size_t zeroMin = 1000;
        for (const std::string& c : columns) {
            const Result* r = find(s, c);
            if (r) {
                std::printf(" %.2fx |", r->ratio());
                newsMax = std::max(newsMax, r->newsMean);
                zeroMin = std::min(zeroMin, r->zeroPermille);
            } else {
                std::printf(" - |");
            }
        }
        const Result* first = columns.empty() ? nullptr : find(s, columns.front());
        std::printf(" %.2f (%zu%% none) |", newsMax, zeroMin / 10);
        if (first)
            std::printf(" %.2f / %.2f bare |\n", first->gameMs, first->bareMs);
        else
            std::printf(" - |\n");
    }
    std::printf(
        "\nThe same frames by CPU time of the whole process (every driver thread): game ms / bare ms per frame.\n\n| screen |");
    for (const std::string& c : columns) std::printf(" %s |", c.c_str());
    std::printf("\n|---|");
    for (size_t i = 0; i < columns.size(); ++i) std::printf("---|");
    std::printf("\n");
    for (const std::string& s : screens) {
        std::printf("| %s |", s.c_str());
        for (const std::string& c : columns)
            if (const Result* r = find(s, c))
                std::printf(" %.2f / %.2f |", r->gameCpuMs, r->bareCpuMs);
            else
                std::printf(" - |");
        std::printf("\n");
    }
    std::printf("\nGoal: <= 3x with the default threads, <= 5x with 2 threads, 0 operator new in a steady frame.\n");
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        std::string a = argv[i];
        if (a == "--rounds")
            o.rounds = std::max(1, std::atoi(next().c_str()));
        else if (a == "--frames")
            o.frames = std::max(1, std::atoi(next().c_str()));
        else if (a == "--screens")
            o.screens = Split(next(), ',');
        else if (a == "--sizes") {
            o.sizes.clear();
            for (const std::string& s : Split(next(), ',')) {
                int w = 0, h = 0;
                if (std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0) o.sizes.push_back({w, h});
            }
        } else if (a == "--threads")
            o.threads = Split(next(), ',');
        else if (a == "--level")
            o.level = std::atoi(next().c_str());
        else if (a == "--stage")
            o.stage = std::atoi(next().c_str());
        else if (a == "--heaviest")
            std::sscanf(next().c_str(), "%d-%d", &o.heavyLevel, &o.heavyStage);
        else if (a == "--find-heaviest")
            o.heavyLevel = o.heavyStage = 0;
        else if (a == "--screenshots")
            o.screenshots = next();
        else if (a == "--where")
            o.where = true;
        else if (a == "--child")
            o.child = true;
        else if (a == "--list") {
            for (const BenchScreen& s : AllScreens(o, {0, 0}))
                std::printf("%s\n", s.name == "play 0-0" ? "heaviest" : s.name.c_str());
            return 0;
        } else {
            std::fprintf(
                stderr,
                "usage: game_frame_bench [--rounds R] [--frames N] [--screens a,b,...] [--sizes WxH,...] [--threads default,2]\n"
                "                        [--level L --stage S] [--heaviest L-S | --find-heaviest] [--screenshots DIR] [--where] [--list]\n");
            return 2;
        }
    }
    if (o.level > 0 && o.stage <= 0) o.stage = 1;
    if (o.sizes.empty() || o.threads.empty()) {
        std::fprintf(stderr, "game_frame_bench: no window size or thread setting to run\n");
        return 2;
    }
    if (o.child) {
        o.width = o.sizes.front().first;
        o.height = o.sizes.front().second;
        return RunHere(o);
    }
    std::vector<Result> results;
    StageId heavy{o.heavyLevel, o.heavyStage};
    bool ok = true;
    for (auto [w, h] : o.sizes)
        for (const std::string& t : o.threads) ok = RunChild(argv[0], o, w, h, t, results, heavy) && ok;
    if (heavy.level > 0) std::printf("heaviest stage by draw calls: level %d stage %d\n", heavy.level, heavy.stage);
    PrintTable(o, results);
    return ok && !results.empty() ? 0 : 1;
}
