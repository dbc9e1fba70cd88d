/*
 * Keeps one manager reachable through a static reference filled on demand, and sends the input
 * switch through its dispatcher or, failing that, the current one.
 */
#include "game/common/EventSystemManager.h"

#include "engine/core/Engine.h"
#include "engine/ui/EventDispatcher.h"

namespace qs {

Ref<EventSystemManager>& EventSystemManager::Stored() {
    static Ref<EventSystemManager> instance;
    return instance;
}

EventSystemManager* EventSystemManager::Instance() {
    Ref<EventSystemManager>& stored = Stored();
    if (!stored) {
        Engine* engine = Engine::TryCurrent();
        if (!engine) return nullptr;
        for (auto* m : engine->world().FindObjectsOfType<EventSystemManager>(true))
            if (!m->IsDestroyed()) {
                stored = RefOf(m);
                break;
            }
    }
    return stored.get();
}

void EventSystemManager::Awake() {
    // With nothing stored, this call searches and stores what it finds, so the check also claims
    // the slot; a later duplicate finds it taken.
    if (Instance() != this) {
        Destroy(&gameObject());
        return;
    }
    DontDestroyOnLoad(&gameObject());
    eventSystem = &EventDispatcher::Current();
}

void EventSystemManager::OnDestroy() {
    // A duplicate being destroyed must leave the survivor's reference in place.
    if (Stored().get() == this) Stored() = {};
}

void EventSystemManager::SetEnabled(bool enabled) {
    EventSystemManager* m = Instance();
    // A manager found before its Awake may still have a null eventSystem, hence the second
    // fallback.
    EventDispatcher* dispatcher = m && m->eventSystem ? m->eventSystem : &EventDispatcher::Current();
    dispatcher->SetEnabledInstance(enabled);
}

bool EventSystemManager::IsEnabled() {
    EventSystemManager* m = Instance();
    return (m && m->eventSystem ? m->eventSystem : &EventDispatcher::Current())->enabledInstance();
}

}  // namespace qs
