#pragma once
// The unlock dialogs on the portrait test canvas, with the game's weapon and character templates (the pose
// controller on player models), and a scripted ad SDK whose video the test plays to the end, closes early or
// never loads.
#include <memory>
#include <string>

#include "engine/core/Template.h"
#include "game/meta/character/CharacterTemplates.h"
#include "game/skin/EnemySkinMaster.h"
#include "game/skin/PlayerSkinMaster.h"
#include "game/meta/weapon/PlayerWeaponMaster.h"
#include "game/player/PlayerPoseController.h"
#include "game/player/weapons/PlayerWeaponTemplates.h"
#include "game/services/AdService.h"
#include "game/services/AdUtil.h"
#include "game/services/NoRewardVideoMessageUtil.h"
#include "platform/ads/ConsentModule.h"
#include "platform/ads/ScriptedMediationSdk.h"
#include "tests/game/ui/HudFixture.h"

namespace qs::test {

class DialogTest : public HudTest {
protected:
    static constexpr const char* AdUnit = "rv-unit";
    enum class Video { Rewarded, ClosedEarly, NotLoaded };

    void SetUp() override {
        HudTest::SetUp();
        PlayerWeaponMaster::Reset();
        PlayerSkinMaster::Reset();
        EnemySkinMaster::Reset();
        RegisterPlayerWeaponTemplates();
        CharacterTemplateHooks hooks;
        hooks.player = [](GameObject& model, CharacterRig&) { PlayerPoseController::AttachTo(model); };
        RegisterCharacterTemplates(hooks);
        NoRewardVideoMessageUtil::Register();
        NoRewardVideoMessageUtil::CreateHost();
        engine.Service<AdService>().Start(sdk, &consent, MediationAdSettings{"key", false, AdUnit});
        sdk.FireInitialized();
    }
    void TearDown() override {
        engine.Service<AdService>().Stop();
        RegisterCharacterTemplates();  // plain models again for other tests of the binary
        HudTest::TearDown();
    }

    // Makes the next video ready (or not) and plays the one the tap asks for as the case says.
    void PrepareVideo(Video v) {
        if (v != Video::NotLoaded) sdk.FireLoaded(AdUnit);
    }
    // Finishes the video the last click asked for; false when none was asked.
    bool FinishVideo(Video v) {
        if (v == Video::NotLoaded || sdk.shows.size() == shownVideos) return false;
        const std::string placement = sdk.shows.back().placement;
        shownVideos = sdk.shows.size();
        sdk.FireDisplayed(AdUnit, placement);
        if (v == Video::Rewarded) sdk.FireReward(AdUnit, placement);
        sdk.FireHidden(AdUnit, placement);
        return true;
    }
    std::string LastPlacement() const { return sdk.shows.empty() ? "" : sdk.shows.back().placement; }

    ScriptedMediationSdk sdk;
    FixedConsentModule consent;
    size_t shownVideos = 0;
};

}  // namespace qs::test
