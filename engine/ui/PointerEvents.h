#pragma once
// Pointer handlers of a UI element. The dispatcher delivers each event to the nearest object, from the graphic
// under the pointer up through its ancestors, that has a handler for it.
#include "engine/core/Object.h"
#include "engine/ui/Callbacks.h"

namespace qs {

struct PointerEventData {
    Vec2 position{0};                   // screen pixels, origin lower-left
    Vec2 delta{0};                      // since the previous event of this press
    Vec2 pressPosition{0};              // where the press began
    GameObject* pressTarget = nullptr;  // the object that took the press (down or click handler)
    GameObject* hit = nullptr;          // the graphic's object under the pointer, if any
};

class PointerEvents : public Component {
public:
    using List = CallbackList<const PointerEventData&>;
    List onPointerDown;
    List onPointerUp;
    List onPointerClick;
    List onBeginDrag;
    List onDrag;
    List onEndDrag;

    // The handlers of an object, added on first use.
    static PointerEvents& Of(GameObject& object) { return *object.GetOrAddComponent<PointerEvents>(); }

protected:
    void Awake() override;
};

}  // namespace qs
