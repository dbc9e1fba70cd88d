#pragma once
// The short message shown when a rewarded video cannot be played. One host serves every scene: the first scene
// that brings one keeps it across scene loads, and any later copy removes itself. Each Show puts up a new
// message (several may be on screen at once); each message plays its animation once and removes itself.
#include "engine/async/Task.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace qs {

class Animator;
class CanvasGroup;

class NoRewardVideoMessageUtil : public Component {
public:
    static constexpr const char* TemplateName = "NoRewardVideoMessage";
    static constexpr const char* HostObjectName = "NoRewardVideoMessageHost";
    static constexpr const char* MessageText = "No video available right now\nPlease try again in a moment";

    // The host: the first live one of the open scenes (the one that keeps itself across scene loads).
    static NoRewardVideoMessageUtil* Instance();
    // Shows one message under the host; logged and skipped when no host exists.
    static void Show();

    Template messageTemplate;  // the message, built under the host's canvas

    // Registers the message template and its animation.
    static void Register();
    // Builds a host (a top canvas with this component) at the root of the current world; a scene carries one by
    // calling this as it is built. Returns the live host (an earlier one, if any).
    static NoRewardVideoMessageUtil* CreateHost();

protected:
    void Awake() override;
};

// On each shown message: waits for its animation's current state to play to the end, fading the message in and
// out, then destroys its object; deactivated earlier, it destroys its object at once.
class NoRewardVideoMessage : public Component {
protected:
    void Start() override;
    void OnDisable() override;

private:
    Task<> Run();
    bool done_ = false;
};

}  // namespace qs
