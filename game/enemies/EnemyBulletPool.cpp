#include "game/enemies/EnemyBulletPool.h"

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
    if (EnemyBulletPool* pool = Find(); pool && !pool->gameObject().IsDestroyed()) return *pool;
    return *GameObject::Create(ObjectName)->AddComponent<EnemyBulletPool>();
}

void EnemyBulletPool::Awake() {
    CurrentRef() = RefOf(this);
    idle_.reserve(64);
}

void EnemyBulletPool::OnDestroy() {
    if (CurrentRef().get() == this) CurrentRef().reset();
    for (const Ref<EnemyBulletController>& b : idle_)
        if (EnemyBulletController* bullet = b.get()) Destroy(&bullet->gameObject());
    idle_.clear();
}

GameObject* EnemyBulletPool::Take(const Template& bullet) {
    for (Ref<EnemyBulletController>& slot : idle_) {
        EnemyBulletController* b = slot.get();
        if (!b || b->gameObject().IsDestroyed() || b->templateName != bullet.name()) continue;
        slot.reset();
        b->ResetForShot();
        return &b->gameObject();
    }
    GameObject* object = Instantiate(bullet, nullptr);
    if (!object) return nullptr;
    if (auto* b = object->GetComponent<EnemyBulletController>()) b->templateName = bullet.name();
    return object;
}

void EnemyBulletPool::Release(EnemyBulletController& bullet) {
    GameObject& o = bullet.gameObject();
    if (o.IsDestroyed()) return;
    o.SetActive(false);
    for (Ref<EnemyBulletController>& slot : idle_)
        if (!slot) {
            slot = RefOf(&bullet);
            return;
        }
    idle_.push_back(RefOf(&bullet));
}

int EnemyBulletPool::idle() const {
    int n = 0;
    for (const Ref<EnemyBulletController>& b : idle_) n += bool(b);
    return n;
}

}  // namespace qs
