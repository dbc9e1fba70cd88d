#pragma once
// A small typed publish/subscribe bus: one instance per bus type, found by type, synchronous broadcast.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <typeindex>
#include <vector>

namespace qs {

struct IMessageBus {
    virtual ~IMessageBus() = default;
};

// Optional capacities a bus type may declare (`static constexpr MessageBusOptionsAttribute Options{...}`).
struct MessageBusOptionsAttribute {
    int ConnectionsCapacity = 4;
    int AddressesCapacity = 8;
    int MessagesCapacity = 4;
};

struct MessageBusOptions {
    template <class Bus>
    static MessageBusOptionsAttribute GetForType() {
        if constexpr (requires { Bus::Options; })
            return Bus::Options;
        else
            return MessageBusOptionsAttribute{};
    }
};

// A handler: a receiver and one of its operations (or a free function). Plain data, so connecting and
// broadcasting never allocate; two handlers are equal when receiver and operation are the same.
template <class TMessage>
class MessageHandler {
public:
    MessageHandler() = default;
    template <class R>
    MessageHandler(R* receiver, void (R::*method)(const TMessage&)) : receiver_(receiver) {
        static_assert(sizeof(method) <= sizeof(method_));
        std::memcpy(method_.data(), &method, sizeof(method));
        invoke_ = [](void* r, const Bytes& m, const TMessage& msg) {
            void (R::*fn)(const TMessage&);
            std::memcpy(&fn, m.data(), sizeof(fn));
            (static_cast<R*>(r)->*fn)(msg);
        };
    }
    MessageHandler(void (*fn)(const TMessage&)) {
        std::memcpy(method_.data(), &fn, sizeof(fn));
        invoke_ = [](void*, const Bytes& m, const TMessage& msg) {
            void (*f)(const TMessage&);
            std::memcpy(&f, m.data(), sizeof(f));
            f(msg);
        };
    }

    explicit operator bool() const { return invoke_ != nullptr; }
    void operator()(const TMessage& m) const { invoke_(receiver_, method_, m); }
    bool operator==(const MessageHandler& o) const {
        return receiver_ == o.receiver_ && method_ == o.method_ && invoke_ == o.invoke_;
    }

private:
    using Bytes = std::array<unsigned char, 2 * sizeof(void*)>;
    void* receiver_ = nullptr;
    Bytes method_{};
    void (*invoke_)(void*, const Bytes&, const TMessage&) = nullptr;
};

template <class TMessage>
class Broadcaster {
public:
    explicit Broadcaster(int capacity) { connections_.reserve(size_t(std::max(0, capacity))); }
    const std::vector<MessageHandler<TMessage>>& Connections() const { return connections_; }

private:
    template <class>
    friend class MessageBus;
    std::vector<MessageHandler<TMessage>> connections_;
};

template <class TMessage>
class MessageBus : public IMessageBus {
public:
    const Broadcaster<TMessage>& broadcaster() const { return broadcaster_; }

    void Connect(const MessageHandler<TMessage>& handler) {
        if (!handler) return;
        auto& c = broadcaster_.connections_;
        if (std::find(c.begin(), c.end(), handler) != c.end()) return;
        c.push_back(handler);
    }
    void Disconnect(const MessageHandler<TMessage>& handler) {
        if (!handler) return;
        auto& c = broadcaster_.connections_;
        auto it = std::find(c.begin(), c.end(), handler);
        if (it != c.end()) c.erase(it);
    }
    // Calls the handlers connected when the broadcast starts, in order of connection. A handler that disconnects
    // another during a broadcast takes effect from the next broadcast on (the current one walks a snapshot).
    void Broadcast(const TMessage& message) {
        auto& c = broadcaster_.connections_;
        const size_t n = c.size();
        if (broadcasting_) {  // a handler broadcasting on its own bus: walk the live list
            for (size_t i = 0; i < n && i < c.size(); ++i) c[i](message);
            return;
        }
        broadcasting_ = true;
        snapshot_.assign(c.begin(), c.end());  // plain data; the capacity is kept, so no allocation after the first
        for (size_t i = 0; i < n; ++i) snapshot_[i](message);
        broadcasting_ = false;
    }

protected:
    explicit MessageBus(int connectionsCapacity) : broadcaster_(connectionsCapacity) {}

private:
    Broadcaster<TMessage> broadcaster_;
    std::vector<MessageHandler<TMessage>> snapshot_;
    bool broadcasting_ = false;
};

// The registry of buses: each concrete bus type has one instance for the lifetime of the process.
class MessageBusRegistry {
public:
    template <class TMessageBus>
    static TMessageBus* GetBus() {
        static_assert(std::is_base_of_v<IMessageBus, TMessageBus>, "a bus type implements IMessageBus");
        if constexpr (std::is_abstract_v<TMessageBus> || !std::is_default_constructible_v<TMessageBus>) {
            return nullptr;
        } else {
            auto& buses = Buses();
            for (auto& b : buses) {
                const IMessageBus& bus = *b;
                if (std::type_index(typeid(bus)) == std::type_index(typeid(TMessageBus)))
                    return static_cast<TMessageBus*>(b.get());
            }
            buses.push_back(std::make_unique<TMessageBus>());
            return static_cast<TMessageBus*>(buses.back().get());
        }
    }
    static std::vector<std::unique_ptr<IMessageBus>>& Buses() {
        static std::vector<std::unique_ptr<IMessageBus>> buses;
        return buses;
    }
};

}  // namespace qs
