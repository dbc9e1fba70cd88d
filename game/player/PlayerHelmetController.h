#pragma once
// The shield helmet: worn on the player model's helmet mount, it stops one enemy bullet and then bursts apart
// (the "Break" state of its animator) where it was, no longer following the character.
#include "engine/async/Async.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace qs {

class Animator;

class PlayerHelmetController : public Component {
public:
    static constexpr const char* TemplateName = "PlayerHelmet";
    static constexpr const char* AnimatorControllerName = "PlayerHelmet";  // states "Worn" (default) and "Break"
    static constexpr const char* BreakState = "Break";
    static constexpr const char* BreakRootName = "HelmetRoot";

    // Leaves the character: re-parents the helmet, keeping its place, to a new "HelmetRoot" object where its mount
    // is now, plays "Break" to its end, then destroys that object with the helmet. Completes when it is gone.
    Task<> Break();

    Animator* animator() const;
};

// Registers the "PlayerHelmet" template (the procedural helmet model with its animator); again replaces it.
void RegisterPlayerHelmetTemplate();

}  // namespace qs
