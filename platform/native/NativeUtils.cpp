#include "platform/native/NativeUtils.h"

#include <string>

#include "engine/core/Log.h"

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
    return "Unknown";
}

void NativeUtils::HapticFeedback(FeedbackType type) {
    Debug::Log(std::string("Haptic ") + std::string(Name(type)));
    if (gPlugin) gPlugin->HapticFeedback(type);
}

bool NativeUtils::IsHapticFeedbackSupported() { return gPlugin && gPlugin->IsHapticFeedbackSupported(); }

void NativeUtils::OpenReviewDialog(const std::string& appId, const std::string& title, const std::string& message,
                                   const std::string& positive, const std::string& negative,
                                   std::function<void(bool)> callback) {
    if (gPlugin) gPlugin->OpenReviewDialog(appId, title, message, positive, negative, std::move(callback));
}

void NativeUtils::OpenReview(const std::string& appId) {
    if (gPlugin) gPlugin->OpenReview(appId);
}

std::vector<std::string> NativeUtils::PreferredLocales() {
    return gPlugin ? gPlugin->PreferredLocales() : std::vector<std::string>{};
}

void NativeUtils::SetPlugin(NativePlugin* plugin) { gPlugin = plugin; }
NativePlugin* NativeUtils::Plugin() { return gPlugin; }

}  // namespace qs
