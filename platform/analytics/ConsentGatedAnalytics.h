#pragma once
// Analytics that obey the player's data consent: in front of the service that delivers the events, it holds
// them while the consent is not known yet, sends them (those held first) once analytics are allowed, and drops
// them, held ones included, while they are refused. A later yes starts the events from then on.
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/analytics/AnalyticsService.h"

namespace qs {

class ConsentGatedAnalytics : public AnalyticsService {
public:
    enum class Gate { Hold, Send, Drop };
    // Held events beyond this are dropped: a session that never answers must not grow without end.
    static constexpr size_t MaxHeld = 512;

    // `inner` is not owned and must outlive this; `gate` is asked at every event and at every Settle.
    ConsentGatedAnalytics(AnalyticsService& inner, std::function<Gate()> gate);

    void Send(const AnalyticsEvent& event) override;
    // Asks the gate again (when the consent answer changes, and at the end of a run): the held events go out
    // or are dropped.
    void Settle();
    size_t held() const { return held_.size(); }

private:
    Gate Current();

    AnalyticsService& inner_;
    std::function<Gate()> gate_;
    std::vector<AnalyticsEvent> held_;
};

}  // namespace qs
