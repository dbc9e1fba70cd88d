/*
 * Drives several particle layers as one effect, which counts as alive while at least one layer is.
 */
#include "game/player/weapons/ParticleEffect.h"

#include "engine/render/ParticleSystem.h"

namespace qs {

void ParticleEffect::Play() {
    played_ = true;
    for (ParticleSystem* l : layers) l->Play(false);
}

void ParticleEffect::Stop() {
    for (ParticleSystem* l : layers) l->Stop(false);
}

bool ParticleEffect::IsAlive() const {
    for (ParticleSystem* l : layers)
        if (l->IsAlive()) return true;
    return false;
}

void ParticleEffect::Start() {
    if (playOnStart) Play();
}

void ParticleEffect::Update() {
    // An effect that was never played has no live layers either; without played_ it would be
    // destroyed while still waiting to be used.
    if (destroyWhenDone && played_ && !IsAlive()) Destroy(&gameObject());
}

}  // namespace qs
