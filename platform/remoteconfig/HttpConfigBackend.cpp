/*
 * Fetches the configuration document with one blocking HTTP request per call and maps the answer
 * to values, not modified, throttled or error. The running request is published under a mutex so
 * that Cancel, called from another thread, can abort it. Once cancelled, the backend stays
 * cancelled and aborts later requests as well. The caller keeps the version string between fetches
 * and hands it back for the conditional request.
 */
#include "platform/remoteconfig/HttpConfigBackend.h"

#include "engine/net/WebRequest.h"

#include <algorithm>
#include <charconv>

namespace platform {
namespace {

// Retry-After in seconds; the HTTP-date form is rare for APIs and counts as absent.
// A server asking for more than a day gets a day: the wait is added to clock
// times in milliseconds, which a value near the 64-bit limit would overflow.
int64_t RetryAfter(const std::string& header, int64_t fallback) {
    constexpr int64_t kMaxSeconds = 24 * 60 * 60;
    int64_t seconds = 0;
    auto [end, error] = std::from_chars(header.data(), header.data() + header.size(), seconds);
    // "120" gives 120 and "172800" gives 86400. A date stops the parser early and gives the
    // fallback. The sign is tested before the range error, so a huge negative number also gives
    // the fallback and not a day.
    if (end != header.data() + header.size() || header.empty() || header.front() == '-') return fallback;
    if (error == std::errc::result_out_of_range) return kMaxSeconds;
    return error == std::errc() ? std::min(seconds, kMaxSeconds) : fallback;
}

}  // namespace

HttpConfigBackend::HttpConfigBackend(Options options) : m_options(std::move(options)) {}

BackendFetch HttpConfigBackend::Fetch(const std::string& knownVersion) {
    BackendFetch result;
    auto request = engine::WebRequest::Get(m_options.url);
    request->SetTimeout(m_options.timeoutSeconds)
        .SetConnectTimeout(m_options.connectTimeoutSeconds)
        .SetMaxBytes(kMaxConfigDocumentBytes)
        .SetHeader("Accept", "application/json");
    if (!m_options.caFile.empty()) request->SetCaFile(m_options.caFile);
    if (!knownVersion.empty()) request->SetHeader("If-None-Match", knownVersion);
    {
        // Registering the request and reading the flag share one lock with Cancel: either Cancel
        // finds the request, or this code finds the flag. It must come before Send, or a cancel in
        // between would be missed.
        std::lock_guard lock(m_mutex);
        m_inFlight = request;
        if (m_cancelled) request->Abort();
    }
    request->Send();
    // The request has its own time-out; this only guards against a lost wake-up.
    if (!request->Wait(m_options.timeoutSeconds + m_options.connectTimeoutSeconds + 5)) request->Abort();
    // Gives an aborted request up to 5 seconds to finish before its results are read. With the
    // default time-outs the wait above lasts at most 10 + 5 + 5 = 20 seconds.
    request->Wait(5);
    {
        std::lock_guard lock(m_mutex);
        m_inFlight.reset();
    }

    const long code = request->responseCode();
    const std::string retryAfter = request->GetResponseHeader("Retry-After");
    // Tested before succeeded(), so that throttling is not reported as a plain error. A 503
    // without Retry-After goes on to the general checks.
    if (code == 429 || (code == 503 && !retryAfter.empty())) {
        result.outcome = BackendFetch::Outcome::Throttled;
        result.retryAfterSeconds = RetryAfter(retryAfter, m_options.defaultRetryAfterSeconds);
        result.message = m_options.url + ": throttled (HTTP " + std::to_string(code) + ")";
        return result;
    }
    if (!request->succeeded()) {
        // The outcome is Error from the start, so failing paths only fill in the message.
        result.message = m_options.url + ": " + (request->error().empty() ? "no answer" : request->error());
        return result;
    }
    if (code == 304) {
        // No values are returned: the caller goes on using those it holds for this version.
        result.outcome = BackendFetch::Outcome::NotModified;
        result.version = knownVersion;
        return result;
    }
    std::string error;
    if (!ParseConfigDocument(request->text(), result.values, error)) {
        result.message = m_options.url + ": " + error;
        return result;
    }
    // If this is empty, the next fetch sends no If-None-Match and gets the full document.
    result.version = request->GetResponseHeader("ETag");
    result.outcome = BackendFetch::Outcome::Values;
    return result;
}

void HttpConfigBackend::Cancel() {
    std::lock_guard lock(m_mutex);
    // Never reset, so cancelling is final for this object.
    m_cancelled = true;
    if (m_inFlight) m_inFlight->Abort();
}

bool HttpConfigBackend::CheckAvailable(std::string* why) const {
    const std::string& url = m_options.url;
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        if (why) *why = "remote-configuration address \"" + url + "\" is not an http(s) URL";
        return false;
    }
    if (!m_options.caFile.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(m_options.caFile, ec)) {
            if (why) *why = "CA file " + m_options.caFile.string() + " does not exist";
            return false;
        }
    }
    return true;
}

}  // namespace platform
