#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sdktest {

// A tiny HTTP/1.1 event collector on 127.0.0.1 (an ephemeral port) for the uploader's tests. It
// serves one connection at a time, reads one POST, stores its events by id (a resent id is stored
// once) and answers {"acked": [...]} as the mode says. Its loop is bounded by a deadline, so it
// stops by itself even if a test never ends it.
class TestCollector {
public:
    enum class Mode {
        Ack,             // store and acknowledge every event of the batch
        Fail500,         // store nothing, answer 500
        DropConnection,  // store nothing, close without an answer
        StoreThenDrop,   // store the batch, then close without an answer (a lost acknowledgement)
        Garbage,         // store nothing, answer 200 with a body that is not JSON
        AckFirstOnly,    // store and acknowledge only the first event of the batch
    };

    TestCollector();
    ~TestCollector();
    TestCollector(const TestCollector&) = delete;
    TestCollector& operator=(const TestCollector&) = delete;

    bool listening() const { return m_socket >= 0; }
    std::string url() const;
    void SetMode(Mode mode);

    int requests() const;
    // The event ids of every request received, in order.
    std::vector<std::vector<std::string>> batches() const;
    // The stored events by id: their tokens.
    std::map<std::string, std::string> stored() const;
    std::string lastBody() const;

private:
    void Serve();
    void Handle(int connection);

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    Mode m_mode = Mode::Ack;
    std::vector<std::vector<std::string>> m_batches;
    std::map<std::string, std::string> m_stored;
    std::string m_lastBody;
    std::thread m_thread;
};

}  // namespace sdktest
