#pragma once
// One HTTP(S) request run by libcurl on the network thread. Create, configure,
// Send(); then either poll isDone() once per frame (routines) or pass a
// completion callback, which runs on the main thread through the
// MainThreadDispatcher. The body goes to memory, to a file (written aside and
// renamed into place only when the whole body arrived) or is decoded as a
// picture. Only http:// and https:// URLs are fetched, also across redirects;
// TLS certificates are verified.
#include "engine/net/Picture.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class NetWorker;
struct NetCallbacks;

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError, Cancelled };
    enum class Target { Memory, File, Picture };
    using Completion = std::function<void(WebRequest&)>;

    static std::shared_ptr<WebRequest> Get(std::string url);
    /// Body download into `path` (parent folders created).
    static std::shared_ptr<WebRequest> GetFile(std::string url, std::filesystem::path path);
    static std::shared_ptr<WebRequest> GetPicture(std::string url);
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body,
                                            std::string contentType = "application/json");

    explicit WebRequest(std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Configuration, before Send().
    WebRequest& SetMethod(std::string method);
    WebRequest& SetBody(std::string body, std::string contentType);
    WebRequest& SetHeader(const std::string& name, const std::string& value);
    /// Whole-request limit in seconds; 0 means none of its own.
    WebRequest& SetTimeout(double seconds);
    WebRequest& SetConnectTimeout(double seconds);
    WebRequest& SetTarget(Target target, std::filesystem::path file = {});
    /// Extra CA bundle (self-hosted services); verification stays on.
    WebRequest& SetCaFile(std::filesystem::path file);
    WebRequest& SetFollowRedirects(bool follow);
    /// Ends the transfer as DataProcessingError once the body passes this many
    /// bytes; 0 (the default) sets no limit.
    WebRequest& SetMaxBytes(size_t bytes);
    WebRequest& OnComplete(Completion completion);

    /// Queues the request on the network thread. Returns itself for chaining;
    /// a second Send is ignored.
    std::shared_ptr<WebRequest> Send();
    /// Cancels a request in flight: it completes as Cancelled (callback included).
    void Abort();
    /// Blocks until done (tools, tests); false on time-out.
    bool Wait(double timeoutSeconds = 60.0) const;

    // Results; valid once isDone().
    bool isDone() const { return m_done.load(std::memory_order_acquire); }
    Result result() const;
    bool succeeded() const { return result() == Result::Success; }
    /// Empty on success; e.g. "Request timeout", "HTTP 404", "Cannot resolve destination host".
    std::string error() const;
    long responseCode() const;
    const std::string& text() const;  // body, for the memory target
    const std::string& data() const { return text(); }
    const Picture& picture() const;   // for the picture target
    std::string GetResponseHeader(const std::string& name) const;  // case-insensitive
    const std::map<std::string, std::string>& responseHeaders() const;

    const std::string& url() const { return m_url; }
    const std::string& method() const { return m_method; }
    const std::filesystem::path& file() const { return m_file; }
    Target target() const { return m_target; }
    size_t downloadedBytes() const { return m_downloaded.load(); }
    /// 0..1 when the size is known, else 0 until done.
    float downloadProgress() const;
    bool abortRequested() const { return m_abort.load(); }

private:
    friend class NetWorker;
    friend struct NetCallbacks;
struct NetCallbacks;

    void Finish(Result result, std::string error);

    // Set before Send, read by the worker.
    std::string m_url;
    std::string m_method = "GET";
    std::string m_body;
    bool m_hasBody = false;
    std::vector<std::pair<std::string, std::string>> m_headers;
    double m_timeout = 0;
    double m_connectTimeout = 30;
    Target m_target = Target::Memory;
    std::filesystem::path m_file;
    std::filesystem::path m_caFile;
    bool m_followRedirects = true;
    size_t m_maxBytes = 0;
    Completion m_completion;
    std::atomic<bool> m_sent{false};

    // Written by the worker before m_done is set.
    Result m_result = Result::InProgress;
    std::string m_error;
    long m_responseCode = 0;
    std::string m_text;
    Picture m_picture;
    std::map<std::string, std::string> m_responseHeaders;

    std::atomic<size_t> m_downloaded{0};
    std::atomic<size_t> m_expected{0};
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_done{false};
    mutable std::mutex m_waitMutex;
    mutable std::condition_variable m_waitCv;
};

const char* ToString(WebRequest::Result result);

}  // namespace engine
