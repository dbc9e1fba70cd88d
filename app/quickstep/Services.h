#pragma once
// The second step of a run: everything the game runs on, for the whole run. The flags; the replay and the scripted
// input; the files directory (made, locked, the log and the save opened in it); the remote values; the desktop
// stand-ins of the outside services (analytics, the native plugin, the ads and their consent); the engine and its
// sound. They go again in reverse order.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/quickstep/Options.h"
#include "app/quickstep/ScriptedInput.h"
#include "app/quickstep/replay/ReplayRun.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/DirectoryLock.h"
#include "engine/core/Engine.h"
#include "game/services/AdStartup.h"
#include "game/ui/ConsentDialogUI.h"
#include "platform/analytics/ConsentGatedAnalytics.h"
#include "platform/analytics/JsonLinesAnalytics.h"
#include "platform/native/DesktopNativePlugin.h"

namespace qs::app {

class Services {
public:
    // program names the executable in its messages; commandLines are what --help prints above the flags.
    Services(std::string program, std::string commandLines);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // Nothing when everything is up; else the exit code, the reason printed in one line (or --help's text).
    std::optional<int> Start(const std::vector<std::string>& args);

    const std::string& program() const { return program_; }
    Options& options() { return options_; }
    ScriptedInput& script() { return script_; }
    ReplayRun& replay() { return replay_; }
    Engine& engine() { return *engine_; }
    AudioSystem& audio() { return *audio_; }
    // The saves and the analytics to storage: whenever the application goes to the background or quits.
    void Flush();
    // One line on stderr; the exit code 2.
    int Refuse(std::string_view why) const;

private:
    std::optional<int> ReadFlags(const std::vector<std::string>& args);
    std::optional<int> OpenFilesDir();
    void StartOutsideServices();
    std::optional<int> StartEngine();
    void StartAds();

    std::string program_, commandLines_;
    Options options_;
    ReplayRun replay_;
    ScriptedInput script_;
    std::string filesDir_;
    // One game per files directory: a second one would overwrite the first one's progress with its own.
    DirectoryLock dataLock_;
    std::optional<JsonLinesAnalytics> analyticsFile_;
    const ConsentModule* consentModule_ = nullptr;
    std::optional<ConsentGatedAnalytics> analytics_;
    std::optional<DesktopNativePlugin> nativePlugin_;
    std::optional<Engine> engine_;
    std::optional<AudioSystem> audio_;  // every sound rendered from content/ once
    std::optional<AdStartup> ads_;
    ConsentDialogUI::Presenter consentDialog_;
};

}  // namespace qs::app
