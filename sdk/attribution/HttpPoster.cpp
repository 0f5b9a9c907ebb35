/*
 * Performs HTTP POSTs one at a time on a worker thread that lives as long as the object. Start
 * leaves a request under m_mutex and wakes Run, which carries it out with libcurl and stores the
 * result for TakeResult. m_busy holds from Start until that result is stored, and Wait blocks on
 * it.
 */
#include "sdk/attribution/HttpPoster.h"

#include <curl/curl.h>

#include <memory>
#include <utility>

namespace sdk {
namespace {

struct ResponseSink {
    std::string body;
    bool overflow = false;
};

// Taking fewer bytes than offered makes libcurl fail the transfer; the flag lets Perform tell an
// oversized answer from other errors.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<ResponseSink*>(user);
    const size_t bytes = size * count;
    if (sink->body.size() + bytes > HttpPoster::kMaxResponseBytes) {
        sink->overflow = true;
        return 0;  // ends the transfer with a write error
    }
    sink->body.append(data, bytes);
    return bytes;
}

// A non-zero return makes libcurl abandon the transfer. The flag is atomic because it is read here
// without the mutex.
int AbortCheck(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

void InitCurlOnce() {
    // curl_global_init is not thread-safe: the first poster, made on the main thread, runs it.
    static const bool initialized = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialized;
}

}  // namespace

HttpPoster::HttpPoster(long timeoutMs) : m_timeoutMs(timeoutMs) {
    InitCurlOnce();
    m_worker = std::thread([this] { Run(); });
}

HttpPoster::~HttpPoster() {
    {
        // Set under the mutex so that Run cannot miss the wake-up between its check and its wait.
        // m_abort cuts short a running transfer, which join would otherwise wait for.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_abort = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

bool HttpPoster::Start(std::string url, std::string body) {
    {
        std::lock_guard lock(m_mutex);
        if (m_busy) return false;
        m_busy = true;
        // A result nobody collected is dropped here.
        m_result.reset();
        m_request = Request{std::move(url), std::move(body)};
    }
    m_wake.notify_all();
    return true;
}

bool HttpPoster::busy() const {
    std::lock_guard lock(m_mutex);
    return m_busy;
}

std::optional<HttpResult> HttpPoster::TakeResult() {
    std::lock_guard lock(m_mutex);
    // Each result is handed out once; the next call returns nothing.
    return std::exchange(m_result, std::nullopt);
}

bool HttpPoster::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_done.wait_for(lock, timeout, [this] { return !m_busy; });
}

void HttpPoster::Run() {
    while (true) {
        Request request;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_request.has_value(); });
            // Stopping comes first: a request not yet begun is discarded.
            if (m_stopping) return;
            request = std::move(*m_request);
            m_request.reset();
        }
        // Runs without the lock, so the other methods do not block during the transfer.
        HttpResult result = Perform(request);
        {
            std::lock_guard lock(m_mutex);
            // Stored together with clearing m_busy, so whoever sees the poster idle also finds the
            // result.
            m_result = std::move(result);
            m_busy = false;
        }
        m_done.notify_all();
    }
}

HttpResult HttpPoster::Perform(const Request& request) {
    HttpResult result;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        result.error = "the HTTP client could not be created";
        return result;
    }
    // The empty "Expect:" stops libcurl from adding that header and waiting for a go-ahead before
    // larger bodies.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        curl_slist_append(curl_slist_append(nullptr, "Content-Type: application/json"), "Expect:"),
        &curl_slist_free_all);
    ResponseSink sink;
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect comes back as its 3xx status, which the uploader counts as a failure.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, m_timeoutMs);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, m_timeoutMs);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    // libcurl does not copy the body; request must stay alive until the transfer ends.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "zephra-attribution/1");
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    // Without this libcurl would not call AbortCheck.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &AbortCheck);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &m_abort);

    const CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK) {
        result.error = sink.overflow ? "the answer was too large" : curl_easy_strerror(code);
        return result;
    }
    // Means only that an answer arrived: a status of 500 gets here too, and the caller judges it.
    result.transportOk = true;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
    result.body = std::move(sink.body);
    return result;
}

}  // namespace sdk
