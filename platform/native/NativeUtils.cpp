/*
 * Forwards the static calls to the one plugin pointer shared by the whole process. With none set,
 * queries answer false or an empty list and actions do nothing. Haptics are logged before they are
 * forwarded, and web addresses are checked first.
 */
#include "platform/native/NativeUtils.h"

#include <array>
#include <string>

#include "engine/core/Log.h"
#include "platform/native/StoreSettings.h"

namespace qs {

namespace {
NativePlugin* gPlugin = nullptr;
}

std::string_view NativeUtils::Name(FeedbackType type) {
    switch (type) {
        case FeedbackType::ImpactLight: return "ImpactLight";
        case FeedbackType::ImpactMedium: return "ImpactMedium";
        case FeedbackType::ImpactHeavy: return "ImpactHeavy";
        case FeedbackType::NotificationSuccess: return "NotificationSuccess";
        case FeedbackType::NotificationWarning: return "NotificationWarning";
        case FeedbackType::NotificationError: return "NotificationError";
        case FeedbackType::Selection: return "Selection";
    }
    // A number cast from outside the enum ends here.
    return "Unknown";
}

namespace {
// "Haptic <name>", made once per kind so a burst of shots builds no strings.
std::string_view LogLine(NativeUtils::FeedbackType type) {
    // Built on the first call and kept until the program ends, so the views returned below stay
    // valid.
    static const auto lines = [] {
        // Seven matches the kinds 0 to 6; a kind added to the enum needs a larger array, or it
        // logs as "Haptic Unknown".
        std::array<std::string, 7> out;
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = "Haptic " + std::string(NativeUtils::Name(NativeUtils::FeedbackType(i)));
        return out;
    }();
    // A negative value becomes a huge size_t, so the one upper bound below covers it as well.
    const auto i = size_t(type);
    return i < lines.size() ? std::string_view(lines[i]) : std::string_view("Haptic Unknown");
}
}  // namespace

void NativeUtils::HapticFeedback(FeedbackType type) {
    Debug::LogDebug(LogLine(type));
    if (gPlugin) gPlugin->HapticFeedback(type);
}

bool NativeUtils::IsHapticFeedbackSupported() { return gPlugin && gPlugin->IsHapticFeedbackSupported(); }

void NativeUtils::OpenReviewDialog(const std::string& appId, const std::string& title, const std::string& message,
                                   const std::string& positive, const std::string& negative,
                                   std::function<void(bool)> callback) {
    // Without a plugin the callback is dropped and not run, so a caller cannot count on an answer.
    if (gPlugin) gPlugin->OpenReviewDialog(appId, title, message, positive, negative, std::move(callback));
}

void NativeUtils::OpenReview(const std::string& appId) {
    if (gPlugin) gPlugin->OpenReview(appId);
}

void NativeUtils::OpenUrl(const std::string& url) {
    if (!IsOpenableStoreUrl(url)) {
        // Cut to 200 characters so that a huge address cannot flood the log.
        Debug::LogWarning("Web page: \"" + url.substr(0, 200) + "\" is not an http(s) address; not opened");
        return;
    }
    if (gPlugin) gPlugin->OpenUrl(url);
}

std::vector<std::string> NativeUtils::PreferredLocales() {
    return gPlugin ? gPlugin->PreferredLocales() : std::vector<std::string>{};
}

void NativeUtils::SetPlugin(NativePlugin* plugin) { gPlugin = plugin; }
NativePlugin* NativeUtils::Plugin() { return gPlugin; }

}  // namespace qs
