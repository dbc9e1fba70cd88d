/*
 * Turns the back presses of a frame into closing open windows, newest first. Enabling a closable
 * pushes it, disabling or destroying it removes it, and the input hook calls HandleBack once per
 * press until a call finds nothing to close. The list holds Refs, so Top can skip entries whose
 * closable is gone.
 */
#include "engine/ui/BackKey.h"

#include <algorithm>

#include "engine/ui/EventDispatcher.h"

namespace qs {

void BackKeyClosable::OnEnable() { BackKeyStack::Current().Push(*this); }

void BackKeyClosable::OnDisable() {
    if (BackKeyStack* stack = Engine::Current().TryService<BackKeyStack>()) stack->Remove(*this);
}

void BackKeyClosable::OnDestroy() { OnDisable(); }

BackKeyStack::BackKeyStack(Engine& engine) : engine_(&engine) {
    // After the pointer dispatch of the same frame, so a tap and a back press of one frame act in that order.
    hookId_ = engine.AddHook(Phase::Input, 10, [this] {
        const int presses = engine_->input().backPresses();
        for (int i = 0; i < presses; ++i)
            if (!HandleBack()) break;
    });
}

BackKeyStack::~BackKeyStack() { engine_->RemoveHook(hookId_); }

void BackKeyStack::Push(BackKeyClosable& closable) {
    // Removing first keeps one entry per closable and moves a re-enabled one to the top.
    Remove(closable);
    open_.push_back(RefOf(&closable));
}

void BackKeyStack::Remove(const BackKeyClosable& closable) {
    std::erase_if(open_, [&](const Ref<BackKeyClosable>& r) { return !r || r.get() == &closable; });
}

BackKeyClosable* BackKeyStack::Top() const {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if (BackKeyClosable* c = it->get(); c && c->gameObject().activeInHierarchy()) return c;
    return nullptr;
}

bool BackKeyStack::HandleBack() {
    if (EventDispatcher* ui = engine_->TryService<EventDispatcher>(); ui && !ui->enabledInstance()) return false;
    BackKeyClosable* top = Top();
    if (!top) return false;
    if (!top->onBack) {
        // Deactivation reaches OnDisable, which takes it off the stack, so a second press in the
        // same frame gets the next window.
        top->gameObject().SetActive(false);
        return true;
    }
    std::function<void()> close = top->onBack;  // the handler may destroy its own object
    close();
    return true;
}

}  // namespace qs
