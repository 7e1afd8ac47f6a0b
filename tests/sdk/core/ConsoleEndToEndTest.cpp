// The developer console in the running game, driven through the automation
// interface of the real executable: the back-quote key opens it, a typed line
// reaches the listeners of its event.
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestFiles.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawn so that the game
// inherits the environment of the test.
extern char** environ;

namespace {

using nlohmann::json;

const std::filesystem::path kGame = std::filesystem::path(SALTMARROW_BINARY_DIR) / "app" / "saltmarrow";

// The game as a child process, one JSON line each way.
class Game {
public:
    // Starts the game with two pipes: requests go to its standard input and answers come from its
    // standard output. Its standard error is left as inherited, so messages written there do not
    // mix with the answers.
    explicit Game(const std::vector<std::string>& extra) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe failed");
        std::vector<std::string> args = {kGame.string(), "--headless", "--automation"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        // The pointers refer to the strings in args, so args must not change from here until the
        // spawn. The list has to end with a null pointer.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        // The child must not keep the parent's ends. Holding the write end of its own input would
        // keep it from ever seeing end of file there.
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent gives up the child's ends for the same reason: with the write end still open
        // here, read() would not report end of file once the game exits.
        close(toChild[0]);
        close(fromChild[1]);
        if (rc != 0) throw std::runtime_error("spawn failed");
        m_in = toChild[1];
        m_out = fromChild[0];
    }
    // Closing the input first gives the game an end of file, and only then does the destructor
    // wait for it to exit. The output stays open until after the wait, so a last write by the game
    // does not hit a closed pipe.
    ~Game() {
        close(m_in);
        int status = 0;
        waitpid(m_pid, &status, 0);
        close(m_out);
    }
    json Ask(const json& request) {
        const std::string line = request.dump() + "\n";
        // dump() escapes line breaks inside strings, so the newline added above is the only one in
        // the request.
        if (write(m_in, line.data(), line.size()) != static_cast<ssize_t>(line.size())) throw std::runtime_error("write");
        while (true) {
            // Buffered bytes are searched before more are read. If one read brings a full line and
            // part of the next, the first is returned and the rest stays in m_buffer for the
            // following call.
            if (size_t nl = m_buffer.find('\n'); nl != std::string::npos) {
                json answer = json::parse(m_buffer.substr(0, nl));
                m_buffer.erase(0, nl + 1);
                return answer;
            }
            pollfd p{m_out, POLLIN, 0};
            // A timeout gives 0 and an error gives -1, and both end the wait. The limit applies to
            // each wait for more bytes, not to the whole answer.
            if (poll(&p, 1, 30000) <= 0) throw std::runtime_error("no answer within 30 s");
            char chunk[4096];
            const ssize_t n = read(m_out, chunk, sizeof chunk);
            if (n <= 0) throw std::runtime_error("the game closed its output");
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }

private:
    pid_t m_pid = -1;
    int m_in = -1, m_out = -1;
    std::string m_buffer;
};

TEST(ConsoleEndToEnd, BackQuoteOpensTheConsoleInTheRunningGame) {
    // GTEST_SKIP returns from the test, so nothing below runs without the executable.
    if (!std::filesystem::exists(kGame)) GTEST_SKIP() << "the game is not built: " << kGame;
    const auto dataDir = sdkcore_test::ScratchFile("e2e-data");
    std::filesystem::create_directories(dataDir);
    Game game({"--data-dir", dataDir.string()});
    const json commands = game.Ask({{"cmd", "commands"}})["commands"];
    // The game lists its own commands, which tells whether the console commands can be used at all
    // before any is sent.
    if (std::find(commands.begin(), commands.end(), "sdk.listen") == commands.end())
        GTEST_SKIP() << "this build of the game does not start the SDK core (StartSdkCore)";

    // The shipped configuration enables the console.
    ASSERT_TRUE(game.Ask({{"cmd", "sdk.listen"}, {"event", "AdvertisingShowInterstitial"}})["ok"]);
    game.Ask({{"cmd", "key"}, {"name", "BackQuote"}, {"down", true}});
    game.Ask({{"cmd", "step"}, {"frames", 2}});
    game.Ask({{"cmd", "key"}, {"name", "BackQuote"}, {"down", false}});
    EXPECT_TRUE(game.Ask({{"cmd", "sdk.console"}})["open"].get<bool>());
    game.Ask({{"cmd", "text"}, {"text", "AdvertisingShowInterstitial true"}});
    game.Ask({{"cmd", "step"}, {"frames", 1}});
    game.Ask({{"cmd", "key"}, {"name", "Return"}, {"down", true}});
    game.Ask({{"cmd", "step"}, {"frames", 2}});
    EXPECT_FALSE(game.Ask({{"cmd", "sdk.console"}})["open"].get<bool>());
    const json raises = game.Ask({{"cmd", "sdk.heard"}, {"event", "AdvertisingShowInterstitial"}})["raises"];
    // One entered line must give exactly one raise, although Return is held for two frames.
    ASSERT_EQ(raises.size(), 1u) << raises.dump();
    EXPECT_EQ(raises[0]["parameters"], json::array({"true"}));
    game.Ask({{"cmd", "quit"}});
    std::filesystem::remove_all(dataDir);
}

}  // namespace
