#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

// Names one connection between an event (or a callback holder) and a listener. Plain data: copies
// may be kept anywhere, also after the connection ends, and then read as disconnected for good
// (a number is never reused for a later connection). Main thread only.
class ConnectionId {
public:
    ConnectionId() = default;

    bool connected() const;
    friend bool operator==(const ConnectionId&, const ConnectionId&) = default;

private:
    friend class Connection;
    ConnectionId(uint32_t index, uint32_t generation) : m_index(index), m_generation(generation) {}

    uint32_t m_index = 0;
    uint32_t m_generation = 0;  // 0: never connected
};

// A scoped connection: connected from Open until Disconnect, its destruction or its replacement by
// assignment, whichever comes first. Movable, not copyable; a moved-from connection is empty and
// disconnects nothing. An optional action runs once when it disconnects (it unsubscribes from an
// outside event source, which knows nothing of connections). A component's connections are held by
// it (Component::Hold) and end when it is destroyed. Main thread only.
class Connection {
public:
    Connection() = default;
    ~Connection() { Disconnect(); }
    Connection(Connection&& other) noexcept
        : m_id(std::exchange(other.m_id, {})), m_onDisconnect(std::move(other.m_onDisconnect)) {}
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A new connection, connected at once. Allocates only while the number of connections alive at
    // the same time grows beyond its highest so far.
    static Connection Open(std::function<void()> onDisconnect = {});

    // Ends the connection and runs its action; does nothing when it has already ended.
    void Disconnect();
    bool connected() const { return m_id.connected(); }
    ConnectionId id() const { return m_id; }

private:
    ConnectionId m_id;
    std::function<void()> m_onDisconnect;
};

// A function object that calls `function` only while `connection` is connected, and does nothing
// after. Trivially copyable when the function is (a lambda that captures only `this`), so a
// std::function holding it copies without allocating.
template <typename Function>
struct ConnectionGuard {
    ConnectionId connection;
    Function function;

    template <typename... Args>
    requires std::is_void_v<std::invoke_result_t<const Function&, Args...>>
    void operator()(Args&&... args) const {
        if (connection.connected()) std::invoke(function, std::forward<Args>(args)...);
    }
};

}  // namespace engine
