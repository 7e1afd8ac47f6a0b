#pragma once
// An HTTP server on 127.0.0.1 and a free port, running on its own thread for
// the length of a test.
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

class TestHttpServer {
public:
    TestHttpServer() = default;
    ~TestHttpServer() { Stop(); }

    httplib::Server& server() { return m_server; }

    /// Call after adding routes.
    void Start() {
        // One request per connection: a kept-alive connection would hold Stop() for seconds.
        m_server.set_keep_alive_max_count(1);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        m_server.stop();
        if (m_thread.joinable()) m_thread.join();
    }
    int port() const { return m_port; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};
