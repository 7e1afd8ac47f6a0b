/*
 * Builds the three hosted services from settings and owns them, either as a separate object or as
 * one process-wide instance made on first use. Settings start from defaults, are overlaid by
 * services.json and then by environment variables, and only at the end are relative paths placed
 * in the data folder. Create turns those options into a remote-configuration client over an HTTP
 * or file backend, an analytics client and a local push service. Each object enters itself in a
 * set of live ones, so that a plain pointer can be tested later. The dependency check asks the
 * three services in turn, directly or on the object's own thread.
 */
#include "platform/remoteconfig/HostedServices.h"

#include "engine/core/Debug.h"
#include "engine/core/JsonText.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"
#include "platform/push/LocalPushService.h"
#include "platform/remoteconfig/LocalFileConfigBackend.h"
#include "platform/remoteconfig/RemoteConfigClient.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <limits>
#include <mutex>
#include <set>

namespace platform {
namespace {

// g_mutex guards g_default and g_liveMutex guards the live set. They are separate because
// DefaultInstance holds g_mutex while the constructor locks g_liveMutex; with one shared
// std::mutex the same thread would lock it twice.
std::mutex g_mutex;
std::unique_ptr<HostedServices> g_default;
std::mutex g_liveMutex;
// Never freed: a process-wide services object may be destroyed during static
// destruction, after this set would otherwise be gone.
std::set<const HostedServices*>& Live() {
    static auto* live = new std::set<const HostedServices*>();
    return *live;
}

constexpr engine::JsonLimits kSettingsLimits{1u << 20, 16};

// A relative path such as "push" ends up below the data folder; an absolute one is returned
// unchanged.
std::filesystem::path InDataFolder(const std::filesystem::path& path) {
    return path.is_absolute() ? path : engine::DataFolder::persistentDataPath() / path;
}

// Reads one member when it has the expected kind; says so when it has another.
template <typename T>
void Read(const nlohmann::json& section, const char* sectionName, const char* key, T& out) {
    auto it = section.find(key);
    // A missing member leaves `out` alone, which is how the defaults set by the caller survive.
    if (it == section.end()) return;
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        // A number the setting cannot hold (1e30 seconds) is refused, not converted.
        const double value = it->is_number() ? it->get<double>() : 0.0;
        // The range test is written as a negated "inside", so a NaN would fail it as well. JSON
        // true is not a number and is refused here too.
        if (!it->is_number() || !(value >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
                                  value <= static_cast<double>(std::numeric_limits<T>::max()))) {
            engine::Debug::LogWarning("services.json: ", sectionName, ".", key, " is not a usable number; ignored");
            return;
        }
    }
    try {
        // For text, a value of another kind makes get() throw before the assignment, so `out`
        // keeps its earlier value.
        out = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        engine::Debug::LogWarning("services.json: ", sectionName, ".", key, " has the wrong kind of value; ignored");
    }
}

void ReadPath(const nlohmann::json& section, const char* sectionName, const char* key, std::filesystem::path& out) {
    std::string text;
    Read(section, sectionName, key, text);
    // An empty string in the file counts as "not set" and keeps the default, as does a value of
    // the wrong kind.
    if (!text.empty()) out = text;
}

// Files the services write stay inside the data folder: a setting naming any
// other place is refused and the default is kept.
void ReadDataPath(const nlohmann::json& section, const char* sectionName, const char* key,
                  std::filesystem::path& out) {
    std::filesystem::path named, inside;
    ReadPath(section, sectionName, key, named);
    if (named.empty()) return;
    // `inside` serves only the test. What is stored below is the name as given, with parts like
    // "a/../push" reduced to "push"; Load joins it to the data folder.
    if (!engine::DataFolder::ChildPath(named, inside)) {
        engine::Debug::LogWarning("services.json: ", sectionName, ".", key, " \"", named.string(),
                                  "\" is outside the data folder; using the default");
        return;
    }
    out = named.lexically_normal();
}

nlohmann::json Section(const nlohmann::json& doc, const char* name) {
    auto it = doc.find(name);
    // Callers get an object in every case, so a missing or malformed section simply has no members
    // and all its settings keep their defaults.
    if (it == doc.end()) return nlohmann::json::object();
    if (!it->is_object()) {
        engine::Debug::LogWarning("services.json: \"", name, "\" is not an object; ignored");
        return nlohmann::json::object();
    }
    return *it;
}

}  // namespace

const char* ToString(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available: return "available";
    case DependencyStatus::UnavailableDisabled: return "unavailable (disabled)";
    case DependencyStatus::UnavailableInvalid: return "unavailable (invalid)";
    case DependencyStatus::UnavailableMissing: return "unavailable (missing)";
    case DependencyStatus::UnavailablePermission: return "unavailable (permission)";
    case DependencyStatus::UnavailableUpdating: return "unavailable (updating)";
    case DependencyStatus::UnavailableUpdaterequired: return "unavailable (update required)";
    case DependencyStatus::UnavailableOther: return "unavailable";
    }
    // Reached only by a number cast to the enum that matches no enumerator.
    return "?";
}

HostedServices::Options HostedServices::Options::Load() {
    Options o;
    // Kept as relative names until the end of the function, so defaults and names from the file go
    // through the same InDataFolder step.
    std::filesystem::path configFile = "remote_config.json", database = "analytics.sqlite", push = "push";

    const auto file = engine::DataFolder::persistentDataPath() / "services.json";
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::string error;
        auto text = engine::Files::ReadAll(file, &error);
        // `error` is shared by reading and parsing. Parsing is skipped when reading failed, and
        // the tests below look at `text` first, so the warning carries the message of the step
        // that went wrong.
        std::optional<nlohmann::json> parsed = text ? engine::ParseJson(*text, &error, kSettingsLimits) : std::nullopt;
        if (!text) {
            engine::Debug::LogWarning("Cannot read ", file.string(), ": ", error, "; using the local services");
        } else if (!parsed) {
            engine::Debug::LogWarning(file.string(), " is broken (", error, "); using the local services");
        } else if (!parsed->is_object()) {
            engine::Debug::LogWarning(file.string(), " is not a JSON object; using the local services");
        } else {
            const nlohmann::json& doc = *parsed;
            const auto rc = Section(doc, "remoteConfig");
            // Members are read one by one, so a bad value costs only that setting and the rest of
            // the file still counts.
            Read(rc, "remoteConfig", "backend", o.remoteConfigBackend);
            ReadDataPath(rc, "remoteConfig", "file", configFile);
            Read(rc, "remoteConfig", "url", o.remoteConfigHttp.url);
            Read(rc, "remoteConfig", "timeoutSeconds", o.remoteConfigHttp.timeoutSeconds);
            // The CA file is read with ReadPath, not ReadDataPath: it may lie outside the data
            // folder.
            ReadPath(rc, "remoteConfig", "caFile", o.remoteConfigHttp.caFile);
            const auto an = Section(doc, "analytics");
            ReadDataPath(an, "analytics", "database", database);
            Read(an, "analytics", "collectorUrl", o.analytics.collectorUrl);
            Read(an, "analytics", "batchSize", o.analytics.batchSize);
            Read(an, "analytics", "uploadIntervalSeconds", o.analytics.uploadIntervalSeconds);
            Read(an, "analytics", "requestTimeoutSeconds", o.analytics.requestTimeoutSeconds);
            ReadPath(an, "analytics", "caFile", o.analytics.caFile);
            const auto pu = Section(doc, "push");
            ReadDataPath(pu, "push", "folder", push);
            Read(pu, "push", "pollIntervalSeconds", o.pushPollIntervalSeconds);
        }
    }
    // Runs after the file and even when the file is absent or broken. An address here also
    // switches the backend to "http", whatever the file chose; a variable set to the empty text
    // changes nothing.
    if (const char* url = std::getenv("SALTMARROW_REMOTE_CONFIG_URL"); url && *url) {
        o.remoteConfigBackend = "http";
        o.remoteConfigHttp.url = url;
    }
    if (const char* url = std::getenv("SALTMARROW_ANALYTICS_COLLECTOR"); url && *url) o.analytics.collectorUrl = url;

    o.remoteConfigFile = InDataFolder(configFile);
    o.analytics.database = InDataFolder(database);
    o.pushFolder = InDataFolder(push);
    // Empty means "no extra CA file" and has to stay empty: joined to the data folder it would
    // become the folder's own path and no longer test as empty.
    if (!o.remoteConfigHttp.caFile.empty()) o.remoteConfigHttp.caFile = InDataFolder(o.remoteConfigHttp.caFile);
    if (!o.analytics.caFile.empty()) o.analytics.caFile = InDataFolder(o.analytics.caFile);
    return o;
}

// All three services must be non-null, because the accessors and CheckDependencies dereference
// them without a test.
HostedServices::HostedServices(std::unique_ptr<RemoteConfigService> remoteConfig,
                               std::unique_ptr<AnalyticsService> analytics, std::unique_ptr<PushService> push)
    : m_remoteConfig(std::move(remoteConfig)), m_analytics(std::move(analytics)), m_push(std::move(push)) {
    std::lock_guard lock(g_liveMutex);
    Live().insert(this);
}

HostedServices::~HostedServices() {
    {
        // Leaves the live set first, so IsAlive already answers false while the rest is torn down.
        // m_thread is declared last in the class and is therefore destroyed before the services
        // its tasks use.
        std::lock_guard lock(g_liveMutex);
        Live().erase(this);
    }
    m_thread.CancelPending();
}

bool HostedServices::IsAlive(const HostedServices* services) {
    std::lock_guard lock(g_liveMutex);
    // The pointer is compared by address and not dereferenced, so it may belong to an object that
    // is already gone. Null gives false.
    return services && Live().count(services) != 0;
}

std::unique_ptr<HostedServices> HostedServices::Create(const Options& options) {
    std::unique_ptr<RemoteConfigBackend> backend;
    if (options.remoteConfigBackend == "http") {
        backend = std::make_unique<HttpConfigBackend>(options.remoteConfigHttp);
    } else {
        // An unknown name is not fatal: it is logged and treated as "local".
        if (options.remoteConfigBackend != "local")
            engine::Debug::LogWarning("Unknown remote-configuration backend \"", options.remoteConfigBackend,
                                      "\"; using the local file");
        backend = std::make_unique<LocalFileConfigBackend>(options.remoteConfigFile);
    }
    // Logged before the backend is moved into the client below, since describe() needs the pointer
    // that the move empties.
    engine::Debug::Log("Remote configuration from ", backend->describe(), "; analytics in ",
                       options.analytics.database.string(),
                       options.analytics.collectorUrl.empty() ? std::string() : ", uploaded to " + options.analytics.collectorUrl,
                       "; push inbox ", LocalPushService::InboxOf(options.pushFolder).string());
    return std::make_unique<HostedServices>(std::make_unique<RemoteConfigClient>(std::move(backend)),
                                            std::make_unique<AnalyticsClient>(options.analytics),
                                            std::make_unique<LocalPushService>(options.pushFolder,
                                                                               options.pushPollIntervalSeconds));
}

HostedServices& HostedServices::DefaultInstance() {
    // Held through the whole creation, so two threads arriving first get the same object. Create
    // and Options::Load must not call back here, as the mutex is not recursive. The returned
    // reference lasts until SetDefaultInstance replaces the object.
    std::lock_guard lock(g_mutex);
    if (!g_default) g_default = Create(Options::Load());
    return *g_default;
}

void HostedServices::SetDefaultInstance(std::unique_ptr<HostedServices> services) {
    // Declared outside the locked block so that the previous instance is destroyed after g_mutex
    // is released; its destructor then does not hold up, or deadlock with, callers of
    // DefaultInstance. After nullptr, the next DefaultInstance call builds a new object.
    std::unique_ptr<HostedServices> old;
    {
        std::lock_guard lock(g_mutex);
        old = std::move(g_default);
        g_default = std::move(services);
    }
}

DependencyStatus HostedServices::CheckDependencies(std::string* why) const {
    // Stops at the first service that fails, so `why` is that service's text. Failures of any kind
    // map to UnavailableOther; the other codes are not produced here.
    if (!m_remoteConfig->CheckAvailable(why) || !m_analytics->CheckAvailable(why) || !m_push->CheckAvailable(why))
        return DependencyStatus::UnavailableOther;
    return DependencyStatus::Available;
}

void HostedServices::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // Runs the same check as CheckDependencies and changes nothing. The task uses `this`, which is
    // why the destructor cancels tasks still waiting; `done` may be empty.
    m_thread.Post([this, done = std::move(done)] {
        std::string why;
        const DependencyStatus status = CheckDependencies(&why);
        if (status != DependencyStatus::Available)
            engine::Debug::LogWarning("Hosted services ", ToString(status), ": ", why);
        if (done) done(status);
    });
}

}  // namespace platform
