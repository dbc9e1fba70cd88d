#pragma once
// The data-consent module of the desktop build. The ad SDK's region decides the status (Initialize); in a region
// where consent applies, a first launch asks at once, and the player's answer (ad and analytics consent) is kept in
// the files directory, so later launches ask no more. The dialog itself is the game's (ConsentDialogPresenter), so
// it looks like the rest of the game; the module decides when it opens and what its answer means.
//
// Without an answer: the flow has completed only where consent does not apply, and neither consent is granted
// except there. `--consent` chooses the SDK's region on desktop (see ParseConsentRegion).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads/ConsentModule.h"
#include "platform/ads/MediationSdk.h"

namespace qs {

struct ConsentChoice {
    bool adConsent = false;
    bool analyticsConsent = false;
    bool operator==(const ConsentChoice&) const = default;
};

class ConsentDialogPresenter {
public:
    virtual ~ConsentDialogPresenter() = default;
    // Puts the dialog up with its switches at `current`. close is called once: with the player's choice, or with
    // none when the player closed it without choosing (the back key).
    virtual void Open(const ConsentChoice& current, std::function<void(std::optional<ConsentChoice>)> close) = 0;
};

class DesktopConsentModule : public ConsentModule {
public:
    static constexpr const char* FileName = "consent.json";
    static constexpr size_t MaxFileSize = 4096;

    // Reads the answer kept in filesDir; a missing file is a first launch, a broken one is reported in one line
    // and asked again (the next answer replaces it).
    explicit DesktopConsentModule(std::string filesDir);
    ~DesktopConsentModule() override;
    DesktopConsentModule(const DesktopConsentModule&) = delete;
    DesktopConsentModule& operator=(const DesktopConsentModule&) = delete;

    ConsentStatus Status() const override { return status_; }
    // Takes the status; where consent applies and nothing was answered yet, opens the dialog.
    void Initialize(ConsentStatus status) override;
    bool IsCompleted() const override;
    bool CanShowDialog() const override { return presenter_ != nullptr; }
    bool AdConsent() const override;
    bool AnalyticsConsent() const override;
    // Opens the dialog unless it is open already or there is no presenter.
    void ShowDialog() override;

    // The game's dialog (not owned; nullptr: none, and the dialog cannot be shown).
    void SetPresenter(ConsentDialogPresenter* presenter) { presenter_ = presenter; }
    bool dialogOpen() const { return dialogOpen_; }
    const std::optional<ConsentChoice>& answer() const { return answer_; }
    const std::string& filePath() const { return path_; }

private:
    void Close(std::optional<ConsentChoice> choice);
    void Store(const ConsentChoice& choice) const;

    std::string path_;
    ConsentStatus status_ = ConsentStatus::NotSet;
    std::optional<ConsentChoice> answer_;
    ConsentDialogPresenter* presenter_ = nullptr;
    bool dialogOpen_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // a dialog's answer after the module went is dropped
};

// `--consent applies|not-applies|unknown`: the region the desktop ad SDK reports.
std::optional<ConsentDialogState> ParseConsentRegion(std::string_view text);

}  // namespace qs
