#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace sdk {

struct HttpResult {
    bool transportOk = false;  // false: no answer (refused, dropped, timed out, aborted)
    long status = 0;           // the HTTP status when transportOk
    std::string body;          // at most kMaxResponseBytes
    std::string error;         // why, when !transportOk (no addresses or request data in it)
};

// Posts one JSON body at a time to an http(s) address with libcurl on a worker thread, so the main
// thread never waits on the network. Start, TakeResult and Wait are called on the main thread; the
// result is collected there with TakeResult. Certificates are verified, redirects are not
// followed, only http and https are spoken, and the answer is capped in size.
class HttpPoster {
public:
    static constexpr size_t kMaxResponseBytes = 1 << 20;

    explicit HttpPoster(long timeoutMs);
    // Aborts a request in flight and joins the worker.
    ~HttpPoster();
    HttpPoster(const HttpPoster&) = delete;
    HttpPoster& operator=(const HttpPoster&) = delete;

    // False while another request is in flight.
    bool Start(std::string url, std::string body);
    bool busy() const;
    // The finished request's result, once.
    std::optional<HttpResult> TakeResult();
    // Blocks until no request is in flight, at most timeout; true when none is. For shutdown and tests.
    bool Wait(std::chrono::milliseconds timeout);

private:
    struct Request {
        std::string url;
        std::string body;
    };

    void Run();
    HttpResult Perform(const Request& request);

    const long m_timeoutMs;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::optional<Request> m_request;
    std::optional<HttpResult> m_result;
    bool m_busy = false;
    bool m_stopping = false;
    std::atomic<bool> m_abort{false};
    std::thread m_worker;
};

}  // namespace sdk
