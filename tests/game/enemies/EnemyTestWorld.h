#pragma once
// A small world for the enemy tests: the shipped weapons and settings, stand-in skin models with a test animator
// controller (shoot clips with a known shot moment), and a player stand-in that counts the bullets that reach it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "game/common/BulletTarget.h"
#include "game/data/GameSettings.h"
#include "game/enemies/EnemyContent.h"
#include "game/enemies/EnemyController.h"
#include "engine/render/BlobShadow.h"
#include "engine/rx/Subject.h"
#include "game/enemies/EnemySkinController.h"
#include "game/enemies/EnemyWeaponMaster.h"
#include "game/meta/character/CharacterRig.h"
#include "game/skin/EnemySkinMaster.h"

namespace qs::test {

inline constexpr float kDt = 1 / 60.f;
inline constexpr const char* kController = "EnemyTestController";

// A player stand-in: body pivot at (0, 1, 0), head 0.65 above it with a 0.25 sphere, facing +z.
class CountingTarget : public BulletTarget {
public:
    Transform* head = nullptr;
    Transform* body = nullptr;
    std::vector<BulletController*> reached;
    Transform* Head() const override { return head; }
    Transform* Body() const override { return body; }
    void OnBulletReached(BulletController* b) override { reached.push_back(b); }

    static CountingTarget* Create() {
        GameObject* root = GameObject::Create("Player");
        auto* t = root->AddComponent<CountingTarget>();
        GameObject* body = GameObject::Create("Body", &root->transform());
        body->transform().SetLocalPosition(Vec3(0, 1, 0));
        GameObject* head = GameObject::Create("Head", &body->transform());
        head->transform().SetLocalPosition(Vec3(0, 0.65f, 0));
        head->AddComponent<CharacterColliderMarker>()->radius = 0.25f;
        t->body = &body->transform();
        t->head = &head->transform();
        return t;
    }
    // The lean: the body turns about its own z axis (a positive lean is a negative z angle).
    void Lean(float degrees) { body->SetLocalEulerAngles(Vec3(0, 0, -degrees)); }
};

struct ClipSpec {
    std::string state;
    std::string clip;
    float length;
    std::vector<AnimationEvent> events;
    bool loop = false;
};

// Registers the test controller: every weapon's Idle and Shoot (shot event at shotMoment of a 1 s clip; none
// when shotMoment < 0), Fall, Landing (0.3 s), Run, Die.
inline void RegisterTestController(float shotMoment, const std::string& name = kController) {
    std::vector<ClipSpec> specs = {{"Fall", "Enemy@Fall", 1.f, {}, true},
                                   {"Landing", "Enemy@Landing", 0.3f, {}},
                                   {"Run", "Enemy@Run", 0.6f, {}, true},
                                   {"Die", "Enemy@Die", 1.f, {}}};
    for (auto& [weapon, value] : EnemyWeaponTypeExtensions::Names()) {
        std::string w = weapon;
        specs.push_back({w + "Idle", "Enemy@" + w + "Idle", 1.f, {}, true});
        std::vector<AnimationEvent> events;
        if (shotMoment >= 0) {
            if (value == EnemyWeaponType::Coin) {
                events = {{shotMoment, "OnShootEvent"}, {0.9f, "OnRunAwayEvent"}};
            } else {
                events = {{shotMoment, "OnVoidEvent"}};
            }
        }
        specs.push_back({w + "Shoot", "Enemy@" + w + "Shoot", 1.f, events});
    }
    AnimatorController c;
    c.name = name;
    AnimatorLayerData layer;
    for (auto& s : specs) {
        AnimationClip clip;
        clip.name = s.clip;
        clip.length = s.length;
        clip.loop = s.loop;
        clip.events = s.events;
        AnimationClips::Register(clip.name, clip);
        layer.states.push_back(AnimatorStateData{s.state, clip.name, 1.f, s.loop});
    }
    c.layers.push_back(layer);
    AnimatorControllers::Register(c);
}

// Stand-in enemy skin models for every catalogue entry: a root with the test animator, a skin controller and,
// like the real rig, a blob shadow.
inline void RegisterTestSkins() {
    for (const SkinData& s : EnemySkinMaster::All()) {
        Template::Register(s.Template, [name = s.Template](Transform* parent) {
            GameObject* model = GameObject::Create(name, parent);
            auto* a = model->AddComponent<Animator>();
            a->SetController(kController);
            auto* skin = model->AddComponent<EnemySkinController>();
            model->AddComponent<BlobShadow>()->size = {0.8f, 0.7f};
            GameObject* body = GameObject::Create("body", &model->transform());
            body->transform().SetLocalPosition(Vec3(0, 1, 0));
            GameObject* head = GameObject::Create("head", &body->transform());
            head->transform().SetLocalPosition(Vec3(0, 0.65f, 0));
            GameObject* hand = GameObject::Create("hand", &body->transform());
            hand->transform().SetLocalPosition(Vec3(0.35f, 0.25f, 0.3f));
            skin->head = &head->transform();
            skin->body = &body->transform();
            skin->rightWeapon = &hand->transform();
            return model;
        });
    }
}

class EnemyWorld : public ::testing::Test {
protected:
    void SetUp() override {
        GameSettings::Reset();
        RegisterTestController(0.5f);
        RegisterTestSkins();
        EnemyContent::Register();
        EnemyWeaponMaster::Reset();
        EnemyWeaponMaster::Instance();  // builds the weapons and registers their bullets
        EnemyController::SetSavedSkinSource([this] { return savedSkin.AsObservable(); });
        target = CountingTarget::Create();
    }
    void TearDown() override {
        EnemyController::SetSavedSkinSource(nullptr);
        EnemyWeaponMaster::Reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Step(kDt);
    }
    // Steps until pred holds or maxSeconds pass; true when it held.
    template <class P>
    bool RunUntil(P pred, float maxSeconds = 20.f) {
        for (int i = 0; i < int(maxSeconds / kDt); ++i) {
            if (pred()) return true;
            e.Step(kDt);
        }
        return pred();
    }
    float Now() const { return float(const_cast<Engine&>(e).time().time); }

    EnemyController* SpawnEnemy(const EnemyData& data, SkinType skin = SkinType::Default) {
        auto* enemy = Instantiate<EnemyController>(Template::Find(EnemyContent::EnemyTemplate), nullptr);
        enemy->Init(data, skin, target);
        return enemy;
    }

    Engine e;
    CountingTarget* target = nullptr;
    ReactiveProperty<SkinType> savedSkin{SkinType::Default};
};

inline EnemyData Enemy(EnemyWeaponType weapon, std::vector<ShootData> shots, Vec3 from = Vec3(0, 0, 10),
                       Vec3 to = Vec3(0, 0, 10)) {
    EnemyData d;
    d.Weapon = weapon;
    d.shoots = std::move(shots);
    d.From = from;
    d.To = to;
    return d;
}

inline ShootData Shot(float time, int angle = 0, float pitch = 0, bool autoAim = false) {
    ShootData s;
    s.Time = time;
    s.Angle = angle;
    s.Pitch = pitch;
    s.AutoAim = autoAim;
    return s;
}

}  // namespace qs::test
