/*
 * Turns game events into calls of the engine's audio by sound name. Play passes volume and pitch
 * through, while PlayAt derives a stereo pan from the point's place on the screen.
 */
#include "game/audio/GameSound.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"

namespace qs::GameSound {

namespace {
// How far to the sides a sound at the screen's edge goes: a phone's speakers sit close together, and hard pans
// tire the ear on headphones.
constexpr float kPanWidth = 0.7f;
}  // namespace

const char* EnemyShot(EnemyWeaponType weapon) {
    switch (weapon) {
        case EnemyWeaponType::Gun: return "enemy_gun";
        case EnemyWeaponType::Axe: return "enemy_axe";
        case EnemyWeaponType::Shuriken: return "enemy_shuriken";
        case EnemyWeaponType::Machinegun: return "enemy_machinegun";
        case EnemyWeaponType::BigAxe: return "enemy_bigaxe";
        case EnemyWeaponType::RPG: return "enemy_rpg";
        case EnemyWeaponType::Knife: return "enemy_knife";
        case EnemyWeaponType::Rock: return "enemy_rock";
        case EnemyWeaponType::Coin: return "enemy_coin";
    }
    // Reached only by a value outside the listed weapons.
    return "enemy_gun";
}

// A rate of 0.2 gives 0.55 + 0.15 = 0.70; a rate of 1 gives 1.3, the upper limit.
float SlowMotionPitch(float rate) { return std::clamp(0.55f + 0.75f * rate, 0.5f, 1.3f); }

void Play(const char* name, float volume, float pitch) { Audio::Play(name, {.volume = volume, .pitch = pitch}); }

void PlayAt(const char* name, const Vec3& world, float pitch) {
    float pan = 0.f;
    if (AudioSystem::Current())
        if (Camera* camera = Camera::main()) {
            const Vec3 v = camera->WorldToViewportPoint(world);
            // Points behind the camera stay centred, as their projection is not meaningful.
            // Viewport x = 0.75 gives 0.5 * 0.7 = 0.35; points off the screen stop at 0.7.
            if (v.z > 0) pan = std::clamp((v.x - 0.5f) * 2.f, -1.f, 1.f) * kPanWidth;
        }
    Audio::Play(name, {.pitch = pitch, .pan = pan});
}

void SetAdShowing(bool showing) { Audio::SetDucked(showing); }

}  // namespace qs::GameSound
