/*
 * Spawns the game with its standard input and output on two pipes and exchanges JSON with it, one
 * line each way. Ask writes a request and blocks until a whole line is back; bytes read past that
 * line wait in m_buffer for the next Ask. Close and the destructor both end the child, and m_pid
 * at -1 marks it as already reaped, so it is waited for once.
 */
#include "app/autoplay/GameConnection.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

extern char** environ;

namespace saltmarrow::autoplay {

GameConnection::GameConnection(const std::string& executable, const std::vector<std::string>& args,
                               const std::string& logFile) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0) throw std::runtime_error("cannot make a pipe to the game");
    if (pipe(fromChild) != 0) {
        close(toChild[0]), close(toChild[1]);
        throw std::runtime_error("cannot make a pipe from the game");
    }
    std::vector<std::string> all = {executable, "--headless", "--automation"};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers lead into the strings of `all`, which must therefore be complete by now and
    // outlive the spawn.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, logFile.empty() ? "/dev/null" : logFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Were the child to keep the write end of its own input, it would not see end of input when
    // the bot closes m_in.
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends: with fromChild[1] still open here, read would not report
    // the end of output after the game dies.
    close(toChild[0]);
    close(fromChild[1]);
    if (rc != 0) {
        close(toChild[1]), close(fromChild[0]);
        throw std::runtime_error("cannot start " + executable + ": " + std::strerror(rc));
    }
    m_pid = pid;
    m_in = toChild[1];
    m_out = fromChild[0];
}

GameConnection::~GameConnection() {
    if (m_pid > 0) {
        // A game that does not go within a few seconds of losing its input is stopped.
        if (m_in >= 0) close(m_in);
        m_in = -1;
        // 100 tries of 50 ms give the game about 5 s.
        for (int i = 0; i < 100; ++i) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            usleep(50000);
        }
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    if (m_out >= 0) close(m_out);
}

nlohmann::json GameConnection::Ask(const nlohmann::json& request) {
    if (m_in < 0) throw std::runtime_error("the game is closed");
    const std::string line = request.dump() + "\n";
    size_t sent = 0;
    // A pipe may take only part of a long request, so the rest is sent from where write stopped.
    while (sent < line.size()) {
        const ssize_t n = write(m_in, line.data() + sent, line.size() - sent);
        if (n <= 0) throw std::runtime_error("the game stopped reading its input");
        sent += static_cast<size_t>(n);
    }
    while (true) {
        // The buffer is searched before polling, since an earlier read may already have brought
        // the whole answer.
        const size_t nl = m_buffer.find('\n');
        if (nl != std::string::npos) {
            std::string answer = m_buffer.substr(0, nl);
            m_buffer.erase(0, nl + 1);
            return nlohmann::json::parse(answer);
        }
        pollfd p{m_out, POLLIN, 0};
        if (poll(&p, 1, 60000) <= 0) throw std::runtime_error("the game gave no answer within 60 s");
        char chunk[8192];
        const ssize_t n = read(m_out, chunk, sizeof chunk);
        if (n <= 0) throw std::runtime_error("the game closed its output (it ended or crashed)");
        m_buffer.append(chunk, static_cast<size_t>(n));
    }
}

int GameConnection::Close() {
    if (m_pid <= 0) return -1;
    try {
        Ask({{"cmd", "quit"}, {"code", 0}});
    } catch (const std::exception&) {
    }
    // Closed before the wait, so that a game still reading meets the end of its input.
    if (m_in >= 0) close(m_in);
    m_in = -1;
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace saltmarrow::autoplay
