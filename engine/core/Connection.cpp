#include "engine/core/Connection.h"

#include <vector>

namespace engine {
namespace {

// Every connection's slot. A slot's generation is odd while a connection holds it and even while
// it is free; ending a connection bumps it, so ids kept from earlier connections never match again.
struct ConnectionTable {
    std::vector<uint32_t> generations;
    std::vector<uint32_t> freeSlots;
};

ConnectionTable& Table() {
    // Never freed: callbacks in statics may ask after their connection during program exit.
    static auto* table = new ConnectionTable();
    return *table;
}

}  // namespace

bool ConnectionId::connected() const {
    if (m_generation == 0) return false;
    const ConnectionTable& table = Table();
    return m_index < table.generations.size() && table.generations[m_index] == m_generation;
}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        Disconnect();
        m_id = std::exchange(other.m_id, {});
        m_onDisconnect = std::move(other.m_onDisconnect);
        other.m_onDisconnect = nullptr;
    }
    return *this;
}

Connection Connection::Open(std::function<void()> onDisconnect) {
    ConnectionTable& table = Table();
    uint32_t index = 0;
    if (table.freeSlots.empty()) {
        index = static_cast<uint32_t>(table.generations.size());
        table.generations.push_back(0);
        // Room for every slot to be freed, so ending a connection never allocates.
        table.freeSlots.reserve(table.generations.capacity());
    } else {
        index = table.freeSlots.back();
        table.freeSlots.pop_back();
    }
    // Even while free, so never 0 once held.
    const uint32_t generation = ++table.generations[index];
    Connection connection;
    connection.m_id = ConnectionId(index, generation);
    connection.m_onDisconnect = std::move(onDisconnect);
    return connection;
}

void Connection::Disconnect() {
    if (!m_id.connected()) {
        m_id = {};
        return;
    }
    ConnectionTable& table = Table();
    table.generations[m_id.m_index] += 1;
    table.freeSlots.push_back(m_id.m_index);
    m_id = {};
    // Moved out first: the action may destroy whatever holds this connection.
    if (std::function<void()> action = std::exchange(m_onDisconnect, nullptr)) action();
}

}  // namespace engine
