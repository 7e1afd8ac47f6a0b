/*
 * Exercises push messages that travel through a folder: Post or the push command writes a file
 * into an inbox, and the service polls it and hands matching messages to listeners on its own
 * thread. A message matches by subscribed topic or by the install's token. Messages wait until
 * someone listens, which lets tests post first and call Listen last. Results cross threads, so
 * they are atomic or guarded by the fixture's mutex and awaited with Eventually.
 */
#include "engine/core/Debug.h"
#include "platform/push/LocalPushService.h"
#include "platform/push/PushCommand.h"
#include "ServicesTestSupport.h"

#include <atomic>
#include <fstream>
#include <mutex>

using namespace platform;
using services_test::Eventually;

namespace {

class PushTest : public services_test::DataFolderTest {
protected:
    std::filesystem::path folder() const { return dir / "push"; }

    static PushMessage Topic(const std::string& topic, std::map<std::string, std::string> data) {
        PushMessage m;
        m.topic = topic;
        m.data = std::move(data);
        return m;
    }
    // Waits for a callback that reports success; a refused topic leaves done false and shows up as
    // a timeout.
    void Subscribe(LocalPushService& push, const std::string& topic) {
        std::atomic<bool> done{false};
        push.SubscribeAsync(topic, [&](bool ok, const std::string&) { done = ok; });
        ASSERT_TRUE(Eventually([&] { return done.load(); }));
    }

    // Guards received and threads, which the handler fills on the service thread.
    std::mutex mutex;
    std::vector<PushMessage> received;
    std::vector<std::thread::id> threads;
    // The handler captures the fixture, so the service must be gone before it; tests keep the
    // service as a local for that reason.
    void Listen(LocalPushService& push) {
        push.messageReceived.Subscribe([this](const PushMessage& m) {
            std::lock_guard lock(mutex);
            received.push_back(m);
            threads.push_back(std::this_thread::get_id());
        });
    }
    size_t Count() {
        std::lock_guard lock(mutex);
        return received.size();
    }
};

TEST_F(PushTest, TokenIsDeliveredToHandlersAndKeptPerInstall) {
    std::string first;
    {
        // This service is destroyed at the end of the scope, so the equal token seen by the next
        // one can only come from what was kept in the folder.
        LocalPushService push(folder(), 0.01);
        std::atomic<int> calls{0};
        push.tokenReceived.Subscribe([&](const std::string& token) {
            EXPECT_EQ(token, push.token());
            ++calls;
        });
        ASSERT_TRUE(Eventually([&] { return calls == 1; }));
        // Forces one more poll, so that a repeated delivery would be counted before the check.
        push.PollNow();
        EXPECT_EQ(calls, 1) << "once per handler set";
        first = push.token();
        EXPECT_EQ(first.size(), 32u);
    }
    LocalPushService again(folder(), 0.01);
    EXPECT_EQ(again.token(), first);
}

TEST_F(PushTest, DeliversSubscribedTopicsInOrderOnTheServiceThread) {
    LocalPushService push(folder(), 0.01);
    Subscribe(push, "PUSH_RC");
    std::string error;
    // Of the five posts three may arrive: the two on the subscribed topic and the one addressed to
    // this install's token. The other topic and the foreign token must not reach the listener.
    ASSERT_FALSE(LocalPushService::Post(folder(), Topic("PUSH_RC", {{"CONFIG_STATE", "STALE"}}), &error).empty()) << error;
    LocalPushService::Post(folder(), Topic("OTHER", {{"x", "1"}}), &error);
    LocalPushService::Post(folder(), Topic("PUSH_RC", {{"CONFIG_STATE", "stale"}, {"level", "25"}}), &error);
    LocalPushService::Post(folder(), Topic("", {{"direct", "yes"}}), &error, push.token());
    LocalPushService::Post(folder(), Topic("", {{"direct", "no"}}), &error, "someone-elses-token-0000");

    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Count(), 0u) << "messages wait until someone listens";
    Listen(push);
    ASSERT_TRUE(Eventually([&] { return Count() == 3; }));
    // Comes before the lock, because a handler running during this poll would need the same mutex.
    push.PollNow();
    std::lock_guard lock(mutex);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].data.at("CONFIG_STATE"), "STALE");
    EXPECT_EQ(received[0].from, "/topics/PUSH_RC");
    EXPECT_EQ(received[1].data.at("level"), "25");
    EXPECT_EQ(received[2].data.at("direct"), "yes");
    EXPECT_TRUE(received[2].topic.empty());
    EXPECT_NE(threads[0], std::this_thread::get_id());
    // Also covers the two messages that matched nothing: they leave the inbox without being
    // delivered.
    EXPECT_TRUE(std::filesystem::is_empty(push.inbox())) << "each message is delivered once";
}

TEST_F(PushTest, BadFilesAreMovedAsideWithAWarning) {
    LocalPushService push(folder(), 0.01);
    Subscribe(push, "PUSH_RC");
    // Each file is written in a scope of its own, which closes it. Three are faulty: broken JSON,
    // a message without a destination, and a nested data value. The plain number 5 is accepted and
    // arrives as the text "5".
    const auto inbox = push.inbox();
    { std::ofstream(inbox / "0001-broken.json") << "{ not json"; }
    { std::ofstream(inbox / "0002-nodest.json") << R"({"data": {"a": "b"}})"; }
    { std::ofstream(inbox / "0003-nested.json") << R"({"topic": "PUSH_RC", "data": {"a": {"b": 1}}})"; }
    { std::ofstream(inbox / "0004-good.json") << R"({"topic": "PUSH_RC", "data": {"n": 5}})"; }
    { std::ofstream(inbox / "0005-notes.txt") << "not a message"; }
    // Capturing starts before Listen, so the warnings from working through the inbox are recorded.
    engine::LogCapture log;
    Listen(push);
    ASSERT_TRUE(Eventually([&] { return Count() == 1; }));
    push.PollNow();
    EXPECT_EQ(received[0].data.at("n"), "5");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
    size_t rejected = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder() / "rejected")) ++rejected;
    EXPECT_EQ(rejected, 3u);
    EXPECT_TRUE(std::filesystem::exists(inbox / "0005-notes.txt")) << "other files are left alone";
}

TEST_F(PushTest, SubscriptionsPersistAndInvalidTopicsAreRefused) {
    {
        // Ends before the second service opens the same folder, so the subscription found there
        // was read back from storage.
        LocalPushService push(folder(), 0.01);
        Subscribe(push, "PUSH_RC");
        std::atomic<int> result{-1};
        push.SubscribeAsync("bad topic/../x", [&](bool ok, const std::string&) { result = ok; });
        ASSERT_TRUE(Eventually([&] { return result >= 0; }));
        EXPECT_EQ(result, 0);
    }
    LocalPushService push(folder(), 0.01);
    EXPECT_TRUE(push.IsSubscribed("PUSH_RC"));
    EXPECT_FALSE(push.IsSubscribed("bad topic/../x"));
    std::atomic<bool> done{false};
    push.UnsubscribeAsync("PUSH_RC", [&](bool, const std::string&) { done = true; });
    ASSERT_TRUE(Eventually([&] { return done.load(); }));
    EXPECT_FALSE(push.IsSubscribed("PUSH_RC"));
}

// Builds an argv of writable pointers into args, which is taken by value and outlives the call.
int RunCommand(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return RunPushCommand(static_cast<int>(argv.size()), argv.data());
}

TEST_F(PushTest, PushCommandPostsAMessageTheGameReceives) {
    // The pair splits at its first equals sign: "eq=a=b" becomes key "eq" with value "a=b".
    EXPECT_EQ(RunCommand({"saltmarrow", "push", "--topic", "PUSH_RC", "--data", "CONFIG_STATE=STALE", "--data", "eq=a=b"}), 0);
    // Status 2 marks a usage error. In order: no topic, an option without its value, a topic with
    // a space, data without an equals sign, data with an empty key, and an unknown option.
    struct Bad {
        std::vector<std::string> args;
    } bad[] = {
        {{"saltmarrow", "push"}},
        {{"saltmarrow", "push", "--topic"}},
        {{"saltmarrow", "push", "--topic", "has space"}},
        {{"saltmarrow", "push", "--topic", "T", "--data", "novalue"}},
        {{"saltmarrow", "push", "--topic", "T", "--data", "=v"}},
        {{"saltmarrow", "push", "--topic", "T", "--frobnicate"}},
    };
    for (const auto& b : bad) EXPECT_EQ(RunCommand(b.args), 2) << b.args.size();

    const auto other = dir / "elsewhere";
    EXPECT_EQ(RunCommand({"push", "--data-dir", other.string(), "--topic", "PUSH_RC", "--data", "k=v"}), 0);
    EXPECT_FALSE(std::filesystem::is_empty(other / "push" / "inbox"));
    // Sets the process-wide data folder back after a command that was given another one.
    engine::DataFolder::SetDataDir(dir);

    LocalPushService push(folder(), 0.01);
    Subscribe(push, "PUSH_RC");
    Listen(push);
    ASSERT_TRUE(Eventually([&] { return Count() == 1; }));
    std::lock_guard lock(mutex);
    // The single message also shows that the refused commands posted nothing and that "k=v" went
    // to the other folder.
    EXPECT_EQ(received[0].data, (std::map<std::string, std::string>{{"CONFIG_STATE", "STALE"}, {"eq", "a=b"}}));
}

TEST_F(PushTest, AMessageWaitingForATopicReachesTheListenerThatFollowsItOnTheToken) {
    // As the SDK does: the token handler subscribes to the topic. The message was
    // posted before; it must not be dropped in the poll that delivers the token.
    std::string error;
    ASSERT_FALSE(LocalPushService::Post(folder(), Topic("PUSH_RC", {{"CONFIG_STATE", "STALE"}}), &error).empty()) << error;
    LocalPushService push(folder(), 0.01);
    // The subscription made in the handler is itself asynchronous, so the waiting message has to
    // survive until it takes effect.
    push.tokenReceived.Subscribe([&push](const std::string&) { push.SubscribeAsync("PUSH_RC"); });
    Listen(push);
    ASSERT_TRUE(Eventually([&] { return Count() == 1; }));
    std::lock_guard lock(mutex);
    EXPECT_EQ(received[0].data.at("CONFIG_STATE"), "STALE");
}

}  // namespace
