/*
 * Checks that handlers are told apart by receiver and operation together, that they run in the
 * order they were connected, and that leaving during a broadcast is deferred. The registry hands
 * out one shared bus per type, which outlives a single test, while the receivers are locals. Each
 * test that connects handlers therefore has to disconnect them before it returns, or later
 * broadcasts would reach dead objects and connection counts would be off.
 */
#include <gtest/gtest.h>

#include "game/player/AutoDodgeMessageBus.h"

namespace qs {
namespace {
struct Receiver {
    std::vector<int> angles;
    void OnDodge(const AutoDodgeData& d) { angles.push_back(d.angle); }
    // Records the negated angle, so the sign shows which of the two operations ran.
    void OnOther(const AutoDodgeData& d) { angles.push_back(-d.angle); }
};
struct WideBus : MessageBus<int> {
    // GetForType reads this member from the bus type; the first number is the connections
    // capacity, 16.
    static constexpr MessageBusOptionsAttribute Options{16, 8, 4};
    WideBus() : MessageBus(MessageBusOptions::GetForType<WideBus>().ConnectionsCapacity) {}
};
}  // namespace

TEST(MessageBus, OneInstancePerTypeAndHandlersDeduplicated) {
    auto* bus = MessageBusRegistry::GetBus<AutoDodgeMessageBus>();
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus, MessageBusRegistry::GetBus<AutoDodgeMessageBus>());

    Receiver a, b;
    bus->Connect({&a, &Receiver::OnDodge});
    bus->Connect({&a, &Receiver::OnDodge});  // same receiver and operation: once
    bus->Connect({&a, &Receiver::OnOther});  // same receiver, other operation: a second handler
    bus->Connect({&b, &Receiver::OnDodge});
    EXPECT_EQ(bus->broadcaster().Connections().size(), 3u);

    AutoDodgeData msg{30, 10, 0.5f};
    bus->Broadcast(msg);
    msg.angle = -20;  // the sender reuses its message object
    bus->Broadcast(msg);
    // Within each broadcast OnDodge runs before OnOther, as they were connected: 30, -30, then
    // -20, 20.
    EXPECT_EQ(a.angles, (std::vector<int>{30, -30, -20, 20}));
    EXPECT_EQ(b.angles, (std::vector<int>{30, -20}));

    bus->Disconnect({&a, &Receiver::OnDodge});
    bus->Disconnect({&a, &Receiver::OnOther});
    bus->Disconnect({&b, &Receiver::OnDodge});
    bus->Disconnect({});  // none is ignored
    EXPECT_TRUE(bus->broadcaster().Connections().empty());
}

TEST(MessageBus, DisconnectDuringBroadcastTakesEffectNextTime) {
    auto* bus = MessageBusRegistry::GetBus<AutoDodgeMessageBus>();
    struct Quitter {
        AutoDodgeMessageBus* bus;
        Receiver* victim;
        int calls = 0;
        void OnDodge(const AutoDodgeData&) {
            ++calls;
            // Runs on both broadcasts, so the second call removes a handler that is already gone,
            // which must do no harm.
            bus->Disconnect({victim, &Receiver::OnDodge});
        }
    };
    Receiver victim;
    Quitter q{bus, &victim};
    // The quitter has to connect first. Its disconnect then happens before the victim's turn in
    // the same broadcast, and the victim still gets 5 but not 6.
    bus->Connect({&q, &Quitter::OnDodge});
    bus->Connect({&victim, &Receiver::OnDodge});
    bus->Broadcast({5, 1, 1});
    bus->Broadcast({6, 1, 1});
    EXPECT_EQ(victim.angles, (std::vector<int>{5}));
    EXPECT_EQ(q.calls, 2);
    bus->Disconnect({&q, &Quitter::OnDodge});
}

TEST(MessageBus, OptionsOfABusType) {
    EXPECT_EQ(MessageBusOptions::GetForType<AutoDodgeMessageBus>().ConnectionsCapacity, 4);
    EXPECT_EQ(MessageBusOptions::GetForType<WideBus>().ConnectionsCapacity, 16);
    // Compared with >= because a vector may reserve more than it was asked for.
    EXPECT_GE(MessageBusRegistry::GetBus<WideBus>()->broadcaster().Connections().capacity(), 16u);
}

}  // namespace qs
