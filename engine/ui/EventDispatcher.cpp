/*
 * Turns the frame's raw pointer events into handler calls on UI objects, following one press at a
 * time. Down picks a press target and a drag target by climbing from the hit graphic to the
 * nearest object with a fitting handler; Move may turn the press into a drag; Up decides on the
 * click and ends both. These steps share the pressed and dragging flags, and Reset returns them to
 * idle. Layout runs before the events, so hits are tested against the present screen size.
 */
#include "engine/ui/EventDispatcher.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace qs {

namespace {
using List = PointerEvents::List;

// The nearest object from `from` up through its ancestors with a handler in that list.
GameObject* FindHandler(GameObject* from, List PointerEvents::*list) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        if (auto* pe = t->gameObject().GetComponent<PointerEvents>();
            pe && pe->IsActiveAndEnabled() && !(pe->*list).empty())
            return &t->gameObject();
    return nullptr;
}

void Send(GameObject* target, List PointerEvents::*list, const PointerEventData& data) {
    // Checked at each send, because an earlier handler may have deactivated the target.
    if (!target || !target->activeInHierarchy()) return;
    if (auto* pe = target->GetComponent<PointerEvents>(); pe && pe->IsActiveAndEnabled()) (pe->*list).Invoke(data);
}
}  // namespace

void PointerEvents::Awake() { Engine::Current().Service<EventDispatcher>(); }

EventDispatcher::EventDispatcher(Engine& engine) : engine_(&engine) {
    engine.Service<CanvasSystem>();
    hookId_ = engine.AddHook(Phase::Input, 0, [this] {
        const Input& in = engine_->input();
        if (!enabled_) {
            overUI_ = false;
            return;
        }
        if (!in.frameEvents().empty()) engine_->Service<CanvasSystem>().UpdateLayout();
        for (const PointerEvent& e : in.frameEvents()) {
            if (!enabled_) break;  // a handler switched the UI off
            Process(e);
        }
        // The release frame counts as active, so a tap that ends over the UI is still reported as
        // over it.
        bool active = in.pointerHeld() || in.pointerDown() || in.pointerUp();
        overUI_ = enabled_ && active && engine_->Service<CanvasSystem>().Raycast(in.pointerPosition()) != nullptr;
    });
}

EventDispatcher::~EventDispatcher() { engine_->RemoveHook(hookId_); }

void EventDispatcher::SetEnabledInstance(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // A press under way is dropped without a pointer-up or end-drag call.
    if (!enabled) Reset();
}

// Ten pixels at the reference width: with 1080, a 540 pixel wide screen needs 5.
float EventDispatcher::dragThreshold() const { return 10.f * float(engine_->input().screenWidth()) / ReferenceWidth; }

void EventDispatcher::Reset() {
    pressed_ = dragging_ = eligibleForClick_ = false;
    pressTarget_.reset();
    dragTarget_.reset();
    overUI_ = false;
}

void EventDispatcher::Process(const PointerEvent& e) {
    CanvasSystem& canvases = engine_->Service<CanvasSystem>();
    switch (e.type) {
        case PointerEvent::Type::Down: {
            Reset();
            Graphic* g = canvases.Raycast(e.position);
            GameObject* hit = g ? &g->gameObject() : nullptr;
            data_ = {e.position, Vec2(0), e.position, nullptr, hit};
            GameObject* press = FindHandler(hit, &PointerEvents::onPointerDown);
            // A click handler is only the second choice. If a child takes the press with
            // onPointerDown alone, a click handler on its parent gets no click.
            if (!press) press = FindHandler(hit, &PointerEvents::onPointerClick);
            GameObject* drag = FindHandler(hit, &PointerEvents::onDrag);
            if (!drag) drag = FindHandler(hit, &PointerEvents::onBeginDrag);
            pressed_ = true;
            eligibleForClick_ = true;
            pressTarget_ = RefOf(press);
            dragTarget_ = RefOf(drag);
            data_.pressTarget = press;
            Send(press, &PointerEvents::onPointerDown, data_);
            break;
        }
        case PointerEvent::Type::Move: {
            if (!pressed_) break;
            data_.delta = e.position - data_.position;
            data_.position = e.position;
            // Measured from where the press began, not from the last move, so slow drags count:
            // three moves of 4 pixels start a drag at 12 when the threshold is 10.
            if (!dragging_ && dragTarget_ && glm::length(e.position - data_.pressPosition) >= dragThreshold()) {
                dragging_ = true;
                if (pressTarget_.get() != dragTarget_.get()) {
                    // The drag takes the press over: the pressed element is released without a click.
                    Send(pressTarget_.get(), &PointerEvents::onPointerUp, data_);
                    eligibleForClick_ = false;
                    pressTarget_.reset();
                    data_.pressTarget = nullptr;
                }
                Send(dragTarget_.get(), &PointerEvents::onBeginDrag, data_);
            }
            // Tested again because an onBeginDrag handler may switch the UI off, which resets the
            // drag.
            if (dragging_) Send(dragTarget_.get(), &PointerEvents::onDrag, data_);
            break;
        }
        case PointerEvent::Type::Up: {
            if (!pressed_) break;
            data_.delta = e.position - data_.position;
            data_.position = e.position;
            Graphic* g = canvases.Raycast(e.position);
            data_.hit = g ? &g->gameObject() : nullptr;
            GameObject* press = pressTarget_.get();
            GameObject* drag = dragTarget_.get();
            bool wasDragging = dragging_;
            bool click = eligibleForClick_ && press && press == FindHandler(data_.hit, &PointerEvents::onPointerClick);
            PointerEventData data = data_;
            // The state is cleared before the handlers run; they get the copied data, so one that
            // switches the UI off doesn't wipe it.
            Reset();
            Send(press, &PointerEvents::onPointerUp, data);
            if (click) Send(press, &PointerEvents::onPointerClick, data);
            if (wasDragging) Send(drag, &PointerEvents::onEndDrag, data);
            break;
        }
    }
}

}  // namespace qs
