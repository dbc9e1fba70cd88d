// The quickstep executable's command line, run as a user runs it: what reaches stdout, stderr and the exit code.
#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

#include <iterator>

#include <sstream>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/quickstep/Options.h"
#include "tests/app/quickstep/RunQuickstep.h"

namespace qs::app {

using namespace test;

TEST(QuickstepExecutable, TraceAdvancesBySixtiethPerFrame) {
    Outcome run = Quickstep("--headless --frames 120 --trace frame,t");
    ASSERT_EQ(run.code, 0) << run.err;
    auto lines = TraceLines(run.out);
    ASSERT_EQ(lines.size(), 120u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["frame"].get<int>(), int(i) + 1);
        EXPECT_NEAR(lines[i]["t"].get<double>(), double(i + 1) / 60.0, 1e-5);
    }
}

TEST(QuickstepExecutable, BadFlagsExitWithTwo) {
    for (const char* args : {"--headless --bogus", "--headless --frames ten", "--headless --input /nonexistent.json"}) {
        Outcome run = Quickstep(args);
        EXPECT_EQ(run.code, 2) << args << ": " << run.err;
        EXPECT_EQ(run.err.rfind("quickstep: ", 0), 0u) << args << ": " << run.err;
    }
}

// Asked for something that does not exist or cannot be done: one line on stderr, nothing run, exit 2.
TEST(QuickstepExecutable, NothingToPlayIsOneLineAndExitTwo) {
    for (const char* args :
         {"--headless --scene Nope", "--headless --level 999", "--headless --level 1 --stage 99",
          "--headless --bonus hard --stage 99", "--headless --screenshot shot.png", "--width 720", "--height 1280"}) {
        Outcome run = Quickstep(std::string(args) + " --frames 3 --trace frame");
        EXPECT_EQ(run.code, 2) << args << ": " << run.err;
        EXPECT_EQ(CountLines(run.err), 1) << args << ": " << run.err;
        EXPECT_EQ(run.err.rfind("quickstep: ", 0), 0u) << args << ": " << run.err;
        EXPECT_EQ(run.out, "") << args;
    }
}

// A bonus level is a level of one stage (the one asked for is the one played): level 1, stage 1, and its kind.
TEST(QuickstepExecutable, TraceTellsABonusLevelFromATableLevel) {
    struct Case {
        const char* args;
        int level, stage;
        const char* bonus;
    };
    for (const Case& c : {Case{"--bonus normal", 1, 1, "normal"}, Case{"--bonus hard --stage 2", 1, 1, "hard"},
                          Case{"--level 3", 3, 1, "none"}, Case{"--scene Game", 1, 1, "none"}}) {
        Outcome run = Quickstep(std::string("--headless --frames 2 --trace level,stage,bonus ") + c.args);
        ASSERT_EQ(run.code, 0) << c.args << ": " << run.err;
        auto lines = TraceLines(run.out);
        ASSERT_EQ(lines.size(), 2u) << run.out;
        for (const auto& j : lines) {
            EXPECT_EQ(j["level"], c.level) << c.args << ": " << j;
            EXPECT_EQ(j["stage"], c.stage) << c.args << ": " << j;
            EXPECT_EQ(j["bonus"], c.bonus) << c.args << ": " << j;
        }
    }
}

// Until the game opens its first screen the trace has none to name; a level reached through the loading scene
// or opened as a scene shows its start screen first, and only a jump to a stage is in play from its first frame.
TEST(QuickstepExecutable, TheFirstScreenNamedIsTheOneTheLaunchOpens) {
    struct Case {
        const char* args;
        const char* first;
    };
    for (const Case& c : {Case{"", "start"}, Case{"--scene Game", "start"}, Case{"--level 2 --stage 2", "play"}}) {
        Outcome run = Quickstep(std::string("--headless --frames 150 --trace frame,scene,screen ") + c.args);
        ASSERT_EQ(run.code, 0) << c.args << ": " << run.err;
        std::string first;
        for (const auto& j : TraceLines(run.out)) {
            if (j["screen"].is_null()) {
                EXPECT_TRUE(first.empty()) << c.args << ": a screen went away: " << j;
                continue;
            }
            if (first.empty()) {
                first = j["screen"].get<std::string>();
                EXPECT_EQ(first, c.first) << c.args << ": " << j;
            }
        }
        EXPECT_EQ(first, c.first) << c.args << ": no screen in 150 frames";
    }
}

TEST(QuickstepExecutable, HelpPrintsEveryFlagOnStdout) {
    for (const char* args : {"--help", "-h", "--headless --help"}) {
        Outcome run = Quickstep(args);
        EXPECT_EQ(run.code, 0) << args;
        EXPECT_EQ(run.err, "") << args;
        for (const FlagHelp& f : KnownFlags())
            EXPECT_NE(run.out.find(f.flag), std::string::npos) << args << " " << f.flag;
    }
}

// The development scenes are the gallery's own: the shipped game does not have them, and the gallery is the game
// with them (its flags, its scenes, its messages under its own name).
TEST(QuickstepExecutable, TheDevelopmentScenesAreTheGallerysOnly) {
    for (const char* scene : {"UiGallery.Hud", "UiGallery.Shop", "UiTour"}) {
        const std::string args = std::string("--headless --frames 2 --trace scene --scene ") + scene;
        Outcome game = Quickstep(args);
        EXPECT_EQ(game.code, 2) << scene;
        EXPECT_EQ(game.err, "quickstep: flag --scene: there is no scene \"" + std::string(scene) + "\"\n");
        Outcome gallery = Gallery(args);
        ASSERT_EQ(gallery.code, 0) << scene << ": " << gallery.err;
        EXPECT_EQ(CountLines(gallery.out), 2) << gallery.out;  // played: the scene opens (over the arena's)
    }
    Outcome room = Gallery("--headless --frames 2 --trace scene --scene Room");
    ASSERT_EQ(room.code, 0) << room.err;
    EXPECT_EQ(TraceLines(room.out).back()["scene"], "Room");
    Outcome bad = Gallery("--headless --bogus");
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.err.rfind("quickstep_gallery: ", 0), 0u) << bad.err;
    Outcome help = Gallery("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* scene : {"UiGallery.Hud", "UiGallery.NewWeaponBlast", "UiGallery.Shop", "UiTour"})
        EXPECT_NE(help.out.find(scene), std::string::npos) << scene;
    for (const FlagHelp& f : KnownFlags()) EXPECT_NE(help.out.find(f.flag), std::string::npos) << f.flag;
}

// ./play sets up and builds before it starts the game; only the game may write to stdout, so that
// `./play --trace ...` is JSON lines. The set-up and the game are stand-ins here, in a copy of the launcher's tree.
TEST(PlayScript, LeavesStdoutToTheGame) {
    namespace fs = std::filesystem;
    const fs::path root = OwnTempPath("play_root");
    fs::remove_all(root);
    fs::create_directories(root / "scripts");
    fs::create_directories(root / "build" / "bin");
    fs::copy_file(fs::path(QS_SOURCE_DIR) / "play", root / "play");
    auto script = [](const fs::path& path, const std::string& body) {
        std::ofstream(path) << "#!/usr/bin/env bash\n" << body;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    };
    script(root / "scripts" / "setup.sh",
           "echo \"setup $*\"\necho '-- Configuring done'\necho '[1/2] Building CXX object'\n");
    script(root / "build" / "bin" / "quickstep", R"(echo "{\"args\":\"$*\"}")"
                                                 "\n");
    Outcome run = Shell("bash " + (root / "play").string() + " --trace frame");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "{\"args\":\"--trace frame\"}\n");
    EXPECT_NE(run.err.find("Building CXX object"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("setup default quickstep\n"), std::string::npos) << "only the game is built: " << run.err;
    fs::remove_all(root);
}

// The web set-up asks for Node.js 20 with npm before anything else, in one line (Debian 12's own is 18).
TEST(SetupScript, TheWebSetUpSaysInOneLineWhenNodeIsTooOld) {
    namespace fs = std::filesystem;
    const fs::path bin = OwnTempPath("old_node");
    fs::remove_all(bin);
    fs::create_directories(bin);
    std::ofstream(bin / "node") << "#!/bin/sh\necho v18.19.0\n";
    fs::permissions(bin / "node", fs::perms::owner_all, fs::perm_options::add);
    const std::string setup = (fs::path(QS_SOURCE_DIR) / "scripts" / "setup.sh").string();
    Outcome run = Shell("PATH=" + bin.string() + ":$PATH bash " + setup + " --install-only web");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("Node.js 20 or later with npm (found: v18.19.0"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("QS_SKIP_WEB=1"), std::string::npos) << run.err;
    fs::remove_all(bin);
}

// What ./play shows of a build: a line at each tenth of its steps, the whole output in the log.
TEST(PlayScript, ABuildShowsItsProgressInAFewLines) {
    namespace fs = std::filesystem;
    const fs::path dir = OwnTempPath("build_progress");
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream steps(dir / "steps");
        steps << "[0/2] Re-checking globbed directories...\n[1/2] Re-running CMake...\n-- Configuring done\n";
        for (int i = 1; i <= 480; ++i) steps << "[" << i << "/480] Building CXX object step" << i << ".o\n";
    }
    const std::string filter = (fs::path(QS_SOURCE_DIR) / "scripts" / "build-progress.sh").string();
    Outcome run = Shell("bash " + filter + " " + (dir / "log").string() + " < " + (dir / "steps").string());
    ASSERT_EQ(run.code, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 11u) << run.out;
    EXPECT_EQ(lines.front(), "build: 0% (1 of 480 steps)");
    EXPECT_EQ(lines[5], "build: 50% (240 of 480 steps)");
    EXPECT_EQ(lines.back(), "build: 100% (480 of 480 steps)");
    std::ifstream log(dir / "log");
    const std::string kept((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(kept.find("[480/480] Building CXX object step480.o"), std::string::npos);

    std::ofstream(dir / "nothing") << "ninja: no work to do.\n";
    run = Shell("bash " + filter + " " + (dir / "log").string() + " < " + (dir / "nothing").string());
    EXPECT_EQ(run.out, "build: up to date\n");
    fs::remove_all(dir);
}

}  // namespace qs::app

namespace qs::app {
using namespace test;

// What a running game does with its files directory: it keeps it to itself, and a signal ends it as the window's
// close does, with what was earned saved.
TEST(QuickstepExecutable, ARunningGameOwnsItsDataDirectoryAndASignalEndsItSaved) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
        DataDir dir("signal");
        RunningQuickstep game(dir.path, {"--headless", "--autoplay", "--frames", "1000000", "--trace", "frame,coins"});
        // Play until coins are earned.
        nlohmann::json last;
        while (auto line = game.Line()) {
            last = nlohmann::json::parse(*line, nullptr, false);
            if (last.is_object() && last["coins"].is_number() && last["coins"].get<int>() > 0) break;
        }
        ASSERT_TRUE(last.is_object() && last["coins"].get<int>() > 0) << game.err();

        const Outcome second = QuickstepIn(dir.path, "--headless --frames 5");
        EXPECT_EQ(second.code, 2);
        EXPECT_EQ(CountLines(second.err), 1) << second.err;
        EXPECT_NE(second.err.find("in use by another running game"), std::string::npos) << second.err;
        const Outcome set = QuickstepIn(dir.path, "save set coin=5");
        EXPECT_EQ(set.code, 1);
        EXPECT_EQ(CountLines(set.err), 1) << set.err;
        EXPECT_NE(set.err.find("in use by a running game"), std::string::npos) << set.err;

        game.Signal(sig);
        EXPECT_EQ(game.Wait(), 0) << game.err();
        // The last frame traced is the last played: its coins are the ones saved.
        std::istringstream rest(game.restOfStdout());
        for (std::string line; std::getline(rest, line);)
            if (auto j = nlohmann::json::parse(line, nullptr, false); j.is_object()) last = j;
        const Outcome dump = QuickstepIn(dir.path, "save dump");
        ASSERT_EQ(dump.code, 0) << dump.err;
        auto saved = nlohmann::json::parse(dump.out, nullptr, false);
        ASSERT_TRUE(saved.is_object()) << dump.out;
        EXPECT_EQ(saved["values"]["coin"], last["coins"]) << dump.out;
        // Free again once the game is gone.
        EXPECT_EQ(QuickstepIn(dir.path, "save set coin=5").code, 0);
    }
}

}  // namespace qs::app

namespace qs::app {
using namespace test;

// Where consent applies, analytics are written only after a yes: a no, or no answer at all, leaves analytics.jsonl
// as it was.
TEST(QuickstepExecutable, AnalyticsFollowTheConsentAnswer) {
    struct Case {
        const char* name;
        const char* region;
        const char* stored;  // consent.json, or none
        bool autoplay;       // the bot also answers the consent dialog, so an unanswered one has no bot
        bool written;
    };
    const Case cases[] = {
        {"refused", "applies", R"({"adConsent":true,"analyticsConsent":false})", true, false},
        {"both refused", "applies", R"({"adConsent":false,"analyticsConsent":false})", true, false},
        {"not answered", "applies", nullptr, false, false},
        {"allowed", "applies", R"({"adConsent":false,"analyticsConsent":true})", true, true},
        {"consent does not apply", "not-applies", nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir dir("consent");
        const std::string before = "{\"event\":\"from an earlier run\"}\n";
        std::ofstream(dir.path + "/analytics.jsonl") << before;
        if (c.stored) std::ofstream(dir.path + "/consent.json") << c.stored;
        const Outcome run = QuickstepIn(dir.path, std::string("--headless --frames 300 --ads ready --consent ") +
                                                      c.region + (c.autoplay ? " --autoplay" : ""));
        ASSERT_EQ(run.code, 0) << run.err;
        const std::string after = ReadAll(dir.path + "/analytics.jsonl");
        if (c.written) {
            EXPECT_EQ(after.rfind(before, 0), 0u);
            EXPECT_GT(after.size(), before.size()) << "nothing was written";
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

}  // namespace qs::app
