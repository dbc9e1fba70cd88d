#pragma once
// The enemy bullets of a scene that have flown their path, kept inactive for the next shots of the same weapon, so
// that firing makes no objects once every weapon's bullets have been made. One pool per scene, made with the
// scene's first shot; it destroys the bullets it keeps when it goes. Bullets destroyed otherwise (a hit, a stage
// load) simply leave it.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace qs {

class EnemyBulletController;

class EnemyBulletPool : public Component {
public:
    static constexpr const char* ObjectName = "EnemyBulletPool";

    // The scene's pool, made on first use.
    static EnemyBulletPool& Current();
    // The scene's pool if there is one.
    static EnemyBulletPool* Find();

    // A kept bullet of that template, reset for a new shot and still inactive (the shooter places it and shows
    // it), or a new one (active) from the template; null when the template makes none.
    GameObject* Take(const Template& bullet);
    // Hides the bullet and keeps it for the next shot of its template.
    void Release(EnemyBulletController& bullet);
    // Makes bullets ahead, at a stage's load, for a shooter that fires `shots` of them: the shooters readied in
    // one frame add up, so that every bullet of the stage's volleys can fly at once without making one in play.
    void Prewarm(const Template& bullet, int shots);

    // Bullets waiting for a shot; of one template.
    int idle() const;
    int idle(const std::string& templateName) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    GameObject* Make(const Template& bullet);

    std::vector<Ref<EnemyBulletController>> idle_;  // inactive; a slot is emptied when its bullet is taken
    // The bullets asked for by Prewarm in one frame, per template.
    std::vector<std::pair<std::string, int>> wanted_;
    int wantedFrame_ = -1;
};

}  // namespace qs
