#pragma once
// The back key of a phone (Escape on desktop) closes what the player opened last: a window or dialog puts a
// BackKeyClosable on its object, which joins the top of the stack while active and leaves it when deactivated or
// destroyed. A press acts on the top one only: its handler closes it (no handler: it is deactivated). With nothing
// open a press does nothing, and while UI input is switched off (a video on screen) it is ignored, like a touch.
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace qs {

class BackKeyClosable : public Component {
public:
    // What closing means for this window (deactivating it, or answering a dialog). Empty: it is only deactivated.
    std::function<void()> onBack;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

class BackKeyStack : public EngineService {
public:
    explicit BackKeyStack(Engine& engine);
    ~BackKeyStack() override;

    static BackKeyStack& Current() { return Engine::Current().Service<BackKeyStack>(); }

    // Closes the top closable; false when nothing is open. The Input hook calls it for each press of the frame.
    bool HandleBack();
    // The window the back key would close now, or nullptr.
    BackKeyClosable* Top() const;
    size_t size() const { return open_.size(); }

private:
    friend class BackKeyClosable;
    void Push(BackKeyClosable& closable);
    void Remove(const BackKeyClosable& closable);

    Engine* engine_;
    int hookId_ = 0;
    std::vector<Ref<BackKeyClosable>> open_;  // bottom first
};

}  // namespace qs
