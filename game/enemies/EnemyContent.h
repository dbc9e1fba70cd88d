#pragma once
// The enemies' templates: the enemy itself ("Enemy"), its aim line ("EnemyTrajectory"), the weapons' bullets
// ("EnemyBullet/<Weapon>") and the hit effects ("HitEffect/<Name>"), built from the "EnemyWeaponMaster" and
// "EnemyTrajectory" assets.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Template.h"
#include "game/enemies/EnemyWeaponData.h"

namespace qs::EnemyContent {

inline constexpr const char* EnemyTemplate = "Enemy";
inline constexpr const char* TrajectoryTemplate = "EnemyTrajectory";
// Radius of the trigger every enemy bullet carries, which the player's hit and near-miss volumes react to.
inline constexpr float BulletRadius = 0.06f;
std::string BulletTemplateName(std::string_view weapon);
std::string HitEffectTemplateName(std::string_view effect);
// The bullets' spin: controller "EnemyBullet/<Weapon>" with the looping state "Spin".
std::string SpinControllerName(std::string_view weapon);

// Registers the enemy and aim-line templates; safe to call often (only the first call registers).
void Register();
// The weapon templates of data, one per weapon, named as the weapon; registers their bullets and the hit effects.
std::vector<Template> BuildWeaponTemplates(const EnemyWeaponMasterData& data);
// The aim line's look; the built-in look (logged) when the asset is broken.
const TrajectoryLineData& TrajectoryLine();

}  // namespace qs::EnemyContent
