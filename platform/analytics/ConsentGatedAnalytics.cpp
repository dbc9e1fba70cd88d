/*
 * Passes events through a consent gate that every Send asks anew; the answer first settles the
 * held events, then decides the fate of the new one.
 */
#include "platform/analytics/ConsentGatedAnalytics.h"

#include <utility>

namespace qs {

ConsentGatedAnalytics::ConsentGatedAnalytics(AnalyticsService& inner, std::function<Gate()> gate)
    : inner_(inner), gate_(std::move(gate)) {}

ConsentGatedAnalytics::Gate ConsentGatedAnalytics::Current() {
    const Gate gate = gate_ ? gate_() : Gate::Hold;
    if (gate == Gate::Drop) held_.clear();
    if (gate == Gate::Send) {
        std::vector<AnalyticsEvent> held;
        // The list is emptied before delivery, so a call back into Send or Settle cannot deliver
        // the held events twice.
        held.swap(held_);
        for (const AnalyticsEvent& e : held) inner_.Send(e);
    }
    return gate;
}

void ConsentGatedAnalytics::Send(const AnalyticsEvent& event) {
    switch (Current()) {
        case Gate::Send: inner_.Send(event); break;
        case Gate::Hold:
            if (held_.size() < MaxHeld) held_.push_back(event);
            break;
        case Gate::Drop: break;
    }
}

void ConsentGatedAnalytics::Settle() { Current(); }

}  // namespace qs
