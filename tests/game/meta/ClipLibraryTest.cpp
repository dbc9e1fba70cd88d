// The characters' clips and controllers: every state the game plays exists with its clip, the shot clips carry
// their fire events, no clip fights the dodge for the pelvis, and the motions do what their names say.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/resources/Resources.h"
#include "game/common/PlayerWeaponType.h"
#include "game/meta/character/CharacterAnimation.h"
#include "game/meta/character/CharacterRig.h"
#include "game/meta/character/CharacterTemplates.h"

using namespace qs;

namespace {

// The enemies' weapon names (EnemyWeaponType): each one prefixes two states of the enemy controller.
const char* const kEnemyWeapons[] = {"Gun", "Axe", "Shuriken", "Machinegun", "BigAxe", "RPG", "Knife", "Rock", "Coin"};

std::vector<std::string> ShotStates() {
    return {"RPGShoot", "MachinegunShoot", "KunaiShoot", "KatanaShoot_01", "KatanaShoot_02"};
}

// The states the player's pose controller plays by name.
std::vector<std::string> PlayerStates() {
    std::vector<std::string> s = {"Idle", "Run", "Die", "Dance"};
    for (int i = 0; i <= 6; ++i) s.push_back("RoomAnim" + std::to_string(i));
    for (const char* w : {"RPG", "Machinegun", "Katana", "Kunai"}) s.push_back(std::string(w) + "Idle");
    for (const std::string& shot : ShotStates()) s.push_back(shot);
    return s;
}

const AnimatorStateData* FindState(const AnimatorController& c, const std::string& name) {
    for (auto& s : c.layers.at(0).states)
        if (s.name == name) return &s;
    return nullptr;
}

class EventLog : public Component, public IAnimationEventReceiver {
public:
    std::vector<std::pair<std::string, int>> events;  // name, frame
    void OnAnimationEvent(const std::string& name) override { events.push_back({name, Time::frameCount()}); }
};

class ClipLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Resources::SetContentDir(std::string(QS_SOURCE_DIR) + "/content");
        LogCapture log;
        loadedCleanly = CharacterAnimation::Reload();
        firstError = log.entries().empty() ? "" : log.entries().front().message;
        RegisterCharacterTemplates();
    }
    static const AnimatorController& Controller(const char* name) {
        auto c = AnimatorControllers::Find(name);
        if (!c) throw std::runtime_error(std::string("no controller ") + name);
        return *c;
    }
    // Steps until the animator's clock reaches t seconds into the current state.
    void RunFor(float seconds) {
        for (int i = 0; i < int(seconds * 60.f + 0.5f); ++i) engine.Step(1 / 60.f);
    }

    static inline bool loadedCleanly = false;
    static inline std::string firstError;
    Engine engine;
};

}  // namespace

TEST_F(ClipLibraryTest, TheAnimationFilesLoadWithoutErrors) { EXPECT_TRUE(loadedCleanly) << firstError; }

TEST_F(ClipLibraryTest, ThePlayerControllerHasEveryStateWithItsClipAndTheShotsCarryTheirFireEvent) {
    const AnimatorController& player = Controller(CharacterAnimation::PlayerController);
    const std::vector<std::string> shots = ShotStates();
    EXPECT_EQ(player.layers.at(0).defaultState, "Idle");
    for (const std::string& name : PlayerStates()) {
        SCOPED_TRACE(name);
        const AnimatorStateData* state = FindState(player, name);
        ASSERT_NE(state, nullptr);
        auto clip = AnimationClips::Find(state->clip);
        ASSERT_NE(clip, nullptr) << state->clip;
        EXPECT_GT(clip->length, 0.f);
        bool shot = std::find(shots.begin(), shots.end(), name) != shots.end();
        int fires = int(std::count_if(clip->events.begin(), clip->events.end(),
                                      [](auto& e) { return e.functionName == CharacterAnimation::FireEvent; }));
        EXPECT_EQ(fires, shot ? 1 : 0);
        if (shot) {
            // The shot leaves after some wind-up and before the motion settles.
            EXPECT_GT(clip->events.front().time, 0.f);
            EXPECT_LT(clip->events.front().time, clip->length * 0.6f);
            EXPECT_FALSE(clip->loop);
        }
    }
    for (const char* loop : {"Idle", "Run", "Dance", "RoomAnim0", "RPGIdle", "KatanaIdle"})
        EXPECT_TRUE(AnimationClips::Find(FindState(player, loop)->clip)->loop) << loop;
    for (const char* once : {"Die", "RoomAnim1", "RoomAnim6"})
        EXPECT_FALSE(AnimationClips::Find(FindState(player, once)->clip)->loop) << once;
    // The weapon names of the shooting poses are the weapon type's own names.
    for (auto w :
         {PlayerWeaponType::RPG, PlayerWeaponType::Machinegun, PlayerWeaponType::Katana, PlayerWeaponType::Kunai})
        EXPECT_NE(FindState(player, std::string(PlayerWeaponTypeExtensions::Name(w)) + "Idle"), nullptr);

    const AnimatorController& shoulder = Controller(CharacterAnimation::LeftShoulderController);
    const AnimatorStateData* recoil = FindState(shoulder, "Shoot");
    ASSERT_NE(recoil, nullptr);
    auto clip = AnimationClips::Find(recoil->clip);
    ASSERT_NE(clip, nullptr);
    // The recoil starts and ends at rest: the shoulder's aim is not disturbed once it has played.
    for (const BoneTrack& t : clip->tracks) {
        EXPECT_EQ(t.path, "recoil");
        EXPECT_LT(Math::Angle(t.rotation.front().value, Math::Identity), 0.01f);
        EXPECT_LT(Math::Angle(t.rotation.back().value, Math::Identity), 0.01f);
        EXPECT_LT(glm::length(t.position.back().value), 1e-4f);
    }
}

TEST_F(ClipLibraryTest, TheEnemyControllerHasIdleAndShootForEveryWeaponWithTheShotMoment) {
    const AnimatorController& enemy = Controller(CharacterAnimation::EnemyController);
    for (const char* w : kEnemyWeapons) {
        SCOPED_TRACE(w);
        const AnimatorStateData* idle = FindState(enemy, std::string(w) + "Idle");
        const AnimatorStateData* shoot = FindState(enemy, std::string(w) + "Shoot");
        ASSERT_NE(idle, nullptr);
        ASSERT_NE(shoot, nullptr);
        ASSERT_NE(AnimationClips::Find(idle->clip), nullptr);
        // The shot moment is read from the clip of this exact name.
        EXPECT_EQ(shoot->clip, "Enemy@" + std::string(w) + "Shoot");
        auto clip = AnimationClips::Find(shoot->clip);
        ASSERT_NE(clip, nullptr);
        ASSERT_FALSE(clip->events.empty());
        EXPECT_EQ(clip->events.front().functionName, CharacterAnimation::FireEvent);
        EXPECT_GT(clip->events.front().time, 0.f);
        EXPECT_LT(clip->events.front().time, 1.f);  // the aim lasts at least one second before it
    }
    // The coin thrower's throw also relays the shot and, after it, the run-away.
    auto coin = AnimationClips::Find("Enemy@CoinShoot");
    ASSERT_NE(coin, nullptr);
    auto at = [&](const char* fn) {
        for (auto& e : coin->events)
            if (e.functionName == fn) return e.time;
        return -1.f;
    };
    EXPECT_FLOAT_EQ(at(CharacterAnimation::CoinShootEvent), coin->events.front().time);
    EXPECT_GT(at(CharacterAnimation::CoinRunAwayEvent), at(CharacterAnimation::CoinShootEvent));
    for (const char* s : {"Fall", "Landing", "Run", "Die"}) {
        const AnimatorStateData* state = FindState(enemy, s);
        ASSERT_NE(state, nullptr) << s;
        EXPECT_NE(AnimationClips::Find(state->clip), nullptr) << s;
    }
}

TEST_F(ClipLibraryTest, NoClipKeysThePelvisAndEveryTrackFindsItsBone) {
    // The dodge owns the pelvis; a keyed pelvis would be reset by the animator every frame.
    GameObject* player = Instantiate(Template::Find("PlayerSkin/Default"));
    GameObject* enemy = Instantiate(Template::Find("EnemySkin/Default"));
    for (const char* name : {CharacterAnimation::PlayerController, CharacterAnimation::EnemyController}) {
        const AnimatorController& c = Controller(name);
        GameObject* model = c.name == CharacterAnimation::PlayerController ? player : enemy;
        for (auto& state : c.layers.at(0).states) {
            auto clip = AnimationClips::Find(state.clip);
            ASSERT_NE(clip, nullptr) << state.clip;
            for (const BoneTrack& t : clip->tracks) {
                EXPECT_NE(t.path, CharacterBones::Pelvis) << clip->name;
                EXPECT_NE(model->transform().Find(t.path), nullptr) << clip->name << ": " << t.path;
            }
        }
    }
}

TEST_F(ClipLibraryTest, LoopsCloseOnTheirFirstPoseAndOneShotsEndWhereTheNextStateStarts) {
    auto poseAt = [](const AnimationClip& clip, float t, const std::string& path) {
        for (auto& track : clip.tracks)
            if (track.path == path && !track.rotation.empty()) return AnimationClip::Sample(track.rotation, t);
        return Math::Identity;
    };
    auto expectSame = [&](const char* a, float ta, const char* b, float tb, float tolerance) {
        auto ca = AnimationClips::Find(a), cb = AnimationClips::Find(b);
        ASSERT_TRUE(ca && cb);
        for (auto& track : ca->tracks) {
            if (track.rotation.empty()) continue;
            EXPECT_LT(Math::Angle(poseAt(*ca, ta, track.path), poseAt(*cb, tb, track.path)), tolerance)
                << a << " vs " << b << " at " << track.path;
        }
    };
    for (const char* loop : {"Idle", "Run", "Dance", "RoomAnim0", "Enemy@Run", "Enemy@Fall", "Enemy@GunIdle"}) {
        auto c = AnimationClips::Find(loop);
        ASSERT_NE(c, nullptr) << loop;
        expectSame(loop, 0, loop, c->length, 0.5f);
    }
    // A shot holds its last pose until the next command, so it ends on its weapon's idle.
    expectSame("RPGShoot", AnimationClips::Find("RPGShoot")->length, "RPGIdle", 0, 1.f);
    expectSame("KatanaShoot_01", AnimationClips::Find("KatanaShoot_01")->length, "KatanaIdle", 0, 1.f);
    expectSame("KatanaShoot_02", AnimationClips::Find("KatanaShoot_02")->length, "KatanaIdle", 0, 1.f);
    expectSame("Enemy@GunShoot", AnimationClips::Find("Enemy@GunShoot")->length, "Enemy@GunIdle", 0, 1.f);
    // The room's extra idles leave from and return to the base idle's first pose.
    for (int i = 1; i <= 6; ++i) {
        std::string name = "RoomAnim" + std::to_string(i);
        expectSame(name.c_str(), 0, "RoomAnim0", 0, 1.f);
        expectSame(name.c_str(), AnimationClips::Find(name)->length, "RoomAnim0", 0, 1.f);
    }
}

TEST_F(ClipLibraryTest, ShotEventsReachTheReceiversOnTheAnimatedObject) {
    GameObject* player = Instantiate(Template::Find("PlayerSkin/Cop"));
    GameObject* enemy = Instantiate(Template::Find("EnemySkin/Cop"));
    auto* playerLog = player->AddComponent<EventLog>();
    auto* enemyLog = enemy->AddComponent<EventLog>();
    player->GetComponent<Animator>()->Play("KatanaShoot_01", 0, 0);
    enemy->GetComponent<Animator>()->Play("GunShoot", 0, 0);
    RunFor(1.5f);
    ASSERT_EQ(playerLog->events.size(), 1u);
    EXPECT_EQ(playerLog->events[0].first, "OnVoidEvent");
    ASSERT_EQ(enemyLog->events.size(), 1u);
    EXPECT_EQ(enemyLog->events[0].first, "OnVoidEvent");
    // The shot leaves at its clip time: 0.2 s into the swing, 0.1 s into the enemy's shot.
    EXPECT_NEAR(playerLog->events[0].second / 60.f, AnimationClips::Find("KatanaShoot_01")->events[0].time, 2 / 60.f);
    EXPECT_NEAR(enemyLog->events[0].second / 60.f, AnimationClips::Find("Enemy@GunShoot")->events[0].time, 2 / 60.f);
}

TEST_F(ClipLibraryTest, EveryStatePlaysOnItsModelWithoutWarnings) {
    LogCapture log;
    for (const char* tmpl : {"PlayerSkin/Astronaut", "EnemySkin/Goldman"}) {
        GameObject* model = Instantiate(Template::Find(tmpl));
        auto* animator = model->GetComponent<Animator>();
        for (auto& state : animator->controller()->layers.at(0).states) {
            animator->Play(state.name, 0, 0);
            RunFor(0.25f);
            EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(state.name)) << state.name;
        }
        Destroy(model);
    }
    EXPECT_TRUE(log.entries().empty()) << log.entries().front().message;
}

TEST_F(ClipLibraryTest, TheMotionsDoWhatTheirNamesSay) {
    GameObject* model = Instantiate(Template::Find("PlayerSkin/Default"));
    auto* rig = model->GetComponent<CharacterRig>();
    auto* animator = model->GetComponent<Animator>();
    const float standingHead = rig->modelHead->position().y;

    // Die: the body ends on the ground, head low but above the floor.
    animator->Play("Die", 0, 0);
    RunFor(AnimationClips::Find("Die")->length + 0.2f);
    float headY = rig->modelHead->position().y;
    EXPECT_LT(headY, 0.5f);
    EXPECT_GT(headY, 0.f);

    // Run: the feet take turns in front, and the body bobs.
    animator->Play("Run", 0, 0);
    float minLead = 1, maxLead = -1, minHips = 10, maxHips = -10;
    for (int i = 0; i < 60; ++i) {
        engine.Step(1 / 60.f);
        float lead = rig->foot[0]->position().z - rig->foot[1]->position().z;
        minLead = std::min(minLead, lead);
        maxLead = std::max(maxLead, lead);
        minHips = std::min(minHips, rig->hips->position().y);
        maxHips = std::max(maxHips, rig->hips->position().y);
    }
    EXPECT_LT(minLead, -0.3f);
    EXPECT_GT(maxLead, 0.3f);
    EXPECT_GT(maxHips - minHips, 0.03f);

    // Idle: the character stands with its head where it stands, and breathes.
    animator->Play("Idle", 0, 0);
    RunFor(0.5f);
    EXPECT_NEAR(rig->modelHead->position().y, standingHead, 0.05f);

    // RoomAnim3 waves: the right hand goes above the head.
    animator->Play("RoomAnim3", 0, 0);
    RunFor(1.0f);
    EXPECT_GT(rig->hand[CharacterRig::Right]->position().y, rig->modelHead->position().y);
}
