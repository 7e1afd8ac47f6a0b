#pragma once
// The network thread behind WebRequest: one libcurl multi handle running every
// transfer at once. Engine-internal.
#include "engine/net/WebRequest.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {


class NetWorker {
public:
    static NetWorker& Instance();
    ~NetWorker();

    /// False when the worker is shutting down (the request is not taken).
    bool Enqueue(std::shared_ptr<WebRequest> request);
    /// Makes the thread look at its queue and abort flags now.
    void Wake();
    /// Transfers queued or running.
    size_t activeCount() const;

    struct Transfer;  // one running request and its curl handle

private:
    NetWorker();
    void Run();
    void Start(std::shared_ptr<WebRequest> request);
    void Complete(Transfer& transfer, int curlCode);
    WebRequest::Result Evaluate(Transfer& transfer, int curlCode, std::string& error);
    void Remove(void* easy);

    void* m_multi = nullptr;
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<WebRequest>> m_incoming;
    std::map<void*, std::unique_ptr<Transfer>> m_transfers;  // thread-owned
    std::atomic<size_t> m_active{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace engine
