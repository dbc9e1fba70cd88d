/*
 * Writes and reads the journal text and carries out its steps on disk. Encode makes a header line,
 * one put or del line per step and an end line; Parse takes nothing less, so a half-written
 * journal is not acted on. RollForward runs the steps in order and goes on past a failed one, and
 * a put repeated after its temporary file is gone counts as done.
 */
#include "game/persistence/SaveJournal.h"

#include <sys/stat.h>

#include <cctype>
#include <sstream>

#include "engine/core/DurableFile.h"

namespace qs::SaveJournal {
namespace {

constexpr const char* Header = "quickstep-commit 1";
constexpr const char* Trailer = "end";

// A slash could lead out of the directory and a space would split the journal line, so neither
// passes. The cast matters: isalnum is undefined for a negative char.
bool PlainName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_')) return false;
    return true;
}

// Uses lstat, so a symbolic link counts as itself and not as the file it points to.
bool IsRegularOrAbsent(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
}

std::string RollOne(const std::string& saveDir, const std::string& tmpDir, const Step& step) {
    const std::string target = saveDir + "/" + step.target;
    if (step.temp.empty()) return DurableFile::RemoveSynced(target);
    const std::string temp = tmpDir + "/" + step.temp;
    if (!DurableFile::Exists(temp)) return {};
    std::string error = DurableFile::ReplaceSynced(temp, target);
    if (error.empty()) return {};
    // A folder (or pipe, or device) where the key's file goes would block the key for ever.
    if (!IsRegularOrAbsent(target)) {
        auto aside = DurableFile::MoveAside(target, target + ".unreadable");
        if (!aside) return error + "; " + aside.error;
    }
    return DurableFile::ReplaceSynced(temp, target);
}

}  // namespace

std::string Encode(const std::vector<Step>& steps) {
    std::string text = std::string(Header) + "\n";
    for (const Step& s : steps)
        text += s.temp.empty() ? "del " + s.target + "\n" : "put " + s.temp + " " + s.target + "\n";
    return text + Trailer + "\n";
}

Outcome<std::vector<Step>> Parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != Header) return Outcome<std::vector<Step>>::Fail("no journal header");
    std::vector<Step> steps;
    while (std::getline(in, line)) {
        // Only this line proves the text whole; running out of lines without it is a failure.
        if (line == Trailer)
            return in.peek() == EOF ? Outcome<std::vector<Step>>::Ok(std::move(steps))
                                    : Outcome<std::vector<Step>>::Fail("text after the end");
        std::istringstream words(line);
        std::string verb, a, b, extra;
        words >> verb >> a >> b >> extra;
        // The line names the temporary file first, the Step its target: put a b becomes {b, a}.
        if (verb == "put" && PlainName(a) && PlainName(b) && extra.empty())
            steps.push_back({b, a});
        else if (verb == "del" && PlainName(a) && b.empty())
            steps.push_back({a, ""});
        else
            return Outcome<std::vector<Step>>::Fail("a bad line");
    }
    return Outcome<std::vector<Step>>::Fail("cut short");
}

std::vector<std::string> RollForward(const std::string& saveDir, const std::string& tmpDir,
                                     const std::vector<Step>& steps, bool keepFailed) {
    std::vector<std::string> errors;
    errors.reserve(steps.size());
    for (const Step& step : steps) {
        errors.push_back(RollOne(saveDir, tmpDir, step));
        // Without keepFailed the step is given up, so its temporary file is cleared away; a del
        // has none.
        if (!errors.back().empty() && !keepFailed && !step.temp.empty())
            DurableFile::RemoveSynced(tmpDir + "/" + step.temp);
    }
    return errors;
}

}  // namespace qs::SaveJournal
