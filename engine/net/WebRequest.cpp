/*
 * Holds the settings and outcome of one request and passes it between the caller's thread and the
 * network worker. The setters fill plain fields without a lock, so they belong before Send, which
 * queues a shared pointer to the request. Finish stores the outcome and then sets m_done; until
 * that flag is seen, the result getters return neutral values. A completion is posted to the
 * main-thread dispatcher rather than called directly.
 */
#include "engine/net/WebRequest.h"

#include "engine/core/Debug.h"
#include "engine/net/MainThreadDispatcher.h"
#include "engine/net/NetWorker.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace engine {

const char* ToString(WebRequest::Result result) {
    switch (result) {
    case WebRequest::Result::InProgress: return "InProgress";
    case WebRequest::Result::Success: return "Success";
    case WebRequest::Result::ConnectionError: return "ConnectionError";
    case WebRequest::Result::ProtocolError: return "ProtocolError";
    case WebRequest::Result::DataProcessingError: return "DataProcessingError";
    case WebRequest::Result::Cancelled: return "Cancelled";
    }
    return "?";
}

WebRequest::WebRequest(std::string url) : m_url(std::move(url)) {}
WebRequest::~WebRequest() = default;

// Send calls shared_from_this, so a request has to be owned by a shared_ptr; the factories all
// create it through here.
std::shared_ptr<WebRequest> WebRequest::Get(std::string url) { return std::make_shared<WebRequest>(std::move(url)); }

std::shared_ptr<WebRequest> WebRequest::GetFile(std::string url, std::filesystem::path path) {
    auto request = Get(std::move(url));
    request->SetTarget(Target::File, std::move(path));
    return request;
}

std::shared_ptr<WebRequest> WebRequest::GetPicture(std::string url) {
    auto request = Get(std::move(url));
    request->SetTarget(Target::Picture);
    return request;
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
    auto request = Get(std::move(url));
    request->SetMethod("POST").SetBody(std::move(body), std::move(contentType));
    return request;
}

WebRequest& WebRequest::SetMethod(std::string method) {
    // The lambda takes unsigned char because toupper is undefined for negative char values.
    std::transform(method.begin(), method.end(), method.begin(), [](unsigned char c) { return std::toupper(c); });
    m_method = std::move(method);
    return *this;
}

WebRequest& WebRequest::SetBody(std::string body, std::string contentType) {
    m_body = std::move(body);
    // Kept apart from m_body so that an empty body still counts as one that was set.
    m_hasBody = true;
    // With an empty contentType, a Content-Type header set earlier stays as it is.
    if (!contentType.empty()) SetHeader("Content-Type", contentType);
    return *this;
}

WebRequest& WebRequest::SetHeader(const std::string& name, const std::string& value) {
    // A line break in a header would start another header (or a body) of the caller's choosing.
    auto clean = [](std::string s) {
        s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; }), s.end());
        return s;
    };
    std::string cleanName = clean(name);
    auto same = [&](const auto& h) {
        // Names match without regard to case, and the four-iterator form returns false for
        // different lengths. Setting "content-type" therefore replaces an earlier "Content-Type"
        // instead of sending both.
        return std::equal(h.first.begin(), h.first.end(), cleanName.begin(), cleanName.end(),
                          [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
    };
    m_headers.erase(std::remove_if(m_headers.begin(), m_headers.end(), same), m_headers.end());
    m_headers.emplace_back(cleanName, clean(value));
    return *this;
}

WebRequest& WebRequest::SetTimeout(double seconds) {
    // Negative values become 0, which means no limit of its own.
    m_timeout = std::max(0.0, seconds);
    return *this;
}

WebRequest& WebRequest::SetConnectTimeout(double seconds) {
    m_connectTimeout = std::max(0.0, seconds);
    return *this;
}

WebRequest& WebRequest::SetTarget(Target target, std::filesystem::path file) {
    m_target = target;
    m_file = std::move(file);
    return *this;
}

WebRequest& WebRequest::SetCaFile(std::filesystem::path file) {
    m_caFile = std::move(file);
    return *this;
}

WebRequest& WebRequest::SetFollowRedirects(bool follow) {
    m_followRedirects = follow;
    return *this;
}

WebRequest& WebRequest::SetMaxBytes(size_t bytes) {
    m_maxBytes = bytes;
    return *this;
}

WebRequest& WebRequest::OnComplete(Completion completion) {
    m_completion = std::move(completion);
    return *this;
}

std::shared_ptr<WebRequest> WebRequest::Send() {
    auto self = shared_from_this();
    // The atomic exchange lets only the first call through, even when two threads call Send
    // together.
    if (m_sent.exchange(true)) return self;
    // Callbacks need the frame loop to drain the dispatcher; most callers send
    // from the main thread, so hooking it in here is safe and saves a step.
    if (m_completion && !MainThreadDispatcher::installed()) MainThreadDispatcher::Install();
    // Both failures below finish the request on the calling thread. The completion is still
    // posted, so it does not run inside this Send.
    if (m_url.empty()) {
        Finish(Result::ConnectionError, "No URL given");
    } else if (!NetWorker::Instance().Enqueue(self)) {
        Finish(Result::Cancelled, "Network is shutting down");
    }
    return self;
}

void WebRequest::Abort() {
    // Only the first Abort on an unfinished request goes on to wake the worker. Before Send it
    // just leaves the flag set.
    if (isDone() || m_abort.exchange(true)) return;
    if (m_sent) NetWorker::Instance().Wake();
}

bool WebRequest::Wait(double timeoutSeconds) const {
    std::unique_lock lock(m_waitMutex);
    // The predicate is tested before sleeping and after each wake-up, so a finished request
    // returns at once and a spurious wake-up does not end the wait.
    return m_waitCv.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [this] { return isDone(); });
}

void WebRequest::Finish(Result result, std::string error) {
    // The first outcome stands; finishing again changes nothing and posts no second completion.
    if (isDone()) return;
    m_result = result;
    m_error = std::move(error);
    // A failed file or picture request drops its text, except after a ProtocolError, where the
    // text stays readable. The memory target keeps whatever had arrived.
    if (result != Result::Success && m_target != Target::Memory && result != Result::ProtocolError) m_text.clear();
    {
        // The completion is queued before Wait() can return, so a caller that
        // waits and then drains always sees it.
        std::lock_guard lock(m_waitMutex);
        // The release store pairs with the acquire load in isDone, so a thread that sees true also
        // sees the result fields written before it. Setting it under the lock keeps a waiter from
        // missing the notify between its check and its sleep.
        m_done.store(true, std::memory_order_release);
        if (m_completion) {
            // The captured shared_ptr keeps the request alive until the callback has run, even if
            // the caller has dropped its own.
            MainThreadDispatcher::Post([self = shared_from_this()] {
                // Moved out first: a completion holding its own request must not keep it alive forever.
                Completion completion = std::move(self->m_completion);
                // A moved-from std::function is left in an unspecified state, so it is cleared
                // explicitly.
                self->m_completion = nullptr;
                if (completion) completion(*self);
            });
        }
    }
    m_waitCv.notify_all();
}

WebRequest::Result WebRequest::result() const { return isDone() ? m_result : Result::InProgress; }

std::string WebRequest::error() const { return isDone() ? m_error : std::string(); }

long WebRequest::responseCode() const { return isDone() ? m_responseCode : 0; }

// Returns a reference into the request, so a caller must keep the request alive while using it.
// Before completion it refers to a shared empty string.
const std::string& WebRequest::text() const {
    static const std::string empty;
    return isDone() ? m_text : empty;
}

const Picture& WebRequest::picture() const {
    static const Picture none;
    return isDone() ? m_picture : none;
}

std::string WebRequest::GetResponseHeader(const std::string& name) const {
    if (!isDone()) return {};
    std::string key = name;
    // The map lookup is exact, so it relies on response header names being stored in lower case.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    auto it = m_responseHeaders.find(key);
    return it == m_responseHeaders.end() ? std::string() : it->second;
}

const std::map<std::string, std::string>& WebRequest::responseHeaders() const {
    static const std::map<std::string, std::string> none;
    return isDone() ? m_responseHeaders : none;
}

float WebRequest::downloadProgress() const {
    if (isDone()) return 1.0f;
    const size_t expected = m_expected.load();
    // An expected size of 0 means unknown and gives 0. With 512 of 2048 bytes it gives 0.25; the
    // cap covers bodies longer than announced. Once done, the value is 1 even after a failure.
    return expected ? std::min(1.0f, static_cast<float>(m_downloaded.load()) / static_cast<float>(expected)) : 0.0f;
}

}  // namespace engine
