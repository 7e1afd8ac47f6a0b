// The two save files as the data store reads them at start and writes them at
// the next save. Input: "<shop file>\0<mission file>" (no NUL: no mission file).
// Finding: a crash, or a file the store could not read replaced without its
// ".unreadable-*" copy.
#include "fuzz/FuzzTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/storage/Files.h"
#include "game/DataManager.h"
#include "game/SaveFileGuard.h"

#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;

// Looks beside the file for a name starting with, for shop_data.json, "shop_data.json.", the
// guard's suffix and a dash, and compares the whole contents. A copy with the right name but other
// bytes doesn't count.
bool SetAsideCopyHolds(const fs::path& file, const std::string& bytes) {
    const std::string prefix = file.filename().string() + "." + saltmarrow::SaveFileGuard::kSuffix + "-";
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0 && engine::Files::ReadAll(entry.path()) == bytes)
            return true;
    return false;
}

}  // namespace

SALTMARROW_FUZZ_TARGET(save_files) {
    using namespace saltmarrow;
    fuzz::StartGameOnce();
    const fs::path folder = fuzz::DataFolder();
    const fs::path shop = folder / DataManager::kShopFileName, missions = folder / DataManager::kMissionFileName;
    std::error_code ec;
    // Matching by prefix also removes the set-aside copies of earlier inputs. One left behind with
    // the same bytes would let the check after Save pass without a new copy having been made.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().rfind("shop_data.json", 0) == 0 ||
            entry.path().filename().string().rfind("mission_data.json", 0) == 0)
            fs::remove(entry.path(), ec);

    const size_t split = input.find('\0');
    const std::string shopText(input.substr(0, split));
    // Stays empty when the input has no NUL, which differs from a NUL with nothing after it: that
    // one writes a mission file of zero bytes.
    std::optional<std::string> missionText;
    if (split != std::string_view::npos) missionText = std::string(input.substr(split + 1));
    std::ofstream(shop, std::ios::binary) << shopText;
    if (missionText) std::ofstream(missions, std::ios::binary) << *missionText;

    engine::GameObject* go = engine::GameObject::Create("FuzzDataStore");
    auto* store = go->AddComponent<DataManager>();
    // Asked before Save, because saving moves an unreadable file aside and puts a new one in its
    // place, after which the answer would no longer be about the input.
    const bool shopUnreadable = SaveFileGuard::IsUnreadable(shop.string());
    const bool missionsUnreadable = missionText && SaveFileGuard::IsUnreadable(missions.string());
    if (!store->ShopData || !store->MissionsData) fuzz::Fail("the data store started without its records");
    store->Save();
    if (shopUnreadable && !SetAsideCopyHolds(shop, shopText)) fuzz::Fail("an unreadable shop file was replaced");
    if (missionsUnreadable && !SetAsideCopyHolds(missions, *missionText))
        fuzz::Fail("an unreadable mission file was replaced");
    engine::DestroyImmediate(go);
}
