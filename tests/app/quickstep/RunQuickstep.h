#pragma once
// Runs the quickstep executable as a user does, with stdout and stderr kept apart, for the tests of its command line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace qs::app::test {

struct Outcome {
    int code = -1;
    std::string out, err;
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A path of this test process's own: ctest runs the cases as parallel processes.
inline std::string OwnTempPath(const std::string& name) {
    return ::testing::TempDir() + "qs_main_" + std::to_string(getpid()) + "_" + name;
}

// A files directory of the test's own, emptied first and removed afterwards; prefs, when given, is its prefs.json.
struct DataDir {
    explicit DataDir(const std::string& name, const std::string& prefs = "") : path(OwnTempPath(name)) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        if (!prefs.empty()) std::ofstream(path + "/prefs.json") << prefs;
    }
    ~DataDir() { std::filesystem::remove_all(path); }
    std::string path;
};

// Runs a shell command line with stdout and stderr kept apart.
inline Outcome Shell(const std::string& command) {
    static int runs = 0;
    const std::string err = OwnTempPath("stderr_" + std::to_string(++runs));
    Outcome run;
    FILE* p = popen((command + " 2>" + err).c_str(), "r");
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) run.out.append(buf.data(), n);
    const int status = pclose(p);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadAll(err);
    std::filesystem::remove(err);
    return run;
}

inline std::string QuickstepPath() { return std::string(QS_BINARY_DIR) + "/bin/quickstep"; }
// The game with its development scenes (--scene UiGallery.*, UiTour).
inline std::string GalleryPath() { return std::string(QS_BINARY_DIR) + "/bin/quickstep_gallery"; }

// The game with its files in dataDir, which the caller owns.
inline Outcome QuickstepIn(const std::string& dataDir, const std::string& args) {
    return Shell(QuickstepPath() + " " + args + " --data-dir " + dataDir);
}

// The game (or another program of the build) with a scratch files directory of its own.
inline Outcome Quickstep(const std::string& args, const std::string& program = QuickstepPath()) {
    const std::string dataDir = OwnTempPath("data");
    Outcome run = Shell(program + " " + args + " --data-dir " + dataDir);
    std::filesystem::remove_all(dataDir);
    return run;
}
inline Outcome Gallery(const std::string& args) { return Quickstep(args, GalleryPath()); }

inline int CountLines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

// Every line of stdout parsed as one JSON object; a line that is not one fails the test.
inline std::vector<nlohmann::json> TraceLines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        EXPECT_TRUE(j.is_object()) << "not a JSON object: " << line;
        lines.push_back(std::move(j));
    }
    return lines;
}

// The game running in the background, its stdout read line by line, for what happens to a game that is running.
class RunningQuickstep {
public:
    RunningQuickstep(const std::string& dataDir, const std::vector<std::string>& args) {
        int out[2];
        if (pipe(out) != 0) return;
        errPath_ = OwnTempPath("bg_stderr_" + std::to_string(++Runs()));
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            FILE* err = std::freopen(errPath_.c_str(), "w", stderr);
            (void)err;
            close(out[0]);
            close(out[1]);
            std::vector<std::string> all{QuickstepPath()};
            all.insert(all.end(), args.begin(), args.end());
            all.push_back("--data-dir");
            all.push_back(dataDir);
            std::vector<char*> argv;
            for (auto& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        out_ = fdopen(out[0], "r");
    }
    ~RunningQuickstep() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            Wait();
        }
        if (out_) fclose(out_);
        std::filesystem::remove(errPath_);
    }
    // The next line of stdout, or none at its end.
    std::optional<std::string> Line() {
        if (!out_) return std::nullopt;
        std::string line;
        int c;
        while ((c = fgetc(out_)) != EOF && c != '\n') line.push_back(char(c));
        if (c == EOF && line.empty()) return std::nullopt;
        return line;
    }
    void Signal(int sig) { kill(pid_, sig); }
    // Reads stdout to its end and waits for the exit; the code, or -1 when a signal ended the game.
    int Wait() {
        std::string rest;
        while (auto line = Line()) rest += *line + "\n";
        lastOut_ = rest;
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& restOfStdout() const { return lastOut_; }
    std::string err() const { return ReadAll(errPath_); }

private:
    static int& Runs() {
        static int runs = 0;
        return runs;
    }
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    std::string errPath_;
    std::string lastOut_;
    bool waited_ = false;
};

}  // namespace qs::app::test
