/*
 * Runs the game as a child process for the end-to-end tests, in two ways. GameProcess keeps it
 * alive and trades one line of JSON for another over a pair of pipes, until Finish closes its
 * input and collects the exit code. RunGame starts it once through the shell and returns the exit
 * code with the whole output. A static object clears the scratch folders when the test program
 * ends.
 */
#include "GameProcess.h"
#include "ReadFile.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

extern char** environ;

namespace {
// The end-to-end tests name their scratch folders "saltmarrow-...-<pid>[-...]";
// they go when the test program ends, whether the tests passed or not.
struct ScratchSweep {
    // The paths are gathered first and removed afterwards, because changing a folder while
    // iterating over it gives unspecified results.
    ~ScratchSweep() {
        namespace fs = std::filesystem;
        const std::string pid = "-" + std::to_string(::getpid());
        std::error_code ec;
        std::vector<fs::path> ours;
        for (auto it = fs::directory_iterator(fs::temp_directory_path(ec), ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            const std::string name = it->path().filename().string();
            const size_t at = name.find(pid);
            // The character at end decides whose folder it is. For process 123,
            // "saltmarrow-a-123-x" is ours, but "saltmarrow-a-1234" has a digit there and belongs
            // to another process.
            const size_t end = at + pid.size();
            if (name.rfind("saltmarrow-", 0) == 0 && at != std::string::npos &&
                (end == name.size() || name[end] == '-' || name[end] == '.'))
                ours.push_back(it->path());
        }
        for (const auto& path : ours) fs::remove_all(path, ec);
    }
} g_scratchSweep;
}  // namespace

GameProcess::GameProcess(std::vector<std::string> extraArgs, ChildLog log) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> args = {SALTMARROW_EXE, "--headless", "--automation"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // These pointers lead into the strings of args, so args must not change or go away before the
    // spawn. The closing null marks the end of the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    // The child must not keep the parent's ends. With its own copy of the writing end open, it
    // would never see its input end when Finish closes m_in.
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    if (log == ChildLog::Discard) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawn(&pid, SALTMARROW_EXE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends for the same reason: otherwise reading would not report
    // the end of the output after the game has exited.
    close(toChild[0]);
    close(fromChild[1]);
    if (rc != 0) throw std::runtime_error(std::string("spawn failed: ") + std::strerror(rc));
    m_pid = pid;
    m_in = toChild[1];
    m_out = fromChild[0];
}

GameProcess::~GameProcess() {
    if (m_pid > 0) Finish();
}

// Sends one line and returns the next one without its newline. Bytes after that newline stay in
// m_buffer for the next call: from "a\nb" it returns "a" and keeps "b".
std::string GameProcess::RequestRaw(const std::string& line) {
    std::string out = line + "\n";
    if (write(m_in, out.data(), out.size()) != static_cast<ssize_t>(out.size())) throw std::runtime_error("write failed");
    while (true) {
        size_t nl = m_buffer.find('\n');
        if (nl != std::string::npos) {
            std::string answer = m_buffer.substr(0, nl);
            m_buffer.erase(0, nl + 1);
            return answer;
        }
        pollfd p{m_out, POLLIN, 0};
        // The 30 seconds apply to each wait for more bytes, not to the answer as a whole.
        if (poll(&p, 1, 30000) <= 0) throw std::runtime_error("no answer within 30 s");
        char chunk[4096];
        ssize_t n = read(m_out, chunk, sizeof(chunk));
        if (n <= 0) throw std::runtime_error("the game closed its output");
        m_buffer.append(chunk, static_cast<size_t>(n));
    }
}

nlohmann::json GameProcess::Request(const nlohmann::json& request) {
    return nlohmann::json::parse(RequestRaw(request.dump()));
}

// Closing the input comes before the wait, as the game may be reading until its input ends and
// both sides would then wait for each other. A game ended by a signal gives -1. A second call
// finds nothing left to close and returns 0.
int GameProcess::Finish() {
    if (m_in >= 0) close(m_in);
    m_in = -1;
    int status = 0;
    if (m_pid > 0) waitpid(m_pid, &status, 0);
    m_pid = -1;
    if (m_out >= 0) close(m_out);
    m_out = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace testsupport {

GameRun RunGame(const std::string& arguments) {
    std::string out;
    // The shell splits the arguments, so quoting is up to the caller. Error output is merged into
    // the text returned.
    FILE* p = ::popen((std::string(SALTMARROW_EXE) + " " + arguments + " 2>&1").c_str(), "r");
    if (!p) return {-1, out};
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    const int status = ::pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

nlohmann::json ReadJson(const std::filesystem::path& path) {
    return nlohmann::json::parse(ReadFile(path));
}

std::string LastLine(const std::string& output) {
    std::string text = output;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // For "a\nb\n" this gives "b". With no newline left, rfind returns npos, and npos + 1 wraps to
    // 0, so the whole text is returned.
    return text.substr(text.rfind('\n') + 1);
}

}  // namespace testsupport
