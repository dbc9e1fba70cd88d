#pragma once
// A native plugin for tests: records every call and answers from fields the test sets.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/native/NativeUtils.h"

namespace qs {

class ScriptedNativePlugin : public NativePlugin {
public:
    struct ReviewDialog {
        std::string appId, title, message, positive, negative;
    };

    // Answers.
    bool supported = true;
    std::vector<std::string> locales;
    // The button the dialog "chooses" at once; none keeps the callback pending in pendingReviewCallback.
    std::optional<bool> reviewAnswer;

    // Records.
    std::vector<NativeUtils::FeedbackType> haptics;
    std::vector<ReviewDialog> reviewDialogs;
    std::vector<std::string> reviewsOpened;  // the appId of each OpenReview
    std::vector<std::string> urlsOpened;
    std::function<void(bool)> pendingReviewCallback;

    void HapticFeedback(NativeUtils::FeedbackType type) override { haptics.push_back(type); }
    bool IsHapticFeedbackSupported() override { return supported; }
    void OpenReviewDialog(const std::string& appId, const std::string& title, const std::string& message,
                          const std::string& positive, const std::string& negative,
                          std::function<void(bool)> callback) override {
        reviewDialogs.push_back({appId, title, message, positive, negative});
        if (reviewAnswer) {
            callback(*reviewAnswer);
        } else {
            pendingReviewCallback = std::move(callback);
        }
    }
    void OpenReview(const std::string& appId) override { reviewsOpened.push_back(appId); }
    void OpenUrl(const std::string& url) override { urlsOpened.push_back(url); }
    std::vector<std::string> PreferredLocales() override { return locales; }
};

// Installs a plugin into NativeUtils for the scope of a test and takes it out again.
class ScopedNativePlugin {
public:
    explicit ScopedNativePlugin(NativePlugin& plugin) : previous_(NativeUtils::Plugin()) {
        NativeUtils::SetPlugin(&plugin);
    }
    ~ScopedNativePlugin() { NativeUtils::SetPlugin(previous_); }
    ScopedNativePlugin(const ScopedNativePlugin&) = delete;
    ScopedNativePlugin& operator=(const ScopedNativePlugin&) = delete;

private:
    NativePlugin* previous_;
};

}  // namespace qs
