// The consent gate in front of the analytics service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/analytics/ConsentGatedAnalytics.h"
#include "platform/analytics/RecordingAnalytics.h"

using namespace qs;

// The consent gate in front of the file: what reaches it for each course the answer takes.
TEST(ConsentGatedAnalytics, EventsWaitForTheAnswerGoOutOnAYesAndAreDroppedOnANo) {
    using Gate = ConsentGatedAnalytics::Gate;
    struct Case {
        const char* name;
        std::vector<Gate> before;  // the gate at each of the events sent before the answer
        Gate answer;               // at Settle
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {"no answer yet, then yes", {Gate::Hold, Gate::Hold}, Gate::Send, {"a", "b", "late"}},
        {"no answer yet, then no", {Gate::Hold, Gate::Hold}, Gate::Drop, {}},
        {"allowed from the start", {Gate::Send, Gate::Send}, Gate::Send, {"a", "b", "late"}},
        {"refused from the start", {Gate::Drop, Gate::Drop}, Gate::Drop, {}},
        {"allowed, then refused", {Gate::Send, Gate::Hold}, Gate::Drop, {"a"}},
        {"refused, then a later yes", {Gate::Drop, Gate::Hold}, Gate::Send, {"b", "late"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingAnalytics file;
        Gate gate = Gate::Hold;
        ConsentGatedAnalytics gated(file, [&] { return gate; });
        const char* names[] = {"a", "b"};
        for (size_t i = 0; i < c.before.size(); ++i) {
            gate = c.before[i];
            gated.NamedEvent(names[i], false);
        }
        gate = c.answer;
        gated.Settle();
        gated.NamedEvent("late", false);
        EXPECT_EQ(file.Names(), c.written);
        EXPECT_EQ(gated.held(), 0u);
    }
}

TEST(ConsentGatedAnalytics, ASessionThatNeverAnswersHoldsABoundedNumber) {
    RecordingAnalytics file;
    ConsentGatedAnalytics gated(file, [] { return ConsentGatedAnalytics::Gate::Hold; });
    for (size_t i = 0; i < ConsentGatedAnalytics::MaxHeld * 3; ++i) gated.NamedEvent("e", false);
    EXPECT_EQ(gated.held(), ConsentGatedAnalytics::MaxHeld);
    EXPECT_TRUE(file.events.empty());
}
