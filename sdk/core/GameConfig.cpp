/*
 * Turns a JSON asset into one process-wide settings object, and settings back into JSON. A single
 * table pairs each JSON member name with a reader and a writer, and both directions walk that
 * table, so a member missing from it is neither read nor written. Instance() loads the asset on
 * first use, keeps the defaults for members that are absent or unusable, and publishes the result
 * through an atomic pointer. Loading, replacing and resetting share one mutex, while later lookups
 * go through the atomic alone.
 */
#include "sdk/core/GameConfig.h"

#include "engine/core/Debug.h"
#include "engine/storage/Resources.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace Ostrel::Core {

namespace {

using json = nlohmann::json;

// One member of the asset: how to read it from JSON (false when the value has
// the wrong kind) and how to write it.
struct Field {
    // Serves as both the lookup key and the output key, so changing it stops existing assets from
    // filling this member.
    const char* name;
    // On false the target member must still hold its old value, because FromJson reports that
    // value as the one kept.
    std::function<bool(const json&, GameConfig&)> read;
    std::function<json(const GameConfig&)> write;
};

// Checks the JSON kind before converting, so a mismatch returns false instead of throwing and
// leaves out untouched. The bool branch has to precede the integral one, since bool is itself an
// integral type in C++.
template <typename T>
bool ReadPlain(const json& value, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) return false;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string()) return false;
    } else if constexpr (std::is_integral_v<T>) {
        // A number written with a fraction, even 3.0, is a float to the JSON library and is
        // refused here.
        if (!value.is_number_integer()) return false;
        const auto n = value.get<int64_t>();
        // The range is tested at 64 bits before narrowing: for a 32-bit int, 3000000000 is refused
        // rather than wrapped to a negative number.
        if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max()) return false;
        out = static_cast<T>(n);
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        // Whole numbers pass too, so 5 is a valid value for a floating-point member.
        if (!value.is_number()) return false;
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        // One item that is not a string rejects the whole list; no partial list is stored.
        if (!value.is_array()) return false;
        for (const auto& item : value)
            if (!item.is_string()) return false;
    }
    out = value.get<T>();
    return true;
}

// Both lambdas capture the pointer to member, not an object, so one table entry works for
// whichever GameConfig is passed in.
template <typename T>
Field Plain(const char* name, T GameConfig::*member) {
    return {name, [member](const json& v, GameConfig& c) { return ReadPlain(v, c.*member); },
            [member](const GameConfig& c) { return json(c.*member); }};
}

// Enumerations are written by name; a number that is a defined value is accepted too.
template <typename E>
Field Enum(const char* name, E GameConfig::*member, std::optional<E> (*parse)(std::string_view)) {
    return {name,
            [member, parse](const json& v, GameConfig& c) {
                // A number goes through the same parser as its decimal text, so 2 arrives as "2"
                // and parse alone decides what is valid. Other JSON kinds leave parsed empty and
                // are refused.
                std::optional<E> parsed;
                if (v.is_string())
                    parsed = parse(v.get_ref<const std::string&>());
                else if (v.is_number_integer())
                    parsed = parse(std::to_string(v.get<int64_t>()));
                if (!parsed) return false;
                c.*member = *parsed;
                return true;
            },
            [member](const GameConfig& c) { return json(std::string(ToString(c.*member))); }};
}

// Keys are written by name ("BackQuote"); a key code number is accepted too.
Field Key(const char* name, engine::KeyCode GameConfig::*member) {
    return {name,
            [member](const json& v, GameConfig& c) {
                engine::KeyCode key = engine::KeyCode::None;
                if (v.is_string()) {
                    if (!engine::KeyCodeFromName(v.get_ref<const std::string&>(), key)) return false;
                } else if (v.is_number_integer()) {
                    const auto code = v.get<int64_t>();
                    // Checked at 64 bits before the cast, so negative or oversized codes never
                    // become a KeyCode.
                    if (code < 0 || code >= engine::kKeyCodeLimit) return false;
                    key = static_cast<engine::KeyCode>(code);
                } else {
                    return false;
                }
                c.*member = key;
                return true;
            },
            [member](const GameConfig& c) -> json {
                const std::string keyName = engine::KeyCodeName(c.*member);
                // A key other than None whose name comes back as "None" is written as its number;
                // writing the name would read back as no key at all.
                if (keyName == "None" && c.*member != engine::KeyCode::None) return static_cast<int>(c.*member);
                return keyName;
            }};
}

// Built on the first call and shared afterwards; initialisation of a local static is thread-safe,
// so callers need no lock. A new setting needs an entry here to take part in loading and saving.
const std::vector<Field>& Fields() {
    static const std::vector<Field> fields = {
        Plain("ConfigAccepted", &GameConfig::ConfigAccepted),
        Enum("packageName", &GameConfig::packageName, &ParsePackageName),
        Plain("developmentVersion", &GameConfig::developmentVersion),
        Plain("ImportComplete", &GameConfig::ImportComplete),
        Plain("CleanupConfig", &GameConfig::CleanupConfig),
        Plain("ironsource_id_android", &GameConfig::ironsource_id_android),
        Plain("ironsource_id_iOS", &GameConfig::ironsource_id_iOS),
        Plain("admob_ios_appid", &GameConfig::admob_ios_appid),
        Plain("admob_android_appid", &GameConfig::admob_android_appid),
        Plain("applovin_sdk_key", &GameConfig::applovin_sdk_key),
        Plain("UseFakeAds", &GameConfig::UseFakeAds),
        Plain("fakeBannerTemplate", &GameConfig::fakeBannerTemplate),
        Plain("fakeInterstitialTemplate", &GameConfig::fakeInterstitialTemplate),
        Plain("fakeRewardedVideoTemplate", &GameConfig::fakeRewardedVideoTemplate),
        Plain("interstitial_time_between", &GameConfig::interstitial_time_between),
        Plain("interstitial_time_fail_retry", &GameConfig::interstitial_time_fail_retry),
        Enum("interstitialMode", &GameConfig::interstitialMode, &ParseInterstitialMode),
        Plain("interstitialLoadTimeout", &GameConfig::interstitialLoadTimeout),
        Enum("default_banner_position", &GameConfig::default_banner_position, &ParseBannerPosition),
        Plain("showBannerOnLoad", &GameConfig::showBannerOnLoad),
        Plain("rewarded_video_time_between", &GameConfig::rewarded_video_time_between),
        Plain("GooglePlayGamesIdentifier", &GameConfig::GooglePlayGamesIdentifier),
        Plain("GooglePlayGamesPluginVersion", &GameConfig::GooglePlayGamesPluginVersion),
        Plain("aws_url", &GameConfig::aws_url),
        Plain("aws_cp_url", &GameConfig::aws_cp_url),
        Plain("defineSymbols", &GameConfig::defineSymbols),
        Plain("targetMinimumIOSVersion", &GameConfig::targetMinimumIOSVersion),
        Enum("logVerbosityLevel", &GameConfig::logVerbosityLevel, &ParseVerbosityLevel),
        Plain("ignoredCategories", &GameConfig::ignoredCategories),
        Plain("enableConsole", &GameConfig::enableConsole),
        Plain("showConsoleOnPattern", &GameConfig::showConsoleOnPattern),
        Key("consoleKey", &GameConfig::consoleKey),
    };
    return fields;
}

// Guards g_instance, which owns the object. g_published is the lock-free view of it and must be
// null or point to that same object.
std::mutex g_loadMutex;
std::unique_ptr<GameConfig> g_instance;
std::atomic<GameConfig*> g_published{nullptr};

}  // namespace

// Members absent from the JSON keep what out already held, and names not in the table are ignored.
// Only a value that is not an object fails; a bad member just adds a problem. Problems may be
// null, and the members are still read.
bool GameConfig::FromJson(const json& value, GameConfig& out, std::vector<std::string>* problems) {
    if (!value.is_object()) {
        if (problems) problems->push_back("the configuration is not a JSON object");
        return false;
    }
    for (const Field& field : Fields()) {
        auto it = value.find(field.name);
        if (it == value.end()) continue;
        if (!field.read(*it, out) && problems)
            problems->push_back(std::string("member \"") + field.name + "\" has an unusable value " + it->dump() +
                                "; keeping " + field.write(out).dump());
    }
    return true;
}

json GameConfig::ToJson(const GameConfig& config) {
    json out = json::object();
    for (const Field& field : Fields()) out[field.name] = field.write(config);
    return out;
}

// The reference stays valid only until ResetInstance or SetInstance destroys the object. A failed
// load throws and stores nothing, so the next call tries again.
GameConfig& GameConfig::Instance() {
    if (GameConfig* ready = g_published.load(std::memory_order_acquire)) return *ready;
    std::lock_guard lock(g_loadMutex);
    // Another thread may have finished loading while this one waited for the mutex.
    if (g_instance) return *g_instance;

    std::string error;
    std::optional<json> asset = engine::Resources::LoadJson(kResourceName, &error);
    auto config = std::make_unique<GameConfig>();
    std::vector<std::string> problems;
    // front() below is safe to call: FromJson adds a problem before it returns false. Without an
    // asset, the loader's error text is logged instead.
    if (!asset || !FromJson(*asset, *config, &problems)) {
        engine::Debug::LogError("Failed to load GameConfig: ", asset ? problems.front() : error);
        throw GameConfigLoadError();
    }
    for (const std::string& problem : problems) engine::Debug::LogWarning("GameConfig: ", problem);
    g_instance = std::move(config);
    // Published last, with release paired to the acquire load above, so a thread that sees the
    // pointer also sees the filled-in settings.
    g_published.store(g_instance.get(), std::memory_order_release);
    return *g_instance;
}

bool GameConfig::IsLoaded() { return g_published.load(std::memory_order_acquire) != nullptr; }

void GameConfig::ResetInstance() {
    std::lock_guard lock(g_loadMutex);
    // Cleared before the object is destroyed, so new callers go to the mutex instead of picking up
    // a dying pointer.
    g_published.store(nullptr, std::memory_order_release);
    g_instance.reset();
}

GameConfig& GameConfig::SetInstance(const GameConfig& config) {
    std::lock_guard lock(g_loadMutex);
    g_published.store(nullptr, std::memory_order_release);
    // The copy is complete before the old object is destroyed, so config may refer to the current
    // instance.
    g_instance = std::make_unique<GameConfig>(config);
    g_published.store(g_instance.get(), std::memory_order_release);
    return *g_instance;
}

}  // namespace Ostrel::Core
