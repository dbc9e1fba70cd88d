#pragma once
// The engine instance: the world, the clocks, input, scenes and the per-frame order.
//   One frame: poll input -> physics fixed steps -> Update (components, per-frame observers, tasks, tweens)
//   -> animators -> IK -> LateUpdate -> deferred destroys -> scene load -> render.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace qs {

// Per-frame phases; systems hook into them. Within a phase, hooks run by ascending order, then by registration.
enum class Phase {
    Input,
    FixedStep,  // once per 0.02 s physics step
    Update,     // after the components' Update
    Animation,
    IK,
    LateUpdate,  // after the components' LateUpdate
    EndOfFrame,  // after deferred destroys and scene loads
    Render,
    Count
};

// Hook orders inside Phase::Update, so that observers, tasks and tweens run in a fixed order.
namespace UpdateOrder {
inline constexpr int Observers = 100;
inline constexpr int Tasks = 200;
inline constexpr int Tweens = 300;
}  // namespace UpdateOrder

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float fixedAccumulator = 0;
    int frameCount = 0;
    float maximumDeltaTime = 1.f / 3.f;
};

// Base of per-engine singletons (tween manager, task scheduler, ...), created on first use.
class EngineService {
public:
    virtual ~EngineService() = default;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of the running frame loop (the most recently constructed live one).
    static Engine& Current();
    static Engine* TryCurrent();

    World& world() { return *world_; }
    TimeState& time() { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    SceneManager& scenes() { return scenes_; }

    // Runs one frame; realDeltaTime is the wall-clock (or fixed headless) time since the previous frame.
    void Step(float realDeltaTime);

    using Hook = std::function<void()>;
    int AddHook(Phase phase, int order, Hook hook);
    void RemoveHook(int id);

    template <class S>
    S& Service() {
        const size_t index = ServiceIndex<S>();
        if (services_.size() <= index) services_.resize(index + 1);
        if (!services_[index]) {
            services_[index] = std::make_unique<S>(*this);
            serviceOrder_.push_back(index);
        }
        return static_cast<S&>(*services_[index]);
    }
    template <class S>
    S* TryService() {
        const size_t index = ServiceIndex<S>();
        return index < services_.size() ? static_cast<S*>(services_[index].get()) : nullptr;
    }

private:
    static size_t NextServiceIndex();
    // One slot per service type, shared by Service and TryService.
    template <class S>
    static size_t ServiceIndex() {
        static const size_t index = NextServiceIndex();
        return index;
    }
    void RunHooks(Phase phase);

    struct HookEntry {
        int id;
        int order;
        Hook hook;
        bool removed = false;
    };
    static void InsertHook(std::vector<HookEntry>& v, HookEntry e);
    std::unique_ptr<World> world_;
    TimeState time_;
    Input input_;
    Random random_;
    SceneManager scenes_;
    std::vector<HookEntry> hooks_[size_t(Phase::Count)];
    // Hooks added while their phase runs wait here until the run ends (they start with the next run);
    // hooks removed meanwhile are only marked, so the running list never moves under the loop.
    std::vector<HookEntry> pendingHooks_[size_t(Phase::Count)];
    int runningHooks_[size_t(Phase::Count)] = {};
    int nextHookId_ = 1;
    std::vector<std::unique_ptr<EngineService>> services_;
    std::vector<size_t> serviceOrder_;
    Engine* previous_ = nullptr;
    bool stepping_ = false;
};

// Clocks of the current engine. Game time is scaled by timeScale; real time is not.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static int frameCount();
};

}  // namespace qs
