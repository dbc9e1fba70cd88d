/*
 * Works out when each shot of a stage leaves and what path it flies. ShotRules::FromContent
 * gathers speeds and clip times first; PlanStageShots then takes each enemy's first shot time from
 * FirstShotTime, spaces the later shots from it, asks the caller for the player's lean at that
 * moment and has BuildFlight make the path. The lean affects the geometry, not the timing, so a
 * caller can plan again with other leans and get the same shots in the same order.
 */
#include "game/enemies/dodge/StageShots.h"

#include <cmath>

#include "engine/anim/AnimationClip.h"
#include "engine/resources/Resources.h"
#include "game/data/GameSettings.h"
#include "game/data/LevelData.h"
#include "game/enemies/EnemyAnimation.h"
#include "game/enemies/EnemyWeaponData.h"
#include "game/enemies/TrajectoryUtil.h"
#include "game/meta/character/CharacterAnimation.h"

namespace qs::dodge {

namespace {
// The per-weapon tables are indexed by enum value, so Coin has to remain the highest one.
constexpr int WeaponCount = int(EnemyWeaponType::Coin) + 1;

template <class T>
T At(const std::vector<T>& values, EnemyWeaponType weapon, T fallback) {
    // A ShotRules not made by FromContent has empty tables, and every lookup then gives the
    // fallback.
    const size_t i = size_t(weapon);
    return i < values.size() ? values[i] : fallback;
}
}  // namespace

ShotRules ShotRules::FromContent() {
    ShotRules rules;
    std::vector<std::string> errors;
    GameSettings settings;
    if (Resources::LoadInto(GameSettings::ResourceName, settings, errors)) {
        rules.slowMotionDistance = settings.slowMotionDistance;
        rules.slowMotionSpeedRate = settings.slowMotionSpeedRate;
        rules.runSpeed = settings.enemyRunSpeed;
        rules.fallSpeed = settings.enemyFallSpeed;
        rules.rapidShootDuration = settings.enemyRapidShootDuration;
        rules.rapidShootAngle = settings.enemyRapidShootAngle;
    }
    // Filled before the weapon data and clips are read, so a weapon without a matching row keeps
    // speed 10 and one without a clip event keeps moment 0.
    rules.bulletSpeed.assign(WeaponCount, 10.f);
    rules.shotMoment.assign(WeaponCount, 0.f);
    EnemyWeaponMasterData weapons;
    if (Resources::LoadInto(EnemyWeaponMasterData::ResourceName, weapons, errors)) {
        for (const auto& w : weapons.data)
            for (const auto& [name, type] : EnemyWeaponTypeExtensions::Names())
                if (w.Name == name) rules.bulletSpeed[size_t(type)] = w.Bullet.Speed;
    }
    // Whatever is missing keeps its fallback: the checks of those files are their loaders' own.
    CharacterAnimation::EnsureLoaded();
    for (int i = 0; i < WeaponCount; ++i) {
        const auto type = EnemyWeaponType(i);
        auto clip = AnimationClips::Find(EnemyAnimation::ShootClipName(EnemyWeaponTypeExtensions::Name(type)));
        // Only the clip's first event is taken as the moment of the shot.
        if (clip && !clip->events.empty()) rules.shotMoment[size_t(i)] = clip->events.front().time;
    }
    if (auto landing = AnimationClips::Find("Enemy@Landing")) rules.landingDuration = landing->length;
    return rules;
}

float FirstShotTime(const EnemyData& enemy, const ShotRules& rules) {
    float t = enemy.shoots.empty() ? 0.f : enemy.shoots[0].Time;
    Vec3 at = enemy.From;
    if (at.y > 0) {
        // A drop from y = 5 at the default speeds adds 0.5 s of falling, one frame and 0.55 s of
        // landing, about 1.07 s. Height is then zeroed so that the run is measured from the
        // landing point.
        t += at.y / rules.fallSpeed + FrameStep + rules.landingDuration;
        at.y = 0;
    }
    t += glm::length(enemy.To - at) / rules.runSpeed;
    // Aiming and the clip overlap rather than add up: with a 1 s aim, a moment of 0.4 still fires
    // after 1 s, while 1.3 fires after 1.3 s.
    const float moment = At(rules.shotMoment, enemy.Weapon, 0.f);
    // The coin thrower does not aim: its throw leaves at the clip's moment; the others aim first.
    return t + (enemy.isGoldman() ? moment : std::max(rules.aimDuration, moment));
}

Flight BuildFlight(const Vec3& from, const ShootData& shot, int lean, float speed, const ShotRules& rules,
                   const Body& body) {
    Flight flight;
    const Vec3 head = body.HeadAt(float(lean));
    // The turn is negated because a positive lean goes toward +x, while a positive turn about z
    // carries the upright body toward -x.
    const Quat bodyTurn = Math::Euler(0, 0, float(-lean));
    const Vec3 headOffset(0, body.headHeight, 0);
    // An auto-aimed shot goes straight for the leaned head and ignores the shot's Angle.
    const Vec3 aim = shot.AutoAim ? head : TrajectoryUtil::GetRotatePos(head, bodyTurn, headOffset, float(shot.Angle));
    flight.path = TrajectoryUtil::CreatePath(true);
    TrajectoryUtil::BuildPath(from, aim, shot.Pitch, shot.Roll, flight.path, true);
    // The split is measured around the head at this lean, so it has to follow BuildPath and be
    // redone whenever the lean changes.
    const auto split = TrajectoryUtil::SplitPath(flight.path, head, rules.slowMotionDistance);
    flight.approachEnd = split.approachEnd;
    flight.slowEnd = split.slowEnd;
    flight.speed = speed;
    // The defaults slow a bullet of speed 10 to 2. The fire time and coin flag are left for the
    // caller to set.
    flight.slowSpeed = speed * rules.slowMotionSpeedRate;
    return flight;
}

std::vector<PlannedShot> PlanStageShots(const StageData& stage, const ShotRules& rules, const Body& body,
                                        const LeanAt& leanAt) {
    std::vector<PlannedShot> shots;
    for (size_t e = 0; e < stage.Enemies.size(); ++e) {
        const EnemyData& authored = stage.Enemies[e];
        if (authored.shoots.empty()) continue;
        const bool rapid = EnemyWeaponTypeExtensions::isRapidShoot(authored.Weapon);
        // A rapid weapon's authored shots are replaced by its burst, so the timing and the shot
        // indices below refer to the burst.
        const EnemyData enemy = rapid ? GetRapidShootEnemyData(authored, rules.rapidShootAngle) : authored;
        const float first = FirstShotTime(enemy, rules);
        const float speed = At(rules.bulletSpeed, enemy.Weapon, 10.f);
        for (size_t k = 0; k < enemy.shoots.size(); ++k) {
            const ShootData& shot = enemy.shoots[k];
            // `first` already contains the first shot's own wait, so later shots add only the
            // difference: Times of 2 and 3.5 put the second 1.5 s after the first. Burst shots
            // ignore Time and follow at 0.12 s steps by default.
            const float time = first + (rapid ? float(k) * rules.rapidShootDuration : shot.Time - enemy.shoots[0].Time);
            const int lean = leanAt(time);
            const Vec3 head = body.HeadAt(float(lean));
            Vec3 toHead = head - enemy.To;
            // Dropping the height keeps the enemy upright as it turns. With the head almost
            // straight above there is no direction to look in, so it keeps the identity rotation.
            toHead.y = 0;
            const Quat facing = glm::length(toHead) > 1e-4f ? Math::LookRotation(toHead) : Math::Identity;
            PlannedShot planned{int(e), int(k), shot.AutoAim,
                                BuildFlight(enemy.To + facing * rules.muzzleOffset, shot, lean, speed, rules, body)};
            planned.flight.fireTime = time;
            planned.flight.coin = enemy.isGoldman();
            shots.push_back(std::move(planned));
        }
    }
    return shots;
}

}  // namespace qs::dodge
