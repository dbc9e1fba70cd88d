/*
 * Latches requests for a particle in a flag and spends it in the late step, clearing it first so
 * one request emits once.
 */
#include "game/player/weapons/IKParticleEmitter.h"

#include "engine/render/ParticleSystem.h"

namespace qs {

void IKParticleEmitter::Emit() { emit = true; }

void IKParticleEmitter::LateUpdate() {
    if (!emit) return;
    emit = false;
    if (particle) particle->Emit(1);
}

}  // namespace qs
