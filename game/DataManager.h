#pragma once
// The process-wide store of the player's progress: the shop file, the mission
// file (statuses merged into the built-in catalogue) and the money, which lives
// in the key-value store. Survives scene loads; everyone reaches it through Instance.
#include "game/FileUtils.h"
#include "game/MissionsData.h"
#include "game/ShopData.h"

#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Ref.h"
#include "engine/serialize/TypeRegistry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioMixer;
}

namespace saltmarrow {

class DataManager : public engine::Component {
public:
    static constexpr const char* kShopFileName = "shop_data.json";
    static constexpr const char* kMissionFileName = "mission_data.json";
    static constexpr const char* kMoneyKey = "PlayerMoneyAmount";
    /// Suffix of a save file that could not be read, kept beside the new one.
    static constexpr const char* kUnreadableSuffix = "unreadable";

    static std::string SHOP_PATH;
    static std::string MISSION_PATH;
    static inline engine::InstanceSlot<DataManager> Instance;

    std::shared_ptr<saltmarrow::ShopData> ShopData;
    std::shared_ptr<saltmarrow::MissionsData> MissionsData;
    /// Highest completed mission id found at start-up (0 when none).
    int finishedMissionId = 0;
    /// True while playing from the open world; false once a mission was picked from the list.
    bool openWorld = true;
    /// [0] the main mixer, [1] the vehicle mixer; their volumes are restored on the first frame.
    std::vector<std::shared_ptr<engine::AudioMixer>> audioMixers;

    /// The player's money ("PlayerMoneyAmount", 0 when absent).
    int money() const;
    /// Stores the money; raises ShopData::OnMoneyAdded with the difference first when it grows.
    void SetMoney(int value);
    /// Pays `amount` in and returns what was paid: the money stops at the int limit
    /// (logged) rather than wrapping round to a debt; a negative amount pays nothing.
    int AddMoney(int amount);

    /// Writes the shop file, then the mission file. False (logged) when either
    /// could not be written; the file that failed keeps its previous contents.
    bool Save();
    /// The same as Save with the files written off the main thread: both texts are
    /// made now, and `done` runs on the main thread once both files are written
    /// (false, logged, when either failed). Later saves wait for it, so order holds.
    void SaveInBackground(std::function<void(bool ok)> done = nullptr);
    /// Applies the remote mission texts to the catalogue, keeping each mission's status.
    void LoadRemoteData();
    /// The catalogue mission with this id as it stands now (a blank mission with id -1 when none).
    Mission GetMission(int id) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;

    static void Reflect(engine::TypeBuilder<DataManager>& t);

private:
    void LoadShop();
    void LoadMissions();
    void RestoreMixerVolumes();
    void SetAudioMixerPaths(const std::vector<std::string>& paths);

    JsonSerializer serializer;
    std::vector<std::string> m_audioMixerPaths;
};

}  // namespace saltmarrow
