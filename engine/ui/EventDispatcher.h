#pragma once
// The UI event dispatcher: at the start of each frame (Phase::Input) it turns the frame's pointer events into
// pointer-down, pointer-up, click (down and up on the same element), begin-drag, drag and end-drag events on
// the topmost raycast-target graphic. SetEnabled(false) blocks all UI input (and drops a press in progress).
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace qs {

class EventDispatcher : public EngineService {
public:
    explicit EventDispatcher(Engine& engine);
    ~EventDispatcher() override;

    void SetEnabledInstance(bool enabled);
    bool enabledInstance() const { return enabled_; }
    bool pointerOverUI() const { return overUI_; }
    // Screen pixels the pointer must travel before a press becomes a drag (scaled with the screen width).
    float dragThreshold() const;

    // The current engine's dispatcher.
    static EventDispatcher& Current() { return Engine::Current().Service<EventDispatcher>(); }
    static void SetEnabled(bool enabled) { Current().SetEnabledInstance(enabled); }
    static bool IsEnabled() { return Current().enabledInstance(); }
    // Whether a raycast-target graphic lies under the pointer in this frame.
    static bool IsPointerOverUI() { return Current().pointerOverUI(); }

    // Handles one pointer event (the Input hook calls this for each event of the frame).
    void Process(const PointerEvent& e);

private:
    void Reset();
    Engine* engine_;
    int hookId_ = 0;
    bool enabled_ = true;
    bool overUI_ = false;
    bool pressed_ = false;
    bool dragging_ = false;
    bool eligibleForClick_ = false;
    Ref<GameObject> pressTarget_;
    Ref<GameObject> dragTarget_;
    PointerEventData data_;
};

}  // namespace qs
