#pragma once
// A weapon effect of one or more particle layers that play together (a flash and its smoke, a fireball and its
// sparks). One-shot effects remove themselves once every layer has faded.
#include <vector>

#include "engine/core/Object.h"

namespace qs {

class ParticleSystem;

class ParticleEffect : public Component {
public:
    std::vector<ParticleSystem*> layers;  // part of this effect's tree
    bool playOnStart = false;
    bool destroyWhenDone = false;  // the object goes once the effect has played and every layer has faded

    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop();
    bool IsAlive() const;

protected:
    void Start() override;
    void Update() override;

private:
    bool played_ = false;
};

}  // namespace qs
