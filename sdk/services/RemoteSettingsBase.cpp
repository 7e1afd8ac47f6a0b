/*
 * Applies remotely configured values to settings blocks and answers single-key reads from the same
 * service. Setup leads through TryGetRemoteConfigValues and Value to the current service; a value
 * that is not a default goes on to DeserialiseJson, which maps it onto the fields through the
 * derived block's ReadFields and then raises OnUpdated. The service is looked up anew on each
 * read: one pointer shared by all blocks comes first, and the hosted application's service is the
 * fallback.
 */
#include "sdk/services/RemoteSettingsBase.h"

#include "engine/core/Debug.h"
#include "platform/remoteconfig/HostedServices.h"
#include "sdk/core/Utility.h"
#include "sdk/services/FirebaseBase.h"

#include <atomic>
#include <charconv>
#include <stdexcept>

namespace Ostrel::Fire {
namespace {

// Not owned here: whoever sets a service keeps it alive while it is set. The atomic covers the
// pointer alone, not the object behind it.
std::atomic<platform::RemoteConfigService*> g_service{nullptr};

// Keeps one entry per piece, so positions in the list match positions in the text: "3, x,+7,"
// split at ',' gives 3, 0, 7, 0, the last for the empty piece after the final comma.
template <typename T>
std::vector<T> SplitNumbers(const std::string& text, char separator) {
    std::vector<T> values;
    if (text.empty()) return values;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        const std::string_view piece(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
        T value = 0;
        const char* first = piece.data();
        const char* last = piece.data() + piece.size();
        while (first < last && (*first == ' ' || *first == '\t')) ++first;
        while (last > first && (last[-1] == ' ' || last[-1] == '\t')) --last;
        // std::from_chars takes a minus sign but no plus, so a leading plus is stepped over here.
        if (first < last && *first == '+') ++first;
        auto [stop, error] = std::from_chars(first, last, value);
        // The whole piece must be consumed, so "12abc" gives 0 rather than 12; a number outside
        // T's range also gives 0.
        values.push_back(error == std::errc() && stop == last ? value : 0);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return values;
}

}  // namespace

platform::RemoteConfigService* RemoteSettingsBase::service() {
    if (platform::RemoteConfigService* s = g_service.load()) return s;
    platform::HostedServices* app = FirebaseBase::app;
    return app && platform::HostedServices::IsAlive(app) ? &app->remoteConfig() : nullptr;
}

void RemoteSettingsBase::SetService(platform::RemoteConfigService* service) { g_service.store(service); }

const std::string& RemoteSettingsBase::ID() {
    if (id.empty()) id = ClassName();
    return id;
}

void RemoteSettingsBase::Setup() { TryGetRemoteConfigValues(); }

platform::ConfigValue RemoteSettingsBase::Value(const std::string& name) const {
    platform::RemoteConfigService* s = service();
    return s ? s->GetValue(name) : platform::ConfigValue{};
}

void RemoteSettingsBase::TryGetRemoteConfigValues() {
    try {
        const platform::ConfigValue value = Value(ID());
        // An in-app default is not applied, so the fields keep the values they already hold.
        if (value.source != platform::ValueSource::DefaultValue) DeserialiseJson(value.StringValue());
    } catch (const std::invalid_argument&) {
        // A bad argument on the way means "no usable value": the block stays as it is.
    }
}

void RemoteSettingsBase::DeserialiseJson(const std::string& json) {
    if (json.empty()) return;
    std::string error;
    auto doc = engine::ParseJson(json, &error);
    if (!doc) {
        Core::Utility::DevDebugLog("Remote settings " + ID() + ": malformed JSON (" + error + "); kept as they were",
                                   Core::VerbosityLevel::Warning, "RemoteConfig");
        return;
    }
    if (!doc->is_object()) {
        Core::Utility::DevDebugLog("Remote settings " + ID() + ": the value is not a JSON object; kept as they were",
                                   Core::VerbosityLevel::Warning, "RemoteConfig");
        return;
    }
    // All or nothing: a member of the wrong kind puts back the fields read before it.
    const nlohmann::json before = WriteFields();
    if (!ReadFields(*doc, &error)) {
        // The restore reports into its own string, so that error still names the member that
        // failed when it is logged below.
        std::string ignored;
        ReadFields(before, &ignored);
        Core::Utility::DevDebugLog("Remote settings " + ID() + ": " + error + "; kept as they were",
                                   Core::VerbosityLevel::Warning, "RemoteConfig");
        return;
    }
    // Reached only once the whole object was read; a rejected value raises nothing.
    if (OnUpdated.size() > 0) OnUpdated.Raise();
}

std::string RemoteSettingsBase::GetJson() const { return WriteFields().dump(); }

std::string RemoteSettingsBase::GetString(const std::string& name) const { return Value(name).StringValue(); }

bool RemoteSettingsBase::GetBool(const std::string& name) const { return Value(name).BooleanValue(); }

int64_t RemoteSettingsBase::GetLong(const std::string& name) const { return Value(name).LongValue(); }

std::vector<int32_t> RemoteSettingsBase::GetIntArray(char separator, const std::string& variableName) const {
    try {
        return SplitNumbers<int32_t>(GetString(variableName), separator);
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<int64_t> RemoteSettingsBase::GetLongArray(char separator, const std::string& variableName) const {
    try {
        return SplitNumbers<int64_t>(GetString(variableName), separator);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace Ostrel::Fire
