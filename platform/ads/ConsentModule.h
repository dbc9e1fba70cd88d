#pragma once
// What the game uses of the publisher's data-consent module: its status, whether the flow has completed, whether
// it can show its dialog, the ad and analytics answers, the operation that shows the dialog, and the dialog-closed
// and ad-consent-updated events. DesktopConsentModule (platform/consent) is the desktop build's; FixedConsentModule
// is a module whose answers are set by its owner (tests).
#include <memory>

#include "engine/ui/Callbacks.h"
#include "platform/ads/Lifetime.h"

namespace qs {

enum class ConsentStatus { NotSet, Applies, DoesNotApply, Unknown };

class ConsentModule {
public:
    virtual ~ConsentModule() = default;
    virtual ConsentStatus Status() const = 0;
    virtual void Initialize(ConsentStatus status) = 0;
    virtual bool IsCompleted() const = 0;
    virtual bool CanShowDialog() const = 0;
    virtual bool AdConsent() const = 0;
    virtual bool AnalyticsConsent() const = 0;
    // Shows the consent dialog (again); onDialogClosed follows when the player closes it.
    virtual void ShowDialog() = 0;

    CallbackList<> onDialogClosed;
    CallbackList<> onAdConsentUpdated;

    // Expires when this module goes (see Lifetime).
    std::weak_ptr<const void> lifetime() const { return lifetime_.Watch(); }

private:
    Lifetime lifetime_;
};

class FixedConsentModule : public ConsentModule {
public:
    ConsentStatus status = ConsentStatus::NotSet;
    bool completed = true;
    bool canShowDialog = false;
    bool adConsent = true;
    bool analyticsConsent = true;
    int initializeCalls = 0;
    int showDialogCalls = 0;

    ConsentStatus Status() const override { return status; }
    void Initialize(ConsentStatus s) override {
        status = s;
        ++initializeCalls;
    }
    bool IsCompleted() const override { return completed; }
    bool CanShowDialog() const override { return canShowDialog; }
    bool AdConsent() const override { return adConsent; }
    bool AnalyticsConsent() const override { return analyticsConsent; }
    void ShowDialog() override { ++showDialogCalls; }
};

}  // namespace qs
