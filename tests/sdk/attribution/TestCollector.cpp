/*
 * Runs a loopback HTTP server on its own thread: the constructor binds the socket and starts
 * Serve, which accepts a connection, passes it to Handle and closes it. Handle reads and parses
 * the body, records the batch under the mutex, then answers or stays silent as the mode says. The
 * test thread sets the mode and takes copies of the records under the same mutex. The destructor
 * raises the stop flag and joins the thread before closing the socket.
 */
#include "tests/sdk/attribution/TestCollector.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>

namespace sdktest {
namespace {

constexpr auto kLifetime = std::chrono::seconds(60);
// Upper bound on one wait for a connection, so an idle Serve notices m_stop within about this time
// and the destructor's join stays short.
constexpr int kPollMs = 20;
constexpr size_t kMaxRequestBytes = 4 << 20;

void SendAll(int connection, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed peer into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t n = send(connection, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

// Reads one request; its body, or empty when the peer sent no complete request.
std::string ReadBody(int connection) {
    // Two seconds without data make recv fail, so a silent client cannot block the only serving
    // thread on that call.
    timeval timeout{2, 0};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    std::string data;
    char buffer[4096];
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    while (data.size() < kMaxRequestBytes) {
        // The 4 is the blank-line separator: with headerEnd 120 and contentLength 30, reading
        // stops at 154 bytes.
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
        const ssize_t n = recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0) return {};
        data.append(buffer, static_cast<size_t>(n));
        // Searches all the data so far, not just the new chunk, so a separator split across two
        // reads is still found.
        if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
            std::string headers = data.substr(0, headerEnd);
            for (char& c : headers) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const size_t field = headers.find("content-length:");
            // 15 is the length of "content-length:"; stoul skips the space after it and stops at
            // the line end. Without the field the length stays 0 and the body is empty.
            if (field != std::string::npos) contentLength = std::stoul(headers.substr(field + 15));
        }
    }
    if (headerEnd == std::string::npos) return {};
    return data.substr(headerEnd + 4, contentLength);
}

std::string Answer(int status, const std::string& body) {
    const char* reason = status == 200 ? "OK" : "Internal Server Error";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace

TestCollector::TestCollector() {
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one, for url().
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_socket, 4) != 0 ||
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (m_socket >= 0) close(m_socket);
        m_socket = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

TestCollector::~TestCollector() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_socket >= 0) close(m_socket);
}

std::string TestCollector::url() const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/events";
}

void TestCollector::SetMode(Mode mode) {
    std::lock_guard lock(m_mutex);
    m_mode = mode;
}

int TestCollector::requests() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_batches.size());
}

std::vector<std::vector<std::string>> TestCollector::batches() const {
    std::lock_guard lock(m_mutex);
    return m_batches;
}

std::map<std::string, std::string> TestCollector::stored() const {
    std::lock_guard lock(m_mutex);
    return m_stored;
}

std::string TestCollector::lastBody() const {
    std::lock_guard lock(m_mutex);
    return m_lastBody;
}

void TestCollector::Serve() {
    const auto deadline = std::chrono::steady_clock::now() + kLifetime;
    while (!m_stop && std::chrono::steady_clock::now() < deadline) {
        pollfd waiting{m_socket, POLLIN, 0};
        if (poll(&waiting, 1, kPollMs) <= 0) continue;
        const int connection = accept(m_socket, nullptr, nullptr);
        if (connection < 0) continue;
        Handle(connection);
        close(connection);
    }
}

void TestCollector::Handle(int connection) {
    const std::string body = ReadBody(connection);
    // With exceptions off, an empty or malformed body yields a discarded value instead of a throw
    // on this thread, and the batch is recorded with no ids.
    const nlohmann::json batch = nlohmann::json::parse(body, nullptr, false);
    std::vector<std::string> ids;
    std::vector<std::string> tokens;
    if (!batch.is_discarded() && batch.contains("events")) {
        for (const auto& event : batch["events"]) {
            ids.push_back(event.value("event_id", ""));
            tokens.push_back(event.value("token", ""));
        }
    }
    Mode mode;
    {
        std::lock_guard lock(m_mutex);
        // Copied once under the lock, so storing and answering follow the same mode even if
        // SetMode runs in between, and no lock is held while sending.
        mode = m_mode;
        m_batches.push_back(ids);
        m_lastBody = body;
        const bool stores = mode == Mode::Ack || mode == Mode::StoreThenDrop || mode == Mode::AckFirstOnly;
        // For ids a, b, c, AckFirstOnly stores a and acknowledges only a; an empty batch gives 0.
        const size_t storedCount = mode == Mode::AckFirstOnly ? std::min<size_t>(1, ids.size()) : ids.size();
        // emplace leaves an existing entry alone, so a resent id keeps its first token.
        for (size_t i = 0; stores && i < storedCount; ++i) m_stored.emplace(ids[i], tokens[i]);
        if (mode == Mode::AckFirstOnly) ids.resize(storedCount);
    }
    switch (mode) {
        case Mode::Ack:
        case Mode::AckFirstOnly:
            SendAll(connection, Answer(200, nlohmann::json{{"acked", ids}}.dump()));
            break;
        case Mode::Fail500:
            SendAll(connection, Answer(500, "{\"error\":\"unavailable\"}"));
            break;
        case Mode::Garbage:
            SendAll(connection, Answer(200, "<html>not json</html>"));
            break;
        case Mode::DropConnection:
        case Mode::StoreThenDrop:
            break;
    }
}

}  // namespace sdktest
