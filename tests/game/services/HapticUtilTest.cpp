// The haptic facade: each call plays its own kind through the native plugin, and nothing at all (no vibration,
// no log line) while the player's switch is off.
#include <gtest/gtest.h>

#include "tests/support/ScratchSaveDir.h"
#include "engine/core/Log.h"
#include "game/persistence/SaveData.h"
#include "game/services/HapticUtil.h"
#include "platform/native/ScriptedNativePlugin.h"

namespace qs {
namespace {

using FT = NativeUtils::FeedbackType;

// Runs HapticUtil against a scripted plugin that records each pulse, while LogCapture collects the
// log lines. The lists are not cleared between steps, so later checks in a test see the pulses of
// earlier ones too.
class HapticUtilTest : public ::testing::Test {
protected:
    test::ScratchSaveDir dir;
    ScriptedNativePlugin plugin;
    // Refers to `plugin`, so it must be declared after it: members are destroyed in reverse order,
    // and the installation has to end first.
    ScopedNativePlugin installed{plugin};
    LogCapture log;

    // The order matters, since the first test compares the recorded pulses as a sequence.
    static void PlayAll() {
        HapticUtil::ImpactLight();
        HapticUtil::ImpactMedium();
        HapticUtil::ImpactHeavy();
        HapticUtil::NotificationSuccess();
        HapticUtil::NotificationWarning();
        HapticUtil::NotificationError();
        HapticUtil::Selection();
    }
};

}  // namespace

TEST_F(HapticUtilTest, EachCallPlaysItsOwnKindAndIsLogged) {
    ASSERT_TRUE(SaveData::EnableHaptic());  // on by default
    PlayAll();
    EXPECT_EQ(plugin.haptics,
              (std::vector<FT>{FT::ImpactLight, FT::ImpactMedium, FT::ImpactHeavy, FT::NotificationSuccess,
                               FT::NotificationWarning, FT::NotificationError, FT::Selection}));
    for (const char* name :
         {"Haptic ImpactLight", "Haptic ImpactMedium", "Haptic ImpactHeavy", "Haptic NotificationSuccess",
          "Haptic NotificationWarning", "Haptic NotificationError", "Haptic Selection"})
        EXPECT_EQ(log.Count(name), 1) << name;
}

TEST_F(HapticUtilTest, SilentWhileSwitchedOffAndBackWhenSwitchedOn) {
    SaveData::SetEnableHaptic(false);
    PlayAll();
    EXPECT_TRUE(plugin.haptics.empty());
    // "Haptic" begins all seven messages, so this one check covers every kind.
    EXPECT_FALSE(log.Contains("Haptic"));

    SaveData::SetEnableHaptic(true);
    HapticUtil::ImpactHeavy();
    EXPECT_EQ(plugin.haptics, std::vector<FT>{FT::ImpactHeavy});
}

TEST_F(HapticUtilTest, TheSwitchConfirmsOnlyWhenTurnedOnAndIsKeptWithTheNextSave) {
    // ToggleEnabled returns the new state. The default is on, so the first call switches off.
    EXPECT_FALSE(HapticUtil::ToggleEnabled());
    EXPECT_TRUE(plugin.haptics.empty());  // no pulse for switching off
    EXPECT_FALSE(SaveData::EnableHaptic());

    EXPECT_TRUE(HapticUtil::ToggleEnabled());
    // The confirming pulse is a single ImpactLight, played once the switch is on again.
    EXPECT_EQ(plugin.haptics, std::vector<FT>{FT::ImpactLight});

    EXPECT_FALSE(HapticUtil::ToggleEnabled());
    test::ScratchSaveDir::Relaunch();  // not flushed: the next launch still has the default
    EXPECT_TRUE(SaveData::EnableHaptic());
    // The relaunch brought the default back, so the switch is turned off again, this time with a
    // save that lets it survive.
    SaveData::SetEnableHaptic(false);
    ASSERT_TRUE(SaveData::Apply());
    test::ScratchSaveDir::Relaunch();
    EXPECT_FALSE(SaveData::EnableHaptic());
    HapticUtil::ImpactMedium();
    EXPECT_EQ(plugin.haptics, std::vector<FT>{FT::ImpactLight});  // still silent after a relaunch
}

TEST_F(HapticUtilTest, WithoutAPluginCallsAreHarmless) {
    // Replaces the fixture's plugin with none. The switch is still on, so the call is logged as
    // usual although nothing can play it.
    NativeUtils::SetPlugin(nullptr);
    HapticUtil::ImpactLight();
    EXPECT_FALSE(NativeUtils::IsHapticFeedbackSupported());
    EXPECT_TRUE(NativeUtils::PreferredLocales().empty());
    EXPECT_EQ(log.Count("Haptic ImpactLight"), 1);
    EXPECT_TRUE(plugin.haptics.empty());
}

}  // namespace qs
