#pragma once
// The game's static facade over the native plugin: short vibrations, the two-button review dialog, the store
// page, web pages in the system browser and the device's preferred languages. Until a plugin is installed every call is
// a silent no-op, as on a device without the plugin.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

class NativePlugin;

class NativeUtils {
public:
    enum class FeedbackType : int32_t {
        ImpactLight = 0,
        ImpactMedium = 1,
        ImpactHeavy = 2,
        NotificationSuccess = 3,
        NotificationWarning = 4,
        NotificationError = 5,
        Selection = 6,
    };
    static std::string_view Name(FeedbackType type);

    // Plays one short vibration of that kind. Every call is written to the log at debug level ("Haptic <name>")
    // whether or not the device can vibrate, so a run's haptics can be followed without a controller in hand.
    static void HapticFeedback(FeedbackType type);
    static bool IsHapticFeedbackSupported();
    // A two-button dialog; callback receives true when the positive button was chosen. Called back once.
    static void OpenReviewDialog(const std::string& appId, const std::string& title, const std::string& message,
                                 const std::string& positive, const std::string& negative,
                                 std::function<void(bool)> callback);
    // Starts the store's rating flow for this application.
    static void OpenReview(const std::string& appId);
    // Opens a web page in the system browser. Callers pass only fixed addresses from content; anything that is not
    // a plain http(s) address is refused with a warning.
    static void OpenUrl(const std::string& url);
    // The device's languages, most preferred first, as "en", "pt_BR", "zh_Hant_TW"... (possibly empty).
    static std::vector<std::string> PreferredLocales();

    // The plugin behind the facade (not owned; nullptr: none). The host installs it at start-up and removes it
    // before destroying it.
    static void SetPlugin(NativePlugin* plugin);
    static NativePlugin* Plugin();
};

// What a native plugin provides. Implementations: DesktopNativePlugin (SDL), ScriptedNativePlugin (tests).
class NativePlugin {
public:
    virtual ~NativePlugin() = default;
    virtual void HapticFeedback(NativeUtils::FeedbackType type) = 0;
    virtual bool IsHapticFeedbackSupported() = 0;
    virtual void OpenReviewDialog(const std::string& appId, const std::string& title, const std::string& message,
                                  const std::string& positive, const std::string& negative,
                                  std::function<void(bool)> callback) = 0;
    virtual void OpenReview(const std::string& appId) = 0;
    virtual void OpenUrl(const std::string& url) = 0;  // url already checked by the facade
    virtual std::vector<std::string> PreferredLocales() = 0;
};

}  // namespace qs
