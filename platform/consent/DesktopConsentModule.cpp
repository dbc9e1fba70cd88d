/*
 * Decides whether ad and analytics consent are granted from two sources: the player's answer and,
 * without one, the region status given to Initialize. The constructor loads a stored answer,
 * Initialize may open the dialog through the presenter, and the dialog's result comes back through
 * Close, which updates the answer, stores it and then tells the subscribers. The presenter has to
 * be set before Initialize, or that call asks nothing.
 */
#include "platform/consent/DesktopConsentModule.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/DurableFile.h"
#include "engine/core/Log.h"

namespace qs {

namespace {
std::optional<ConsentChoice> ReadAnswer(const std::string& path) {
    bool missing = false;
    Outcome<std::string> text = DurableFile::ReadText(path, DesktopConsentModule::MaxFileSize, &missing);
    if (!text) {
        if (!missing)
            Debug::LogWarning("Consent: cannot read " + path + " (" + text.error + "); the dialog asks again");
        return std::nullopt;
    }
    // With exceptions off, broken JSON gives a discarded value, which the is_object test below
    // rejects.
    const nlohmann::json j = nlohmann::json::parse(*text.value, nullptr, false);
    const bool valid = j.is_object() && j.contains("adConsent") && j["adConsent"].is_boolean() &&
                       j.contains("analyticsConsent") && j["analyticsConsent"].is_boolean();
    if (!valid) {
        Debug::LogWarning("Consent: " + path + " is not a stored answer; the dialog asks again");
        return std::nullopt;
    }
    return ConsentChoice{j["adConsent"].get<bool>(), j["analyticsConsent"].get<bool>()};
}
}  // namespace

DesktopConsentModule::DesktopConsentModule(std::string filesDir)
    : path_((std::filesystem::path(filesDir) / FileName).string()), answer_(ReadAnswer(path_)) {}

DesktopConsentModule::~DesktopConsentModule() { *alive_ = false; }

void DesktopConsentModule::Initialize(ConsentStatus status) {
    status_ = status;
    if (status_ == ConsentStatus::Applies && !answer_) ShowDialog();
}

bool DesktopConsentModule::IsCompleted() const { return answer_.has_value() || status_ == ConsentStatus::DoesNotApply; }

bool DesktopConsentModule::AdConsent() const {
    // An answer outranks the region: a stored no stays a no even where consent does not apply.
    return answer_ ? answer_->adConsent : status_ == ConsentStatus::DoesNotApply;
}

bool DesktopConsentModule::AnalyticsConsent() const {
    return answer_ ? answer_->analyticsConsent : status_ == ConsentStatus::DoesNotApply;
}

void DesktopConsentModule::ShowDialog() {
    if (!presenter_ || dialogOpen_) return;
    // Set before Open, because Close ignores a result while the flag is false and a presenter may
    // answer from within Open.
    dialogOpen_ = true;
    std::weak_ptr<bool> alive = alive_;
    presenter_->Open(answer_.value_or(ConsentChoice{}), [this, alive](std::optional<ConsentChoice> choice) {
        if (auto a = alive.lock(); a && *a) Close(choice);
    });
}

void DesktopConsentModule::Close(std::optional<ConsentChoice> choice) {
    if (!dialogOpen_) return;
    dialogOpen_ = false;
    if (choice) {
        // A first answer counts as a change, even a refusal. Going from {true, false} to {true,
        // true} changes analytics only, so subscribers hear just onDialogClosed.
        const bool adChanged = !answer_ || answer_->adConsent != choice->adConsent;
        answer_ = choice;
        Store(*choice);
        if (adChanged) onAdConsentUpdated.Invoke();
    }
    onDialogClosed.Invoke();
}

void DesktopConsentModule::Store(const ConsentChoice& choice) const {
    const std::string text =
        nlohmann::json{{"adConsent", choice.adConsent}, {"analyticsConsent", choice.analyticsConsent}}.dump() + "\n";
    std::string error =
        DurableFile::WriteReplacing(path_, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    // The answer holds for this run either way; the next launch asks again.
    if (!error.empty()) Debug::LogError("Consent: cannot store the answer: " + error);
}

std::optional<ConsentDialogState> ParseConsentRegion(std::string_view text) {
    if (text == "applies") return ConsentDialogState::Applies;
    if (text == "not-applies") return ConsentDialogState::DoesNotApply;
    // "unknown" is a valid choice, unlike other text, which gives no value; the match is exact and
    // case-sensitive.
    if (text == "unknown") return ConsentDialogState::Unknown;
    return std::nullopt;
}

}  // namespace qs
