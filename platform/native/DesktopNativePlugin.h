#pragma once
// The native plugin on desktop, through SDL: haptics are the rumble of a connected game controller (none
// connected: no vibration), the review dialog is a two-button message box, the rating flow opens the store
// address of StoreSettings in the browser, web pages open through SDL's URL opener, and the languages are the
// system's preferred locales: on a desktop the environment's, in the order gettext reads them, else SDL's.
#include <functional>
#include <string>
#include <vector>

#include "platform/native/NativeUtils.h"

struct _SDL_GameController;

namespace qs {

class DesktopNativePlugin : public NativePlugin {
public:
    explicit DesktopNativePlugin(std::string storeUrl);
    ~DesktopNativePlugin() override;
    DesktopNativePlugin(const DesktopNativePlugin&) = delete;
    DesktopNativePlugin& operator=(const DesktopNativePlugin&) = delete;

    void HapticFeedback(NativeUtils::FeedbackType type) override;
    bool IsHapticFeedbackSupported() override;
    void OpenReviewDialog(const std::string& appId, const std::string& title, const std::string& message,
                          const std::string& positive, const std::string& negative,
                          std::function<void(bool)> callback) override;
    // The store identifies the game by the fixed address; appId is not used on desktop.
    void OpenReview(const std::string& appId) override;
    void OpenUrl(const std::string& url) override;  // SDL's URL opener
    std::vector<std::string> PreferredLocales() override;
    // The locales the environment asks for, most preferred first: the locale of LC_ALL, else LC_MESSAGES, else
    // LANG, preceded by the colon-separated preferences of LANGUAGE (which count only when that locale is not
    // "C" or "POSIX"). Empty when none of the three is set.
    static std::vector<std::string> LocalesFromEnvironment(const std::function<const char*(const char*)>& getenv);

    // Without a person at the screen (--headless, --autoplay) the review dialog is not put up: it is written to
    // the log and answered with the negative button, so nothing waits on a modal box.
    void SetUnattended(bool unattended) { unattended_ = unattended; }

    // The rumble of each feedback kind: low- and high-frequency motor strengths and a duration.
    struct Rumble {
        uint16_t low, high;
        uint32_t milliseconds;
    };
    static Rumble RumbleOf(NativeUtils::FeedbackType type);

private:
    // The connected controller that can rumble, opening the first one found; nullptr when there is none.
    _SDL_GameController* Controller();

    std::string storeUrl_;
    bool unattended_ = false;
    _SDL_GameController* controller_ = nullptr;
    bool controllerSubsystem_ = false;
};

}  // namespace qs
