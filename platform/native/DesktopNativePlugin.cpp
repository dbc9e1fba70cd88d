/*
 * Offers rumble, a review dialog, web pages and language preferences through SDL and the
 * environment. The haptic calls share one lazily opened game controller, which Controller finds,
 * keeps while it is attached and replaces once it is gone. The review dialog blocks and reports
 * through its callback, while a failure to open a page is only logged. The locale list comes from
 * the environment variables first and from SDL if they say nothing.
 */
#include "platform/native/DesktopNativePlugin.h"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>

#include "engine/core/Log.h"
#include "platform/native/StoreSettings.h"

namespace qs {

DesktopNativePlugin::DesktopNativePlugin(std::string storeUrl) : storeUrl_(std::move(storeUrl)) {}

DesktopNativePlugin::~DesktopNativePlugin() {
    // After SDL_Quit (the window closed first) the controller is already closed and the subsystem gone.
    if (!controllerSubsystem_ || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    if (controller_) SDL_GameControllerClose(controller_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The strengths are 16-bit values as SDL_GameControllerRumble takes them, so 0xC000 is about three
// quarters of full power; a type outside the enum gets zeros, which SDL treats as stopping the
// rumble.
DesktopNativePlugin::Rumble DesktopNativePlugin::RumbleOf(NativeUtils::FeedbackType type) {
    using FT = NativeUtils::FeedbackType;
    switch (type) {
        case FT::ImpactLight: return {0x1800, 0x5000, 40};
        case FT::ImpactMedium: return {0x4800, 0x9000, 60};
        case FT::ImpactHeavy: return {0xC000, 0xD000, 90};
        case FT::NotificationSuccess: return {0x3000, 0x7000, 120};
        case FT::NotificationWarning: return {0x6000, 0x6000, 160};
        case FT::NotificationError: return {0xA000, 0x8000, 220};
        case FT::Selection: return {0x0000, 0x3000, 25};
    }
    return {0, 0, 0};
}

_SDL_GameController* DesktopNativePlugin::Controller() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        controller_ = nullptr;  // closed by SDL_Quit, if it was open
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
        // Remembers that this object started the subsystem, so that the destructor quits it only
        // in that case; SDL counts starts and quits.
        controllerSubsystem_ = true;
    }
    if (controller_ && SDL_GameControllerGetAttached(controller_)) return controller_;
    // The handle of an unplugged controller is of no more use, so it is closed and the search
    // starts over.
    if (controller_) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
    }
    // Refreshes SDL's device list first, so a controller plugged in since the last call can be
    // found.
    SDL_GameControllerUpdate();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        if (SDL_GameControllerHasRumble(c)) {
            controller_ = c;
            Debug::Log(std::string("Haptics: rumble of game controller \"") +
                       (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?") + "\"");
            break;
        }
        SDL_GameControllerClose(c);
    }
    return controller_;
}

void DesktopNativePlugin::HapticFeedback(NativeUtils::FeedbackType type) {
    SDL_GameController* c = Controller();
    if (!c) return;
    const Rumble r = RumbleOf(type);
    // SDL replaces a rumble still running, so a light impact during the 220 ms error pattern cuts
    // it short.
    SDL_GameControllerRumble(c, r.low, r.high, r.milliseconds);
}

// Asking may itself start the controller subsystem and open a controller, and the answer changes
// as controllers come and go.
bool DesktopNativePlugin::IsHapticFeedbackSupported() { return Controller() != nullptr; }

void DesktopNativePlugin::OpenReviewDialog(const std::string&, const std::string& title, const std::string& message,
                                           const std::string& positive, const std::string& negative,
                                           std::function<void(bool)> callback) {
    constexpr int PositiveId = 1, NegativeId = 0;
    if (unattended_) {
        Debug::Log("Review dialog (unattended, answered \"" + negative + "\"): " + title + " / " + message);
        if (callback) callback(false);
        return;
    }
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, NegativeId, negative.c_str()},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, PositiveId, positive.c_str()},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = SDL_GL_GetCurrentWindow();
    box.title = title.c_str();
    box.message = message.c_str();
    box.numbuttons = SDL_arraysize(buttons);
    box.buttons = buttons;
    int chosen = NegativeId;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        Debug::LogWarning(std::string("Review dialog could not be shown: ") + SDL_GetError());
        chosen = NegativeId;
    }
    // Only the positive button counts as yes; Escape, a failed dialog or a window closed without a
    // button gives false.
    if (callback) callback(chosen == PositiveId);
}

void DesktopNativePlugin::OpenReview(const std::string&) {
    if (!IsOpenableStoreUrl(storeUrl_)) {
        Debug::LogWarning("Store page: no valid store address in StoreSettings");
        return;
    }
    if (SDL_OpenURL(storeUrl_.c_str()) != 0)
        Debug::LogWarning(std::string("Store page could not be opened: ") + SDL_GetError());
}

void DesktopNativePlugin::OpenUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0)
        Debug::LogWarning(std::string("Web page could not be opened: ") + SDL_GetError());
}

std::vector<std::string> DesktopNativePlugin::LocalesFromEnvironment(
    const std::function<const char*(const char*)>& getenv) {
    auto get = [&getenv](const char* name) {
        const char* v = getenv(name);
        return v ? std::string(v) : std::string();
    };
    // An empty variable counts as unset, and when all three are empty the result is empty whatever
    // LANGUAGE says.
    std::string locale = get("LC_ALL");
    if (locale.empty()) locale = get("LC_MESSAGES");
    if (locale.empty()) locale = get("LANG");
    std::vector<std::string> out;
    if (locale.empty()) return out;
    // Encoding and modifier are cut for the comparison only, so C.UTF-8 counts as C while the
    // returned text keeps its suffix.
    const std::string base = locale.substr(0, locale.find_first_of(".@"));
    if (base == "C" || base == "POSIX") return {locale};  // the plain locale: no preferences apply
    const std::string list = get("LANGUAGE");
    // With LANG=de_DE.UTF-8 and LANGUAGE=de:en the result is de, en, de_DE.UTF-8. The end > at
    // test skips empty entries, as in de::en, and end + 1 steps past the separator or, after the
    // last entry, ends the loop.
    for (size_t at = 0; at <= list.size();) {
        const size_t end = std::min(list.find(':', at), list.size());
        if (end > at) out.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    out.push_back(locale);
    return out;
}

std::vector<std::string> DesktopNativePlugin::PreferredLocales() {
#ifndef __EMSCRIPTEN__
    // SDL reads LANG and LANGUAGE only; a desktop's LC_ALL or LC_MESSAGES must win over LANG.
    std::vector<std::string> fromEnvironment =
        LocalesFromEnvironment([](const char* name) { return std::getenv(name); });
    if (!fromEnvironment.empty()) return fromEnvironment;
#endif
    std::vector<std::string> out;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return out;
    // SDL ends the array with an entry whose language is null, and country may be null too.
    // Results from here look like de_DE, without the encoding suffix that the environment's can
    // carry.
    for (const SDL_Locale* l = locales; l->language; ++l)
        out.push_back(l->country ? std::string(l->language) + "_" + l->country : std::string(l->language));
    SDL_free(locales);
    return out;
}

}  // namespace qs
