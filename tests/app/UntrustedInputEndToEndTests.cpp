// Outside input that once crashed the game, stopped it saving or lost a save,
// through the real executable: each input gets one clear answer or log line, the
// game keeps running, and a save it could not read is kept aside.
#include "tests/support/GameProcess.h"
#include "tests/support/ReadFile.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Creates the folder as well as clearing it, because most tests here write their bad files into it
// before the game starts.
fs::path FreshDataDir(const std::string& name) {
    auto dir = fs::temp_directory_path() / ("saltmarrow-e2e-input-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Well-formed JSON whose only problem is depth: Nested(2) is "[[]]". The first half of the string
// is the opening brackets alone.
std::string Nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

using testsupport::ReadFile;

// The set-aside copies of a save file ("<name>.unreadable-<stamp>").
std::vector<fs::path> KeptAside(const fs::path& file) {
    // The folder must exist, or directory_iterator throws. Matching from position 0 leaves out the
    // save file itself, which lacks the suffix.
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(file.parent_path()))
        if (e.path().filename().string().rfind(file.filename().string() + ".unreadable-", 0) == 0) kept.push_back(e.path());
    return kept;
}

json LogLines(GameProcess& game) {
    json log = json::parse(game.RequestRaw(R"({"cmd": "log"})"));  // throws when the answer is not UTF-8 JSON
    EXPECT_EQ(log["ok"], true) << log.dump();
    return log["lines"];
}

int CountLines(const json& lines, const std::string& fragment) {
    int n = 0;
    // Adds 0 or 1 per line, so a line that holds the fragment twice still counts once.
    for (const auto& l : lines) n += l["text"].get<std::string>().find(fragment) != std::string::npos;
    return n;
}

int CountOf(const std::string& text, const std::string& fragment) {
    int n = 0;
    // Counts occurrences and not lines. The search moves on by one character, so overlapping
    // matches count too: "aa" is found twice in "aaa".
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

// Runs the game through the shell and waits for it to end, so callers must quote arguments that
// contain spaces. The error file is named by process id alone, which means calls within one
// process must not overlap.
int RunGame(const std::string& arguments, std::string* errors = nullptr) {
    const auto errorFile = fs::temp_directory_path() / ("saltmarrow-e2e-input-stderr-" + std::to_string(::getpid()));
    const std::string cmd = std::string(SALTMARROW_EXE) + " " + arguments + " >/dev/null 2>" + errorFile.string();
    const int status = std::system(cmd.c_str());
    if (errors) *errors = ReadFile(errorFile);
    fs::remove(errorFile);
    // A death by signal becomes 128 plus the signal number, as shells report it, so a segmentation
    // fault (11) gives 139 and cannot pass for a normal exit with 0 or 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

TEST(UntrustedInputEndToEnd, BadAutomationLinesGetOneErrorAnswerEach) {
    const fs::path dir = FreshDataDir("automation");
    GameProcess game({"--scene", "Sandbox", "--data-dir", dir.string()});
    // The cases fail at different stages. 1e400 does not fit a double, so the parser refuses it;
    // 1e30 parses but is beyond an int, so the error has to name the field. The deep case has only
    // opening brackets, yet the answer must complain about depth and not about the missing end.
    const struct {
        std::string line, errorFragment;
    } cases[] = {
        {"{\"cmd\": \"\xff\"}", "malformed request"},             // an invalid byte
        {"{\"cmd\": \"\xc3\xa9\" \"", "malformed request"},        // "é" at a syntax error, quoted in the error
        {R"({"cmd": "step", "frames": 1e400})", "malformed request"},  // beyond a double
        {"{\"cmd\": \"step\", \"frames\": " + Nested(100000).substr(0, 100000) + "}", "nested deeper"},
        {R"({"cmd": "step", "frames": 1e30})", "'frames'"},
        {R"({"cmd": "step", "frames": -1e30})", "'frames'"},
        {R"({"cmd": "touch", "id": 1e30, "phase": "begin", "x": 1, "y": 1})", "'id'"},
        {R"({"cmd": "mouse", "x": 1, "y": 1, "button": 1e30})", "'button'"},
        {R"({"cmd": "mouse", "x": 1e300, "y": 1})", "'x'"},
        {R"({"cmd": "quit", "code": 1e30})", "'code'"},
    };
    for (const auto& c : cases) {
        // Sent as raw text because these lines cannot be built as json values: dump() throws on
        // invalid UTF-8, and 1e400 has no finite double.
        const std::string raw = game.RequestRaw(c.line);
        json answer;
        ASSERT_NO_THROW(answer = json::parse(raw)) << "not a UTF-8 JSON answer: " << raw;
        EXPECT_EQ(answer["ok"], false) << c.line.substr(0, 80);
        // value() with a default turns a missing "error" into a failed check instead of an
        // exception.
        EXPECT_NE(answer.value("error", std::string()).find(c.errorFragment), std::string::npos) << answer.dump();
    }
    EXPECT_EQ(game.Request({{"cmd", "time"}})["ok"], true) << "the game keeps running";
    EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.Finish(), 0);
}

TEST(UntrustedInputEndToEnd, LogLinesWithBytesThatAreNotUtf8ReadBackThroughTheLogRequest) {
    // Saving names the data folder in a log line; here its name holds a byte that is not UTF-8.
    const fs::path dir = FreshDataDir("log-\xff");
    std::ofstream(dir / "shop_data.json") << "[broken";
    GameProcess game({"--scene", "Game", "--data-dir", dir.string()});
    ASSERT_EQ(game.Request({{"cmd", "call"}, {"object", "DataManager"}, {"component", "DataManager"},
                            {"operation", "Save"}})["ok"], true);
    const json lines = LogLines(game);
    // At least one, since more than one log line may name the folder.
    EXPECT_GE(CountLines(lines, "log-\xef\xbf\xbd"), 1) << lines.dump() << ": the byte is replaced by U+FFFD";
    EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.Finish(), 0);
    fs::remove_all(dir);
}

TEST(UntrustedInputEndToEnd, SaveFilesTheGameCannotReadAreKeptAsideAndProgressIsStillSaved) {
    const fs::path dir = FreshDataDir("saves");
    const struct {
        const char* file;
        std::string text;
    } cases[] = {
        {"shop_data.json", R"({"boughtItems": ["sword"], "missionItems": [{"type": "rpg", "price": 1e400}]})"},
        {"mission_data.json", R"({"missions": [{"missionId": 1, "missionStatus": "completed", "targetTime": 1e400}]})"},
        {"shop_data.json", "{\"boughtItems\": " + Nested(100000) + "}"},
        {"mission_data.json", "{\"missions\": [{\"missionId\": 1, \"title\": \"\xff\"}]}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text.substr(0, 60));
        // Each file name appears in two cases, so a copy set aside earlier would upset the count
        // of exactly one below.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Binary mode writes the bytes unchanged, which the exact comparison with the kept copy
        // relies on.
        std::ofstream(dir / c.file, std::ios::binary) << c.text;
        GameProcess game({"--scene", "Game", "--data-dir", dir.string(), "--log-file", (dir / "log.txt").string()});
        auto saved = game.Request({{"cmd", "call"}, {"object", "DataManager"}, {"component", "DataManager"},
                                   {"operation", "Save"}});
        EXPECT_EQ(saved["ok"], true) << saved.dump();
        // "ok" only says that the request was carried out; "result" is what Save itself returned.
        EXPECT_EQ(saved["result"], true) << "the store has its records and saves them";
        const auto kept = KeptAside(dir / c.file);
        ASSERT_EQ(kept.size(), 1u) << "the unreadable file is set aside before it is replaced";
        EXPECT_EQ(ReadFile(kept.front()), c.text);
        EXPECT_TRUE(json::accept(ReadFile(dir / c.file))) << "a fresh, readable file took its place";
        EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
        EXPECT_EQ(game.Finish(), 0);
        // Read after the game has ended, so a second message written during shutdown would be
        // counted as well.
        EXPECT_EQ(CountOf(ReadFile(dir / "log.txt"), "Kept the unreadable"), 1);
    }
}

TEST(UntrustedInputEndToEnd, BrokenRemoteDocumentAndServicesFileAreRefusedWithOneLine) {
    // "lines" is how often the fragment must appear in the whole log. The last case expects 2
    // because it holds two bad paths, an absolute database path and a push folder that climbs out
    // with "..".
    const struct {
        const char* file;
        std::string text, logFragment;
        int lines;
    } cases[] = {
        {"remote_config.json", "{\"entries\": {\"deep\": " + Nested(100000) + "}}", "nested deeper", 1},
        {"remote_config.json", R"({"entries": {"testValue": 1e400}})", "number overflow", 1},
        {"services.json", "{\"push\": " + Nested(100000) + "}", "nested deeper", 1},
        {"services.json", R"({"analytics": {"database": "/tmp/elsewhere.sqlite"}, "push": {"folder": "../push"}})",
         "outside the data folder", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text.substr(0, 60));
        const fs::path dir = FreshDataDir("documents");
        std::ofstream(dir / c.file, std::ios::binary) << c.text;
        GameProcess game({"--scene", "Sandbox", "--data-dir", dir.string(), "--log-file", (dir / "log.txt").string()});
        // The first fetch runs on the services' own thread: wait for its line (20 s at most).
        for (int i = 0; i < 400 && ReadFile(dir / "log.txt").find(c.logFragment) == std::string::npos; ++i) {
            // Stepping keeps the game's own loop running while the other thread works. If the line
            // never comes, the wait just ends and the count further down fails.
            ASSERT_EQ(game.Request({{"cmd", "step"}, {"frames", 5}})["ok"], true);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(game.Request({{"cmd", "time"}})["ok"], true) << "the game keeps running";
        EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
        EXPECT_EQ(game.Finish(), 0);
        const std::string log = ReadFile(dir / "log.txt");
        // Counted after the exit and not when the line first shows up, so a message repeated later
        // fails the test.
        EXPECT_EQ(CountOf(log, c.logFragment), c.lines) << log;
        EXPECT_FALSE(fs::exists("/tmp/elsewhere.sqlite"));
    }
}

TEST(UntrustedInputEndToEnd, PushTextThatIsNotUtf8IsRefusedWithAClearError) {
    const fs::path dir = FreshDataDir("push");
    // The byte 0xff never occurs in UTF-8, and 0xc3 starts a two-byte character whose second byte
    // is absent, so both a wrong byte and a cut-off character are covered.
    for (const std::string bad : {"--data 'K=\xff'", "--title '\xff'", "--body 'a\xc3'"}) {
        std::string errors;
        EXPECT_EQ(RunGame("push --topic PUSH_RC " + bad + " --data-dir " + dir.string(), &errors), 2) << bad;
        EXPECT_NE(errors.find("is not UTF-8 text"), std::string::npos) << errors;
    }
    // The exists() test has to come first, because is_empty() throws when the path is absent. A
    // missing inbox and an empty one both pass.
    EXPECT_FALSE(fs::exists(dir / "push" / "inbox") && !fs::is_empty(dir / "push" / "inbox")) << "nothing was posted";
    // The counterpart: a properly encoded "é" is accepted, so the refusal concerns the encoding
    // and not every character beyond ASCII.
    EXPECT_EQ(RunGame("push --topic PUSH_RC --title 'Ahoy \xc3\xa9' --data-dir " + dir.string()), 0);
}

TEST(UntrustedInputEndToEnd, OneStartRemovesTheTemporariesOfInterruptedSaves) {
    const fs::path dir = FreshDataDir("temporaries");
    // A process id no process has: the writer of these is gone.
    const long dead = 4194304 + 17;
    fs::create_directories(dir / "push" / "inbox");
    for (int i = 0; i < 100; ++i) {
        // Every fourth file goes to the inbox, 25 of the 100, and the other 75 to the data folder
        // itself, so both places have to be swept.
        const fs::path folder = i % 4 == 0 ? dir / "push" / "inbox" : dir;
        std::ofstream(folder / ((i % 2 ? "shop_data.json" : "mission_data.json") + std::string(".tmp-") +
                                std::to_string(dead) + "-" + std::to_string(i)))
            << "half a save";
    }
    // Uses this test's own process id, which is certainly alive during the run, so the sweep must
    // tell living writers from dead ones.
    const fs::path live = dir / ("shop_data.json.tmp-" + std::to_string(::getpid()) + "-0");  // a writer still at work
    // Near misses of the temporary name: a suffix that is no process id, an empty suffix, and a
    // plain save file without any suffix.
    const fs::path theirs[] = {dir / "notes.tmp-abc", dir / "shop_data.json.tmp-", dir / "mission_data.json"};
    std::ofstream(live) << "being written";
    for (const auto& f : theirs) std::ofstream(f) << "not the writer's";

    EXPECT_EQ(RunGame("--headless --frames 1 --scene Sandbox --data-dir " + dir.string()), 0);
    int left = 0;
    // The walk is recursive so that files left in push/inbox are counted too.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        left += e.path().filename().string().find(".tmp-" + std::to_string(dead)) != std::string::npos;
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(fs::exists(live));
    for (const auto& f : theirs) EXPECT_TRUE(fs::exists(f)) << f;
}
