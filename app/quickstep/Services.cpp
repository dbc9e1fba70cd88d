#include "app/quickstep/Services.h"

#include <filesystem>
#include <iostream>

#include "app/quickstep/AppAudio.h"
#include "app/quickstep/FilesDir.h"
#include "app/quickstep/LogOffStderr.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "game/persistence/DataSerializer.h"
#include "game/persistence/SaveData.h"
#include "game/services/ABTestUtil.h"
#include "game/services/AnalyticsUtil.h"
#include "platform/native/NativeUtils.h"
#include "platform/native/StoreSettings.h"
#include "platform/remoteconfig/RemoteConfigSource.h"

namespace qs::app {

namespace {

// Remote values: the files directory's remote_config.json first, then --ab flags (which win); a replay's own
// instead. Returns them in the order applied, for a recording.
RemoteEntries ApplyRemoteValues(const Options& o, const std::string& filesDir, const Replay& replay) {
    RemoteEntries entries;
    if (o.replayFile.empty()) {
        std::vector<std::string> problems;
        ReadRemoteConfigFile(filesDir, entries, problems);
        for (auto& p : problems) Debug::LogWarning(p);
        for (auto& kv : o.abValues) entries.push_back(kv);
    } else {
        entries = replay.start.remote;
    }
    for (auto& [key, text] : entries) ApplyRemoteText(key, text);
    return entries;
}

}  // namespace

Services::Services(std::string program, std::string commandLines)
    : program_(std::move(program)), commandLines_(std::move(commandLines)) {}

Services::~Services() {
    // What runs on the engine goes first; the outside services' stand-ins last, once nothing calls them.
    ads_.reset();
    audio_.reset();
    engine_.reset();
    NativeUtils::SetPlugin(nullptr);
    AnalyticsUtil::SetService(nullptr);
}

int Services::Refuse(std::string_view why) const {
    std::cerr << program_ << ": " << why << "\n";
    return 2;
}

std::optional<int> Services::Start(const std::vector<std::string>& args) {
    if (auto code = ReadFlags(args)) return code;
    if (auto code = OpenFilesDir()) return code;
    StartOutsideServices();
    if (auto code = StartEngine()) return code;
    StartAds();
    return std::nullopt;
}

// The flags, the recording to replay and the scripted input.
std::optional<int> Services::ReadFlags(const std::vector<std::string>& args) {
    std::string error;
    if (!ParseOptions(args, options_, error)) return Refuse(error);
    if (options_.help) {
        std::cout << UsageText(commandLines_);
        return 0;
    }
    if (!replay_.Load(options_, error)) return Refuse(error);
    if (!options_.inputFile.empty()) {
        LogOffStderr quiet;  // the reason comes back in error, for the one line below
        if (!script_.LoadFile(options_.inputFile, error)) return Refuse(error);
    }
    return std::nullopt;
}

// The files directory made and locked; the log, the save, the remote values and the recording started in it.
std::optional<int> Services::OpenFilesDir() {
    filesDir_ = !options_.dataDir.empty() ? options_.dataDir
                : replay_.playing()       ? replay_.ScratchDataDir()
                                          : DefaultFilesDir();
    std::error_code ec;
    std::filesystem::create_directories(filesDir_, ec);
    if (ec) return Refuse("cannot create the data directory " + filesDir_ + ": " + ec.message());
    if (std::string why; !dataLock_.Acquire(filesDir_, 0, why))
        return Refuse(why == "in use" ? "the data directory " + filesDir_ + " is in use by another running game" : why);
    Paths::SetPersistentDataPath(filesDir_);
    Debug::SetLogFile((std::filesystem::path(filesDir_) / "quickstep.log").string());
    // A flush a crash cut short is finished before anything reads the save (or records it).
    DataSerializer::Open();
    std::string error;
    if (!replay_.PlaceSave(DataSerializer::SaveDirectoryPath(), error)) return Refuse(error);
    const RemoteEntries remoteApplied = ApplyRemoteValues(options_, filesDir_, replay_.replay());
    if (!replay_.StartRecording(options_, remoteApplied, DataSerializer::SaveDirectoryPath(), error))
        return Refuse(error);
    return std::nullopt;
}

// The desktop stand-ins of the outside services, for the whole run. Analytics wait for the consent module's
// answer (it comes with the ad SDK) and obey it.
void Services::StartOutsideServices() {
    analyticsFile_.emplace(filesDir_);
    analytics_.emplace(*analyticsFile_, [this] {
        using Gate = ConsentGatedAnalytics::Gate;
        if (!consentModule_ || !consentModule_->IsCompleted()) return Gate::Hold;
        return consentModule_->AnalyticsConsent() ? Gate::Send : Gate::Drop;
    });
    AnalyticsUtil::SetService(&*analytics_);
    nativePlugin_.emplace(StoreSettings::Load().storeUrl);
    nativePlugin_->SetUnattended(options_.headless || options_.autoplay);
    NativeUtils::SetPlugin(&*nativePlugin_);
}

std::optional<int> Services::StartEngine() {
    engine_.emplace();
    engine_->random().Seed(options_.seed);
    audio_.emplace();
    if (std::string error; !StartAudio(options_, *audio_, error)) return Refuse(error);
    audio_->Attach(*engine_);
    return std::nullopt;
}

void Services::StartAds() {
    ads_.emplace(*engine_, ParseAdsMode(options_.ads).value_or(AdsMode::Settings), options_.seed,
                 options_.consent.empty() ? std::nullopt : ParseConsentRegion(options_.consent));
    ads_->consent().SetPresenter(&consentDialog_);
    consentModule_ = &ads_->consent();
    ads_->consent().onDialogClosed.Add([this] { analytics_->Settle(); });
}

void Services::Flush() {
    SaveData::OnApplicationQuit();
    analytics_->Settle();
}

}  // namespace qs::app
