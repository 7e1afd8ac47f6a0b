/*
 * Keeps a table of factories by type name and builds settings blocks from JSON assets through it.
 * LoadAllFromResources walks the resources folder, parses each matching file and hands it to
 * FromAsset, which picks the factory by "$type", sets the block's id and reads the remaining
 * members into its fields. A type must be registered before assets naming it are loaded, or those
 * files are skipped. The mutex guards the table, not the blocks made from it.
 */
#include "sdk/services/RemoteSettingsRegistry.h"

#include "engine/core/Debug.h"
#include "engine/storage/Files.h"
#include "engine/storage/Resources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>

namespace Ostrel::Fire {
namespace {

std::mutex g_mutex;
// A function-local static, so the table exists even if the first registration runs during static
// initialisation. Callers hold g_mutex. std::less<> lets a string_view be looked up without
// building a string.
std::map<std::string, RemoteSettingsRegistry::Factory, std::less<>>& Factories() {
    static std::map<std::string, RemoteSettingsRegistry::Factory, std::less<>> factories;
    return factories;
}

// The length test must come first: the unsigned subtraction would wrap for a text shorter than the
// suffix.
bool EndsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

void RemoteSettingsRegistry::RegisterFactory(const std::string& typeName, Factory factory) {
    std::lock_guard lock(g_mutex);
    // Registering a name again replaces its factory.
    Factories()[typeName] = std::move(factory);
}

bool RemoteSettingsRegistry::IsRegistered(std::string_view typeName) {
    std::lock_guard lock(g_mutex);
    return Factories().find(typeName) != Factories().end();
}

std::shared_ptr<RemoteSettingsBase> RemoteSettingsRegistry::Create(std::string_view typeName) {
    Factory factory;
    {
        std::lock_guard lock(g_mutex);
        auto it = Factories().find(typeName);
        if (it == Factories().end()) return nullptr;
        // Copied so that the factory runs after the lock is released; one that calls the registry
        // itself would otherwise deadlock on this non-recursive mutex.
        factory = it->second;
    }
    return factory();
}

std::shared_ptr<RemoteSettingsBase> RemoteSettingsRegistry::FromAsset(const nlohmann::json& asset, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return std::shared_ptr<RemoteSettingsBase>();
    };
    if (!asset.is_object()) return fail("not a JSON object");
    auto type = asset.find("$type");
    if (type == asset.end() || !type->is_string()) return fail("no \"$type\"");
    auto block = Create(type->get<std::string>());
    if (!block) return fail("unknown settings type \"" + type->get<std::string>() + "\"");
    // A copy, because "$type" and "id" are not field values and are taken out before ReadFields
    // sees the object.
    nlohmann::json fields = asset;
    fields.erase("$type");
    if (auto id = fields.find("id"); id != fields.end()) {
        if (!id->is_string()) return fail("\"id\" is not a string");
        block->id = id->get<std::string>();
        fields.erase(id);
    }
    std::string why;
    if (!block->ReadFields(fields, &why)) return fail(why);
    return block;
}

std::vector<std::shared_ptr<RemoteSettingsBase>> RemoteSettingsRegistry::LoadAllFromResources() {
    std::vector<std::shared_ptr<RemoteSettingsBase>> blocks;
    const std::filesystem::path root = engine::Resources::assetsRoot();
    if (root.empty()) return blocks;
    const std::filesystem::path resources = root / engine::Resources::kFolder;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With the error_code overloads a missing or unreadable folder ends the walk instead of
    // throwing, and files found up to then are still loaded.
    for (auto it = std::filesystem::recursive_directory_iterator(resources, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && EndsWith(it->path().filename().string(), kAssetSuffix)) files.push_back(it->path());
    // Directory iteration has no specified order; sorting makes the load order repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::string error;
        // A failed step yields an empty result that the next steps pass along, so error still
        // holds the message of the step that failed.
        auto text = engine::Files::ReadAll(file, &error);
        std::optional<nlohmann::json> doc = text ? engine::ParseJson(*text, &error) : std::nullopt;
        std::shared_ptr<RemoteSettingsBase> block = doc ? FromAsset(*doc, &error) : nullptr;
        if (!block) {
            engine::Debug::LogWarning("Settings asset ", file.string(), ": ", error, "; skipped");
            continue;
        }
        blocks.push_back(std::move(block));
    }
    return blocks;
}

}  // namespace Ostrel::Fire
