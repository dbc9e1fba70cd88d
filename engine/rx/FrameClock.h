#pragma once
// The per-engine clock of the stream operators: tickers run once per frame in Phase::Update at
// UpdateOrder::Observers (or in Phase::LateUpdate for EveryLateUpdate), and subscriptions bound to objects are
// disposed at the end of the frame in which their object went away.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/rx/Subscription.h"

namespace qs {

// Which clock a timed wait counts: scaled game time (stops while timeScale is 0) or unscaled real time.
enum class TimeKind { Game, Real };

// Slack for comparing accumulated float frame times against a duration, so that 60 frames of 1/60 s make a second.
inline constexpr double kTimeEpsilon = 1e-5;

class FrameClock : public EngineService {
public:
    enum class Step { Update, LateUpdate };

    // A per-frame step; it returns false when it is done and should be dropped.
    struct Ticker {
        std::function<bool()> tick;
        bool active = true;
    };

    explicit FrameClock(Engine& engine);
    ~FrameClock() override;

    // The clock of the current engine, or nullptr (logged) when no engine runs.
    static FrameClock* Current(const char* user);

    // Runs `tick` in every run of `step` that starts after this call (this frame's, if it has not run yet);
    // returns the subscription that stops it.
    Subscription Add(Step step, std::function<bool()> tick);
    void Bind(std::shared_ptr<detail::SubscriptionNode> node);

    double Now(TimeKind kind) const {
        const TimeState& t = engine_.time();
        return kind == TimeKind::Game ? t.time : t.unscaledTime;
    }
    int frameCount() const { return engine_.time().frameCount; }
    Engine& engine() { return engine_; }

    size_t tickerCount() const { return update_.size() + late_.size(); }
    size_t boundCount() const { return bound_.size(); }

private:
    void Run(std::vector<std::shared_ptr<Ticker>>& list);
    void Sweep();

    Engine& engine_;
    std::vector<std::shared_ptr<Ticker>> update_;
    std::vector<std::shared_ptr<Ticker>> late_;
    std::vector<std::shared_ptr<detail::SubscriptionNode>> bound_;
    int hooks_[3] = {};
};

}  // namespace qs
