/*
 * Keeps flown bullets inactive in a list of slots and hands them out again by template name.
 * Release fills a slot, Take empties one, and Make builds a bullet when no slot matches. Awake
 * records the pool as the current one in a static reference, which Find and Current read and
 * OnDestroy clears. Prewarm fills the slots ahead through the same Make and Release.
 */
#include "game/enemies/EnemyBulletPool.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/enemies/EnemyBulletController.h"

namespace qs {

namespace {
Ref<EnemyBulletPool>& CurrentRef() {
    static Ref<EnemyBulletPool> current;
    return current;
}
}  // namespace

EnemyBulletPool* EnemyBulletPool::Find() { return CurrentRef().get(); }

EnemyBulletPool& EnemyBulletPool::Current() {
    // A pool already marked destroyed can still be found for a while; it is passed over and a new
    // one made.
    if (EnemyBulletPool* pool = Find(); pool && !pool->gameObject().IsDestroyed()) return *pool;
    return *GameObject::Create(ObjectName)->AddComponent<EnemyBulletPool>();
}

void EnemyBulletPool::Awake() {
    CurrentRef() = RefOf(this);
    idle_.reserve(64);
}

void EnemyBulletPool::OnDestroy() {
    // A newer pool may have registered itself while this one was going; its reference must stay.
    if (CurrentRef().get() == this) CurrentRef().reset();
    for (const Ref<EnemyBulletController>& b : idle_)
        if (EnemyBulletController* bullet = b.get()) Destroy(&bullet->gameObject());
    idle_.clear();
}

GameObject* EnemyBulletPool::Take(const Template& bullet) {
    for (Ref<EnemyBulletController>& slot : idle_) {
        EnemyBulletController* b = slot.get();
        // Slots that are empty, or whose bullet is being destroyed, are skipped along with those
        // of other templates.
        if (!b || b->gameObject().IsDestroyed() || b->templateName != bullet.name()) continue;
        slot.reset();
        b->ResetForShot();
        return &b->gameObject();
    }
    return Make(bullet);
}

GameObject* EnemyBulletPool::Make(const Template& bullet) {
    GameObject* object = Instantiate(bullet, nullptr);
    if (!object) return nullptr;
    // This name is what Take and idle match on; without it a bullet would never be handed out
    // again.
    if (auto* b = object->GetComponent<EnemyBulletController>()) b->templateName = bullet.name();
    return object;
}

void EnemyBulletPool::Prewarm(const Template& bullet, int shots) {
    if (!bullet || shots <= 0) return;
    constexpr int MaxPerTemplate = 64;  // a bad level must not fill the memory with bullets
    // Requests add up only within one frame; the first call in a later frame starts from nothing.
    if (wantedFrame_ != Time::frameCount()) {
        wanted_.clear();
        wantedFrame_ = Time::frameCount();
    }
    auto it = std::find_if(wanted_.begin(), wanted_.end(), [&](const auto& w) { return w.first == bullet.name(); });
    if (it == wanted_.end()) it = wanted_.insert(wanted_.end(), {bullet.name(), 0});
    it->second = std::min(it->second + shots, MaxPerTemplate);
    // Only the shortfall is made. With none idle, requests for 3 and then 5 in one frame make 3,
    // then raise the total to 8 and make 5 more; a request for 5 in a later frame finds 8 idle and
    // makes none.
    for (int n = idle(bullet.name()); n < it->second; ++n) {
        GameObject* object = Make(bullet);
        auto* b = object ? object->GetComponent<EnemyBulletController>() : nullptr;
        // An object without a bullet controller cannot be pooled, and further copies would be no
        // different, so the loop ends here.
        if (!b) {
            if (object) Destroy(object);
            return;
        }
        Release(*b);
    }
}

void EnemyBulletPool::Release(EnemyBulletController& bullet) {
    GameObject& o = bullet.gameObject();
    if (o.IsDestroyed()) return;
    o.SetActive(false);
    // Emptied slots are filled first, so the list grows only when every slot is in use.
    for (Ref<EnemyBulletController>& slot : idle_)
        if (!slot) {
            slot = RefOf(&bullet);
            return;
        }
    idle_.push_back(RefOf(&bullet));
}

int EnemyBulletPool::idle(const std::string& templateName) const {
    int n = 0;
    for (const Ref<EnemyBulletController>& b : idle_) n += b && b->templateName == templateName;
    return n;
}

int EnemyBulletPool::idle() const {
    int n = 0;
    for (const Ref<EnemyBulletController>& b : idle_) n += bool(b);
    return n;
}

}  // namespace qs
