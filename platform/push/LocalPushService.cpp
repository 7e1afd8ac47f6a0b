/*
 * Carries messages between processes through a folder: Post writes a JSON file into the inbox, and
 * a service object polls that folder and raises messageReceived for what it accepts. Polling,
 * delivery and topic changes run as jobs on m_thread, so listeners and Done callbacks are called
 * there. Poll picks the files; Deliver reads one, drops it if its token or topic does not match,
 * and otherwise passes it on. Other threads can read m_topics through IsSubscribed, so m_mutex
 * guards it, while m_token is fixed once the constructor ends. A separate registry of PushService
 * objects backs IsAlive.
 */
#include "platform/push/LocalPushService.h"

#include "engine/core/Debug.h"
#include "engine/core/JsonText.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <optional>
#include <chrono>
#include <random>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// Far above what push services carry (4 KB); anything bigger is not a message.
constexpr uintmax_t kMaxMessageFileBytes = 64 * 1024;

std::string RandomHex(size_t digits) {
    // One generator per thread, so concurrent callers need no lock. Each digit takes the low four
    // bits of a draw: 0x2f gives 15, which is f.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    std::string out;
    for (size_t i = 0; i < digits; ++i) out += "0123456789abcdef"[rng() & 15];
    return out;
}

int64_t NowNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

// Fills out as it goes, so after a false return it may be half filled. Each false return sets
// error, which is what Deliver tests instead of the result.
bool ParseMessage(const std::string& text, PushMessage& out, std::string& token, std::string& error) {
    std::string parseError;
    auto parsed = engine::ParseJson(text, &parseError, engine::JsonLimits{kMaxMessageFileBytes, 16});
    if (!parsed || !parsed->is_object()) {
        error = parsed ? "not a JSON object" : "not a JSON object: " + parseError;
        return false;
    }
    const nlohmann::json& doc = *parsed;
    auto text_of = [&](const char* key) {
        auto it = doc.find(key);
        // A missing member and one of another type look alike: a numeric topic counts as no topic.
        return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    out.messageId = text_of("messageId");
    out.topic = text_of("topic");
    token = text_of("token");
    if (auto it = doc.find("sentTimeMs"); it != doc.end() && it->is_number_integer()) out.sentTimeMs = it->get<int64_t>();
    if (auto it = doc.find("notification"); it != doc.end() && it->is_object()) {
        if (auto t = it->find("title"); t != it->end() && t->is_string()) out.notificationTitle = t->get<std::string>();
        if (auto b = it->find("body"); b != it->end() && b->is_string()) out.notificationBody = b->get<std::string>();
    }
    if (auto it = doc.find("data"); it != doc.end()) {
        if (!it->is_object()) {
            error = "\"data\" is not an object";
            return false;
        }
        // Numbers and booleans are kept as their JSON text, 5 as "5" and true as "true". One null,
        // array or object value rejects the whole message.
        for (auto d = it->begin(); d != it->end(); ++d) {
            if (d->is_string()) out.data[d.key()] = d->get<std::string>();
            else if (d->is_primitive() && !d->is_null()) out.data[d.key()] = d->dump();
            else {
                error = "data value \"" + d.key() + "\" is not text";
                return false;
            }
        }
    }
    if (out.topic.empty() && token.empty()) {
        error = "neither \"topic\" nor \"token\" given";
        return false;
    }
    if (!out.topic.empty() && !IsValidTopicName(out.topic)) {
        error = "invalid topic name \"" + out.topic + "\"";
        return false;
    }
    // Topic news gives /topics/news; a message sent by token alone keeps the default.
    if (!out.topic.empty()) out.from = "/topics/" + out.topic;
    return true;
}

}  // namespace

namespace {
// Never freed: a services object still alive at exit (one that skipped the
// orderly shutdown) unregisters during static destruction, whatever the order.
struct LiveRegistry {
    std::mutex mutex;
    std::set<const PushService*> services;
};
LiveRegistry& LiveServices() {
    static auto* live = new LiveRegistry();
    return *live;
}
}  // namespace

PushService::PushService() {
    LiveRegistry& live = LiveServices();
    std::lock_guard lock(live.mutex);
    live.services.insert(this);
}

PushService::~PushService() {
    LiveRegistry& live = LiveServices();
    std::lock_guard lock(live.mutex);
    live.services.erase(this);
}

// Compares addresses without dereferencing service, so the pointer may belong to an object already
// destroyed. Null gives false.
bool PushService::IsAlive(const PushService* service) {
    LiveRegistry& live = LiveServices();
    std::lock_guard lock(live.mutex);
    return service && live.services.count(service) != 0;
}

std::filesystem::path LocalPushService::DefaultFolder() { return engine::DataFolder::persistentDataPath() / "push"; }

// Accepts 1 to 900 bytes: news-1.0 passes, a/b does not. The lambda takes unsigned char because
// isalnum is undefined for the negative values a plain char can hold.
bool IsValidTopicName(const std::string& topic) {
    if (topic.empty() || topic.size() > 900) return false;
    return std::all_of(topic.begin(), topic.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '%';
    });
}

// No job is queued before the last line, so the token and topics can be filled here without the
// lock.
LocalPushService::LocalPushService(std::filesystem::path folder, double pollIntervalSeconds)
    : m_folder(std::move(folder)), m_pollInterval(pollIntervalSeconds) {
    std::error_code ec;
    std::filesystem::create_directories(inbox(), ec);
    if (ec) engine::Debug::LogWarning("Push: cannot create ", inbox().string(), ": ", ec.message());

    // The token is this install's registration; made once, kept.
    const auto tokenFile = m_folder / "token";
    // The size is checked before line ends are stripped: 32 digits and a newline count as 33 and
    // leave a token of 32. A file outside 16 to 256 bytes is ignored and a new token made below.
    if (auto stored = engine::Files::ReadAll(tokenFile); stored && stored->size() >= 16 && stored->size() <= 256) {
        m_token = *stored;
        m_token.erase(std::remove_if(m_token.begin(), m_token.end(), [](char c) { return c == '\n' || c == '\r'; }),
                      m_token.end());
    }
    if (m_token.empty()) {
        m_token = RandomHex(32);
        std::string error;
        // If storing fails, the new token still serves this run.
        if (!engine::Files::ReplaceAtomically(tokenFile, m_token, &error))
            engine::Debug::LogWarning("Push: cannot store the device token: ", error);
    }
    if (auto topics = engine::Files::ReadAll(m_folder / "topics.json")) {
        // Text that does not parse becomes a null value, which is not an array, so the service
        // starts without topics.
        nlohmann::json list = engine::ParseJson(*topics).value_or(nlohmann::json());
        if (list.is_array())
            for (const auto& t : list)
                if (t.is_string() && IsValidTopicName(t.get<std::string>())) m_topics.insert(t.get<std::string>());
    }
    SchedulePoll();
}

LocalPushService::~LocalPushService() {
    // The flag comes first: a poll in progress stops before its next file, and SchedulePoll queues
    // nothing once it sees the flag.
    m_stopping.store(true);
    m_thread.CancelPending();
}

// The next poll is queued only after the current one returns, so polls do not pile up. With an
// interval of 0.2 s and a poll that takes 0.5 s, starts are about 0.7 s apart.
void LocalPushService::SchedulePoll() {
    if (m_stopping.load()) return;
    m_thread.Post(static_cast<float>(m_pollInterval), [this] {
        Poll();
        SchedulePoll();
    });
}

void LocalPushService::PollNow() {
    m_thread.Post([this] { Poll(); });
    // The repeating poll is always queued, so wait for this one job only.
    std::mutex doneMutex;
    std::condition_variable doneCv;
    bool done = false;
    m_thread.Post([&] {
        std::lock_guard lock(doneMutex);
        done = true;
        doneCv.notify_all();
    });
    std::unique_lock lock(doneMutex);
    doneCv.wait_for(lock, std::chrono::seconds(5), [&] { return done; });
}

void LocalPushService::Poll() {
    // Clearing the flag while nobody listens lets a listener that joins later receive the token.
    if (tokenReceived.size() == 0) {
        m_tokenDelivered = false;
    } else if (!m_tokenDelivered) {
        m_tokenDelivered = true;
        tokenReceived.Raise(m_token);
        // Listeners answer the token by following topics, on this thread: deliver
        // the waiting messages after those subscriptions, or they would be dropped.
        if (!m_stopping.load()) m_thread.Post([this] { Poll(); });
        return;
    }
    // Messages wait in the inbox until someone listens, as a real service holds them.
    if (messageReceived.size() == 0) return;

    std::error_code ec;
    // The paths are collected before the first delivery because Deliver removes or moves files,
    // which would change the folder under the iterator. Entries that are not regular .json files
    // stay where they are.
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::directory_iterator(inbox(), ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        if (it->path().extension() == ".json" && it->is_regular_file(ec)) files.push_back(it->path());
    if (ec) {
        // Logged once until a scan succeeds again; at the default interval of 0.2 s it would
        // otherwise repeat about five times a second.
        if (!m_reportedFolderError) engine::Debug::LogWarning("Push: cannot read ", inbox().string(), ": ", ec.message());
        m_reportedFolderError = true;
        return;
    }
    m_reportedFolderError = false;
    std::sort(files.begin(), files.end());  // names start with the posting time
    for (const auto& file : files) {
        // Checked before each file so that shutdown need not wait for the whole batch; the
        // remaining files stay in the inbox for the next run.
        if (m_stopping.load()) return;
        Deliver(file);
    }
}

void LocalPushService::Deliver(const std::filesystem::path& file) {
    std::string error;
    std::error_code ec;
    PushMessage message;
    std::string token;
    std::optional<std::string> text;
    // On failure file_size returns the largest uintmax_t, which also exceeds the limit. The !ec
    // test keeps that from being reported as a size problem and lets ReadAll give the reason. A
    // file of exactly 65536 bytes is still accepted.
    if (std::filesystem::file_size(file, ec) > kMaxMessageFileBytes && !ec) error = "larger than 64 KB";
    else if (!(text = engine::Files::ReadAll(file, &error))) {
    } else ParseMessage(*text, message, token, error);

    if (!error.empty()) {
        // Kept for a look, out of the way of the next poll.
        const auto rejected = m_folder / "rejected";
        std::filesystem::create_directories(rejected, ec);
        std::filesystem::rename(file, rejected / file.filename(), ec);
        // A file that cannot be moved is deleted, or each later poll would reject and log it
        // again.
        if (ec) std::filesystem::remove(file, ec);
        engine::Debug::LogWarning("Push: ignored message ", file.filename().string(), ": ", error);
        return;
    }
    // Removed before the listeners run, so a process that ends inside one does not deliver the
    // message again at the next start. Messages filtered out below are used up as well.
    std::filesystem::remove(file, ec);
    if (message.messageId.empty()) message.messageId = file.stem().string();
    // A message with both a token and a topic must pass both checks.
    if (!token.empty() && token != m_token) {
        engine::Debug::LogDebug("Push: message ", message.messageId, " is for another device");
        return;
    }
    if (!message.topic.empty() && !IsSubscribed(message.topic)) {
        engine::Debug::LogDebug("Push: message ", message.messageId, " is for topic ", message.topic,
                                ", which this device does not follow");
        return;
    }
    messageReceived.Raise(message);
}

void LocalPushService::SubscribeAsync(const std::string& topic, Done done) {
    // Runs on the service thread, so the topic may not be in effect yet when this call returns. A
    // failure to save is only logged, and done still reports success.
    m_thread.Post([this, topic, done = std::move(done)] {
        if (!IsValidTopicName(topic)) {
            engine::Debug::LogWarning("Push: cannot subscribe to invalid topic \"", topic, "\"");
            if (done) done(false, "invalid topic name");
            return;
        }
        {
            // The lock ends with this block because SaveTopics takes the same mutex, which is not
            // recursive; holding it across the call would deadlock. It also leaves done free to
            // call IsSubscribed.
            std::lock_guard lock(m_mutex);
            m_topics.insert(topic);
        }
        SaveTopics();
        if (done) done(true, "");
    });
}

void LocalPushService::UnsubscribeAsync(const std::string& topic, Done done) {
    // Erasing a topic that is not followed changes nothing, and done still reports success.
    m_thread.Post([this, topic, done = std::move(done)] {
        {
            std::lock_guard lock(m_mutex);
            m_topics.erase(topic);
        }
        SaveTopics();
        if (done) done(true, "");
    });
}

void LocalPushService::SaveTopics() {
    nlohmann::json list = nlohmann::json::array();
    {
        // The topics are copied under the lock and written after it, so IsSubscribed does not wait
        // for the disk.
        std::lock_guard lock(m_mutex);
        for (const auto& t : m_topics) list.push_back(t);
    }
    std::string error;
    if (!engine::Files::ReplaceAtomically(m_folder / "topics.json", list.dump(), &error))
        engine::Debug::LogWarning("Push: cannot store topic subscriptions: ", error);
}

bool LocalPushService::IsSubscribed(const std::string& topic) const {
    std::lock_guard lock(m_mutex);
    return m_topics.count(topic) != 0;
}

// Needs no lock, since m_token is not changed after construction.
std::string LocalPushService::token() const { return m_token; }

bool LocalPushService::CheckAvailable(std::string* why) const {
    std::error_code ec;
    // Polling needs read access to list the folder, write access to remove files from it and
    // execute access to reach them.
    if (!std::filesystem::is_directory(inbox(), ec) || ::access(inbox().c_str(), R_OK | W_OK | X_OK) != 0) {
        if (why) *why = "push inbox " + inbox().string() + " is not a usable folder";
        return false;
    }
    return true;
}

std::filesystem::path LocalPushService::Post(const std::filesystem::path& folder, PushMessage message,
                                             std::string* error, const std::string& token) {
    const int64_t ns = NowNs();
    // Nanoseconds to milliseconds: 1700000000123456789 becomes 1700000000123.
    if (message.sentTimeMs == 0) message.sentTimeMs = ns / 1000000;
    char stamp[32];
    // Zero-padding to 19 digits makes the text order of file names match their time order, which
    // the sort in Poll relies on. The random suffix keeps two posts with the same stamp apart.
    std::snprintf(stamp, sizeof stamp, "%019lld", static_cast<long long>(ns));
    const std::string name = std::string(stamp) + "-" + RandomHex(8);
    if (message.messageId.empty()) message.messageId = name;

    nlohmann::json doc;
    doc["messageId"] = message.messageId;
    if (!message.topic.empty()) doc["topic"] = message.topic;
    if (!token.empty()) doc["token"] = token;
    doc["data"] = message.data;
    if (!message.notificationTitle.empty() || !message.notificationBody.empty())
        doc["notification"] = {{"title", message.notificationTitle}, {"body", message.notificationBody}};
    doc["sentTimeMs"] = message.sentTimeMs;
    const auto file = InboxOf(folder) / (name + ".json");
    // Bytes that are not UTF-8 are replaced: the message goes out, the file stays JSON.
    if (!engine::Files::ReplaceAtomically(file, engine::DumpJson(doc, 2) + "\n", error)) return {};
    return file;
}

}  // namespace platform
