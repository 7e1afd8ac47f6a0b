/*
 * Loads the player's shop and mission records from two JSON files when the component awakes, holds
 * them in memory and writes them back on request or when the application's focus changes. Awake
 * sets the shared paths before anything is read, and both ways of saving refuse to run while a
 * path is empty. Remote mission texts change the catalogue in memory only, until the next save.
 * Money takes another route: it is read from and written to PlayerPrefs directly, so it doesn't
 * wait for a save. Mixer volumes come from PlayerPrefs as well and are applied in Start.
 */
#include "game/DataManager.h"

#include "game/RemoteMissionSettings.h"
#include "game/SaveFileGuard.h"
#include "ui/AtlasManager.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Debug.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/net/MainThreadDispatcher.h"
#include "engine/storage/BackgroundWriter.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <mutex>

namespace saltmarrow {

std::string DataManager::SHOP_PATH;
std::string DataManager::MISSION_PATH;

namespace {

// One volume to restore. The mixer field is an index into audioMixers, so the order of the mixer
// paths in the scene file decides which mixer receives it.
struct MixerVolume {
    size_t mixer;
    const char* parameter;
    float defaultValue;
};

// The key of each volume is the parameter's own name.
constexpr MixerVolume kVolumes[] = {
    {0, "MasterVolume", 0.0f},       {0, "MusicVolume", -5.0f},         {0, "SFXVolume", 0.0f},
    {1, "MasterVolume", 0.0f},       {1, "EngineVolume", 0.0f},         {1, "TransmissionVolume", 0.0f},
    {1, "SurfaceVolume", 0.0f},      {1, "TurboVolume", 0.0f},          {1, "SuspensionVolume", 0.0f},
    {1, "CrashVolume", 0.0f},        {1, "OtherVolume", 0.0f},
};

}  // namespace

int DataManager::money() const { return engine::PlayerPrefs::GetInt(kMoneyKey, 0); }

// Listeners run before the new amount is stored, so one that calls money() still reads the old
// balance. An equal or lower value raises no event.
void DataManager::SetMoney(int value) {
    const int stored = money();
    if (value > stored && ShopData && !ShopData::OnMoneyAdded.empty()) {
        // The difference of two ints can exceed an int; report the most that fits.
        const long long added = static_cast<long long>(value) - stored;
        // Going from -2,000,000,000 to 2,000,000,000 adds 4,000,000,000, which is reported as
        // 2,147,483,647.
        ShopData::OnMoneyAdded.Invoke(added > INT_MAX ? INT_MAX : static_cast<int>(added));
    }
    engine::PlayerPrefs::SetInt(kMoneyKey, value);
}

int DataManager::AddMoney(int amount) {
    if (amount < 0) engine::Debug::LogWarning("DataManager: a payment of ", amount, " is refused; money stays ", money());
    if (amount <= 0) return 0;
    const int stored = money();
    // The room left is compared by subtraction because stored + amount could overflow. With
    // 2,147,483,600 stored and 100 to pay, only 47 still fit, so paid is 47.
    const int paid = stored > INT_MAX - amount ? INT_MAX - stored : amount;
    if (paid < amount)
        engine::Debug::LogWarning("DataManager: money is at its limit (", INT_MAX, "); paid ", paid, " of ", amount);
    SetMoney(stored + paid);
    return paid;
}

void DataManager::Awake() {
    if (Instance.Claim(this)) {
        engine::DontDestroyOnLoad(gameObject());
    } else {
        // A second store from a scene we came back to: it still loads (and
        // rebuilds the atlases) before it goes away at the end of the frame.
        engine::Destroy(gameObject());
    }
    // Reset before LoadMissions, which only ever raises this number.
    finishedMissionId = 0;
    openWorld = true;
    AtlasManager::Initialize();
    const std::string folder = engine::DataFolder::persistentDataPathString();
    SHOP_PATH = folder + "/" + kShopFileName;
    MISSION_PATH = folder + "/" + kMissionFileName;
    LoadShop();
    LoadMissions();
    RemoteMissionSettings::OnDataReady.Add(this, &DataManager::LoadRemoteData);
}

// Leaves ShopData set in every case: a missing or unreadable file ends in a fresh record. The
// guard is told the outcome only when a file was present.
void DataManager::LoadShop() {
    SaveFileGuard::FileState state = SaveFileGuard::Inspect(SHOP_PATH);
    if (state == SaveFileGuard::FileState::Present && FileUtils::FileExists(SHOP_PATH)) {
        // The type is written with its namespace because the member of the same name hides it
        // inside this class.
        ShopData = FileUtils::LoadJsonFile<saltmarrow::ShopData>(serializer, SHOP_PATH);
        SaveFileGuard::Remember(SHOP_PATH, ShopData != nullptr);
        if (!ShopData) engine::Debug::LogWarning("Shop file unreadable; starting from a fresh shop: ", SHOP_PATH);
    } else if (state == SaveFileGuard::FileState::Present) {
        // Something is at the path but FileExists doesn't accept it, so it is remembered as
        // unreadable without trying to load it.
        SaveFileGuard::Remember(SHOP_PATH, false);
    }
    if (!ShopData) ShopData = std::make_shared<saltmarrow::ShopData>();
}

void DataManager::LoadMissions() {
    MissionsData = std::make_shared<saltmarrow::MissionsData>();
    if (SaveFileGuard::Inspect(MISSION_PATH) != SaveFileGuard::FileState::Present) return;
    // Parsed into a separate record so that a failed or partial file can't disturb the fresh
    // catalogue made above.
    std::shared_ptr<saltmarrow::MissionsData> saved;
    if (FileUtils::FileExists(MISSION_PATH))
        saved = FileUtils::LoadJsonFile<saltmarrow::MissionsData>(serializer, MISSION_PATH);
    SaveFileGuard::Remember(MISSION_PATH, saved != nullptr);
    if (!saved) {
        engine::Debug::LogWarning("Mission file unreadable; statuses start fresh: ", MISSION_PATH);
        return;
    }
    // Only the statuses come from the file; ids the catalogue lacks are dropped.
    for (const Mission& entry : saved->missions) {
        Mission* mission = MissionsData->FindMission(entry.missionId);
        if (!mission) continue;
        mission->missionStatus = entry.missionStatus;
        // Takes the highest completed id whatever the order in the file: 7 then 3 gives 7. Ids the
        // catalogue lacks were skipped above and don't count.
        if (entry.missionStatus == MissionStatus::completed && entry.missionId > finishedMissionId)
            finishedMissionId = entry.missionId;
    }
}

void DataManager::Start() { RestoreMixerVolumes(); }

void DataManager::RestoreMixerVolumes() {
    for (const MixerVolume& v : kVolumes) {
        // The size is tested first, as the scene may name fewer mixers than the table expects. A
        // missing mixer costs only its own volumes; the loop goes on with the others.
        if (v.mixer >= audioMixers.size() || !audioMixers[v.mixer]) {
            engine::Debug::LogWarning("DataManager: no audio mixer ", v.mixer, " for ", v.parameter);
            continue;
        }
        // Stored values go to the mixer unchanged; nothing in the game writes them.
        audioMixers[v.mixer]->SetFloat(v.parameter, engine::PlayerPrefs::GetFloat(v.parameter, v.defaultValue));
    }
}

// A duplicate store also subscribed in Awake, so the handler is removed for both, while only the
// store that holds Instance waits for the writer.
void DataManager::OnDestroy() {
    try {
        RemoteMissionSettings::OnDataReady.Remove(this, &DataManager::LoadRemoteData);
    } catch (...) {
        // Leaving must not fail because the event is already gone.
    }
    // The store never goes away with its files half-way to the disk.
    if (Instance.get() == this) engine::BackgroundWriter::Flush();
}

// Saves both when focus is lost and when it returns; the argument makes no difference.
void DataManager::OnApplicationFocus(bool) { Save(); }

namespace {
// A file may be written: its record exists, the store has its path, and an
// unreadable old file was moved aside first. Logged when not.
bool ReadyToWrite(const std::string& path, bool haveRecord, const char* what) {
    if (!haveRecord) {
        engine::Debug::LogError("DataManager: no ", what, " to save");
        return false;
    }
    if (path.empty()) {
        engine::Debug::LogError("DataManager: ", what, " saved before the store started");
        return false;
    }
    // Comes last because it can move the old file: a save refused for a missing record or path
    // leaves that file where it is.
    return SaveFileGuard::SetAsideIfUnreadable(path);
}
}  // namespace

bool DataManager::Save() {
    // A background save still writing would otherwise land after this one.
    engine::BackgroundWriter::Flush();
    // One file failing doesn't stop the other; the result is true only when both were written.
    bool ok = true;
    auto write = [&](const std::string& path, const auto& record, const char* what) {
        if (!ReadyToWrite(path, record != nullptr, what)) {
            ok = false;
            return;
        }
        std::string error;
        if (!FileUtils::SaveJsonFile(path, *record, &error)) {
            engine::Debug::LogError("Cannot save ", path, ": ", error);
            ok = false;
        }
    };
    write(SHOP_PATH, ShopData, "shop");
    write(MISSION_PATH, MissionsData, "missions");
    return ok;
}

void DataManager::SaveInBackground(std::function<void(bool ok)> done) {
    struct Outcome {
        // One count for each of the two write calls below, each of which must report exactly once.
        // Another file needs a higher count, or done would run too early.
        int waiting = 2;
        bool ok = true;
        std::mutex mutex;
    };
    auto outcome = std::make_shared<Outcome>();
    // Done before any write is queued, since the writer's callback may post to the dispatcher at
    // once.
    engine::MainThreadDispatcher::Install();
    // Runs once per file on the writer's thread; the last one tells the main thread.
    auto report = [outcome, done = std::move(done)](bool ok) {
        // Both results are copied out under the lock, so posting happens after it is released. If
        // the shop fails and the missions succeed, the count goes 2, 1, 0 and done receives false.
        bool last = false, allOk = false;
        {
            std::lock_guard lock(outcome->mutex);
            outcome->ok = outcome->ok && ok;
            last = --outcome->waiting == 0;
            allOk = outcome->ok;
        }
        if (last && done) engine::MainThreadDispatcher::Post([done, allOk] { done(allOk); });
    };
    auto write = [&](const std::string& path, const auto& record, const char* what) {
        if (!ReadyToWrite(path, record != nullptr, what)) {
            // A refused file never reaches the writer, so it reports here on the calling thread.
            // Without this the count would never reach 0 and done would never run.
            report(false);
            return;
        }
        // The text is made before the call returns, so later changes to the record don't reach
        // this write and the writer's thread never touches the record.
        engine::BackgroundWriter::Write(path, serializer.Serialize(*record),
                                        [path, report](bool ok, const std::string& error) {
                                            if (!ok) engine::Debug::LogError("Cannot save ", path, ": ", error);
                                            report(ok);
                                        });
    };
    write(SHOP_PATH, ShopData, "shop");
    write(MISSION_PATH, MissionsData, "missions");
}

void DataManager::LoadRemoteData() {
    try {
        if (!MissionsData) MissionsData = std::make_shared<saltmarrow::MissionsData>();
        RemoteMissionSettings* remote = RemoteMissionSettings::Current();
        if (!remote) return;
        std::vector<Mission>& missions = MissionsData->missions;
        for (const RemoteMissionSettings::MissionEntity& entry : remote->Missions) {
            auto at = std::find_if(missions.begin(), missions.end(),
                                   [&](const Mission& m) { return m.missionId == entry.Id; });
            // Remote entries can change missions of the catalogue but not add new ones.
            if (at == missions.end()) continue;
            std::string error;
            std::shared_ptr<Mission> replacement = serializer.Deserialize<Mission>(entry.Json, error);
            // The text parsed, but carries another id than its entry, say 9 inside the entry for
            // 4. Setting error makes the next test reject it.
            if (replacement && replacement->missionId != entry.Id)
                error = "it names mission " + std::to_string(replacement->missionId);
            if (!replacement || !error.empty()) {
                // A broken or misplaced text must not move another mission into this slot.
                engine::Debug::LogWarning("Remote mission ", entry.Id, " ignored (", error, "); built-in values kept");
                continue;
            }
            // The assignment below overwrites the whole mission, status included, so the player's
            // progress is held here and put back afterwards.
            const MissionStatus status = at->missionStatus;
            *at = *replacement;
            at->missionStatus = status;
        }
    } catch (const std::exception& e) {
        // Entries applied so far stay applied.
        engine::Debug::LogWarning("DataManager: remote missions: ", e.what());
    }
}

// Returns a copy, so changing it leaves the catalogue as it is. Callers recognise an unknown id by
// missionId being -1.
Mission DataManager::GetMission(int id) const {
    if (MissionsData)
        if (const Mission* mission = MissionsData->FindMission(id)) return *mission;
    Mission none;
    none.missionId = -1;
    return none;
}

void DataManager::SetAudioMixerPaths(const std::vector<std::string>& paths) {
    m_audioMixerPaths = paths;
    audioMixers.clear();
    // An empty path still takes a slot, as a null mixer. Dropping it would shift the later ones:
    // with {"", "b"}, b has to stay at index 1 to receive the volumes meant for mixer 1.
    for (const std::string& p : paths) audioMixers.push_back(p.empty() ? nullptr : engine::AssetDatabase::Load<engine::AudioMixer>(p));
}

// The mixer property reads back the stored paths, not the loaded mixers, and its setter goes
// through SetAudioMixerPaths so that the two lists change together.
void DataManager::Reflect(engine::TypeBuilder<DataManager>& t) {
    t.Field("finishedMissionId", &DataManager::finishedMissionId);
    t.Field("openWorld", &DataManager::openWorld);
    // Mixers are assets, named by path in scene files.
    t.template Property<std::vector<std::string>>(
        "audioMixers", [](const DataManager& d) { return d.m_audioMixerPaths; },
        [](DataManager& d, const std::vector<std::string>& paths) { d.SetAudioMixerPaths(paths); });
    t.Operation("Save", &DataManager::Save);
    t.Operation("LoadRemoteData", &DataManager::LoadRemoteData);
    t.Operation("GetMission", &DataManager::GetMission);
    t.Operation("money", &DataManager::money);
    t.Operation("SetMoney", &DataManager::SetMoney);
}

}  // namespace saltmarrow
