/*
 * Runs HTTP transfers on one background thread that drives a libcurl multi handle. Enqueue puts a
 * request in m_incoming under the mutex and wakes the thread; Run takes the batch, Start gives
 * each request a Transfer with its own easy handle, and NetCallbacks fills the request as data
 * arrives. At the end Complete has Evaluate choose the result and then calls Finish, after which
 * Remove frees the handle. Only that thread touches m_transfers and the easy handles, so they need
 * no lock; other threads signal it through atomics and Wake.
 */
#include "engine/net/NetWorker.h"

#include "engine/core/Debug.h"
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

namespace engine {

// State of one request, owned by m_transfers until Remove. It lives behind a unique_ptr because
// curl holds raw pointers to it and to errorBuffer, so its address must not change.
struct NetWorker::Transfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // Stays -1 while no file is open; code that closes it before Remove must set it back to -1, or
    // it would be closed twice.
    int fd = -1;
    std::filesystem::path temp;
    std::string writeError;
    std::string statusLine;
    size_t received = 0;  // body bytes of the current response
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

// Bodies of error responses are kept in memory only up to this, for the log.
constexpr size_t kErrorBodyLimit = 64 * 1024;

long ResponseCode(CURL* easy) {
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return std::string(text.substr(b, e - b));
}

// Closes fd whether or not the flush worked, so the caller must give it up. If both steps fail,
// the flush error is the one reported.
bool SyncAndClose(int fd, std::string& error, const std::filesystem::path& path) {
    bool ok = ::fsync(fd) == 0;
    if (!ok) error = "cannot flush " + path.string() + ": " + std::strerror(errno);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = "cannot close " + path.string() + ": " + std::strerror(errno);
    }
    return ok;
}

// A rename is recorded in the directory, so that needs its own flush to survive a crash. Failure
// is ignored, as the file is already in place. A bare file name such as "a.bin" has an empty
// parent, hence the ".".
void SyncDirectory(const std::filesystem::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// libcurl callbacks, given the Transfer as user data.
struct NetCallbacks {
    // Returning less than n makes curl stop with CURLE_WRITE_ERROR; writeError then carries the
    // real reason to Evaluate.
    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto& t = *static_cast<NetWorker::Transfer*>(user);
        const size_t n = size * count;
        WebRequest& r = *t.request;
        t.received += n;
        // A limit of 0 means none. The chunk is counted before it is stored: with a limit of 1000,
        // 900 received and 200 arriving, the total of 1100 is refused and nothing of that chunk is
        // kept.
        if (r.m_maxBytes && t.received > r.m_maxBytes) {
            t.writeError = "response larger than " + std::to_string(r.m_maxBytes) + " bytes";
            return 0;
        }
        if (r.m_target == WebRequest::Target::File && ResponseCode(t.easy) < 400) {
            for (size_t done = 0; done < n;) {
                // One write may take only part of the chunk: if 10000 of 16000 bytes go out, the
                // next pass offers the other 6000.
                ssize_t w = ::write(t.fd, data + done, n - done);
                if (w < 0) {
                    if (errno == EINTR) continue;
                    t.writeError = "cannot write " + r.m_file.string() + ": " + std::strerror(errno);
                    return 0;  // curl stops with a write error
                }
                done += static_cast<size_t>(w);
            }
        } else if (r.m_target != WebRequest::Target::File || r.m_text.size() < kErrorBodyLimit) {
            r.m_text.append(data, n);
        }
        return n;
    }

    // curl calls this once per complete header line. The blank line that ends the headers has no
    // colon and is passed over.
    static size_t Header(char* data, size_t size, size_t count, void* user) {
        auto& t = *static_cast<NetWorker::Transfer*>(user);
        const size_t n = size * count;
        std::string_view line(data, n);
        if (line.substr(0, 5) == "HTTP/") {
            // A new response (after a redirect or a 100 Continue): start over.
            t.request->m_responseHeaders.clear();
            t.request->m_text.clear();
            t.received = 0;
            t.statusLine = Trim(line);
        } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
            // Header names ignore case, so the keys are stored in lower case and lookups must use
            // it too. A repeated name is joined: "a" and then "b" become "a, b".
            std::string name = Lower(Trim(line.substr(0, colon)));
            std::string value = Trim(line.substr(colon + 1));
            auto [it, inserted] = t.request->m_responseHeaders.emplace(name, value);
            if (!inserted) it->second += ", " + value;
        }
        return n;
    }

    // A non-zero return makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK. curl gives a
    // total of 0 while the size is unknown, so m_expected is 0 then as well.
    static int Progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
        auto& t = *static_cast<NetWorker::Transfer*>(user);
        t.request->m_downloaded.store(static_cast<size_t>(std::max<curl_off_t>(now, 0)));
        t.request->m_expected.store(static_cast<size_t>(std::max<curl_off_t>(total, 0)));
        return t.request->m_abort.load() ? 1 : 0;
    }
};

NetWorker& NetWorker::Instance() {
    static NetWorker worker;
    return worker;
}

NetWorker::NetWorker() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
    // Started last, because Run uses m_multi straight away.
    m_thread = std::thread([this] { Run(); });
}

// The flag is set before the wake so that the woken thread sees it, and the join comes before the
// cleanup because Run still cancels open transfers through m_multi on its way out.
NetWorker::~NetWorker() {
    m_stop.store(true);
    Wake();
    if (m_thread.joinable()) m_thread.join();
    curl_multi_cleanup(m_multi);
}

bool NetWorker::Enqueue(std::shared_ptr<WebRequest> request) {
    if (m_stop.load()) return false;
    {
        std::lock_guard lock(m_mutex);
        m_incoming.push_back(std::move(request));
        // Raised under the lock, before the worker can take the request, so the matching decrement
        // cannot come first.
        ++m_active;
    }
    Wake();
    return true;
}

// The one multi call that libcurl allows from another thread during a poll. With no poll in
// progress, the next one returns at once, so the wake is not lost.
void NetWorker::Wake() { curl_multi_wakeup(m_multi); }

size_t NetWorker::activeCount() const { return m_active.load(); }

void NetWorker::Start(std::shared_ptr<WebRequest> request) {
    auto transfer = std::make_unique<Transfer>();
    Transfer& t = *transfer;
    t.request = std::move(request);
    WebRequest& r = *t.request;
    // A request aborted while still queued ends here, before any file or handle is made for it.
    if (r.m_abort.load()) {
        r.Finish(WebRequest::Result::Cancelled, "Request aborted");
        --m_active;
        return;
    }
    if (r.m_target == WebRequest::Target::File) {
        std::error_code ec;
        if (r.m_file.has_parent_path()) std::filesystem::create_directories(r.m_file.parent_path(), ec);
        static std::atomic<unsigned> counter{0};
        t.temp = r.m_file;
        // The part file sits beside the target so that the final rename stays on one file system.
        // Process id and counter keep names apart: "map.bin" in process 1234 first gives
        // "map.bin.part-1234-0".
        t.temp += ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        t.fd = ::open(t.temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (r.m_file.empty() || t.fd < 0) {
            r.Finish(WebRequest::Result::DataProcessingError,
                     "cannot create " + (r.m_file.empty() ? std::string("(no file given)") : t.temp.string()) +
                         (r.m_file.empty() ? "" : std::string(": ") + std::strerror(errno)));
            --m_active;
            return;
        }
    }

    CURL* easy = curl_easy_init();
    t.easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, r.m_url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Addresses come from downloaded catalogues and remote settings: never let
    // them reach file://, ftp:// and the like, directly or by a redirect.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, r.m_followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!r.m_caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, r.m_caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Saltmarrow");
    // Seconds become milliseconds, so 2.5 gives 2500; curl takes 0 as no overall time limit.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(r.m_timeout * 1000.0));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.m_connectTimeout * 1000.0));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &NetCallbacks::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &NetCallbacks::Header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &NetCallbacks::Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);

    if (r.m_method == "HEAD") {
        // Without this curl would wait for a body that a HEAD response does not send.
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (r.m_method != "GET" || r.m_hasBody) {
        // Setting a body below switches curl to POST, so a GET with a body needs its method named
        // here as well.
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.m_method.c_str());
    }
    if (r.m_hasBody) {
        // curl keeps this pointer and makes no copy, so m_body must stay unchanged until the
        // transfer ends. The explicit size allows zero bytes in the body.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.m_body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.m_body.size()));
    }
    for (const auto& [name, value] : r.m_headers)
        t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
    if (r.m_hasBody) t.headers = curl_slist_append(t.headers, "Expect:");  // no 100-continue round trip
    if (t.headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);

    curl_multi_add_handle(m_multi, easy);
    m_transfers.emplace(easy, std::move(transfer));
}

// The easy handle must leave the multi handle before its cleanup, and the header list must outlive
// the easy handle that uses it. An unknown handle is ignored, so m_active drops once per transfer.
void NetWorker::Remove(void* easy) {
    auto it = m_transfers.find(easy);
    if (it == m_transfers.end()) return;
    Transfer& t = *it->second;
    curl_multi_remove_handle(m_multi, t.easy);
    curl_easy_cleanup(t.easy);
    curl_slist_free_all(t.headers);
    if (t.fd >= 0) ::close(t.fd);
    if (!t.temp.empty()) ::unlink(t.temp.c_str());  // no-op after a successful rename
    m_transfers.erase(it);
    --m_active;
}

// Reads the response code first because Evaluate depends on it. Finish comes last, when the file
// has been either moved into place or deleted.
void NetWorker::Complete(Transfer& t, int curlCode) {
    WebRequest& r = *t.request;
    r.m_responseCode = ResponseCode(t.easy);
    std::string error;
    const WebRequest::Result result = Evaluate(t, curlCode, error);
    // A partial file is gone before anyone can see the request as done.
    if (t.fd >= 0) ::close(t.fd);
    t.fd = -1;
    if (!t.temp.empty()) ::unlink(t.temp.c_str());
    t.temp.clear();
    r.Finish(result, std::move(error));
}

// The order of the tests matters: an abort wins over every other outcome, and a recorded write
// error is more exact than curl's own code. Only a complete response with a status below 400 gets
// as far as the file move or picture decoding.
WebRequest::Result NetWorker::Evaluate(Transfer& t, int curlCode, std::string& error) {
    WebRequest& r = *t.request;
    const auto code = static_cast<CURLcode>(curlCode);
    using R = WebRequest::Result;

    if (code == CURLE_ABORTED_BY_CALLBACK || r.m_abort.load()) {
        error = "Request aborted";
        return R::Cancelled;
    }
    if (code == CURLE_WRITE_ERROR && !t.writeError.empty()) {
        error = t.writeError;
        return R::DataProcessingError;
    }
    if (code != CURLE_OK) {
        switch (code) {
        case CURLE_OPERATION_TIMEDOUT: error = "Request timeout"; break;
        case CURLE_COULDNT_RESOLVE_HOST: error = "Cannot resolve destination host"; break;
        case CURLE_COULDNT_CONNECT: error = "Cannot connect to destination host"; break;
        case CURLE_UNSUPPORTED_PROTOCOL: error = "Unsupported protocol"; break;
        default: error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
        }
        return R::ConnectionError;
    }
    if (r.m_responseCode >= 400) {
        // Prefers the server's own line, such as "HTTP/1.1 404 Not Found", over the bare "HTTP
        // 404".
        error = t.statusLine.empty() ? "HTTP " + std::to_string(r.m_responseCode) : t.statusLine;
        return R::ProtocolError;
    }
    if (r.m_target == WebRequest::Target::File) {
        const int fd = t.fd;
        // SyncAndClose closes the descriptor even on failure, so it is given up first to keep
        // Complete from closing it again.
        t.fd = -1;
        if (!SyncAndClose(fd, error, t.temp)) return R::DataProcessingError;
        // The rename replaces an existing target in one step, so readers find either the old file
        // or the whole new one.
        if (::rename(t.temp.c_str(), r.m_file.c_str()) != 0) {
            error = "cannot move the download to " + r.m_file.string() + ": " + std::strerror(errno);
            return R::DataProcessingError;
        }
        t.temp.clear();
        SyncDirectory(r.m_file.parent_path());
    } else if (r.m_target == WebRequest::Target::Picture) {
        auto picture = Picture::Decode(r.m_text, &error);
        if (!picture) return R::DataProcessingError;
        r.m_picture = std::move(*picture);
    }
    return R::Success;
}

// Each pass takes new requests, ends aborted ones, lets curl work, collects finished transfers and
// then sleeps. When stopping, new and open requests alike finish as cancelled before the thread
// returns.
void NetWorker::Run() {
    while (true) {
        std::vector<std::shared_ptr<WebRequest>> incoming;
        {
            std::lock_guard lock(m_mutex);
            incoming.swap(m_incoming);
        }
        const bool stopping = m_stop.load();
        for (auto& request : incoming) {
            if (stopping) {
                request->m_abort.store(true);
                request->Finish(WebRequest::Result::Cancelled, "Request aborted");
                --m_active;
            } else {
                Start(std::move(request));
            }
        }
        // Aborts take effect at once, without waiting for curl's progress callback.
        std::vector<void*> aborted;
        // Handles are gathered first because Remove erases from m_transfers, which would break
        // this loop.
        for (auto& [easy, t] : m_transfers)
            if (stopping || t->request->m_abort.load()) aborted.push_back(easy);
        for (void* easy : aborted) {
            auto& t = *m_transfers[easy];
            t.request->m_abort.store(true);
            Complete(t, CURLE_ABORTED_BY_CALLBACK);
            Remove(easy);
        }
        if (stopping) return;

        int running = 0;
        curl_multi_perform(m_multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(m_multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Handle and result are copied out because msg is no longer valid once Remove takes
            // the handle off the multi handle.
            void* easy = msg->easy_handle;
            const int code = msg->data.result;
            auto it = m_transfers.find(easy);
            if (it == m_transfers.end()) continue;
            Complete(*it->second, code);
            Remove(easy);
        }
        // Sleeps until a socket is ready, a curl timer is due, Wake is called or one second has
        // passed.
        curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr);
    }
}

}  // namespace engine
