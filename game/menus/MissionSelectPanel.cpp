/*
 * Shows the mission catalogue in pages and starts the mission that is picked. Start chooses the
 * opening page from the last finished mission, then ReBuildMissions runs BuildPage, which empties
 * the list and has AddEntry fill it. Page buttons and entries lead to OnButton, whose text is
 * either a page command or a mission number; a mission goes into MissionCurrentData and is loaded
 * through Menu. Slot 0 of the catalogue is left out of the pages. Awake has to run before Start,
 * which clamps to the page count set there.
 */
#include "game/menus/MissionSelectPanel.h"

#include "game/DataManager.h"
#include "game/menus/Menu.h"
#include "game/missionflow/MissionCurrentData.h"
#include "game/scenes/SceneTransition.h"
#include "ui/Atlas.h"
#include "ui/AtlasManager.h"

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <charconv>

namespace saltmarrow {

namespace {

// Gives the first match in visiting order, or null, and does not count the root itself. The visit
// goes on after a match, so found is tested to keep the first. root must not be null.
engine::GameObject* FindDescendant(engine::GameObject* root, const std::string& name) {
    engine::GameObject* found = nullptr;
    root->VisitHierarchy([&](engine::GameObject* go) {
        if (!found && go != root && go->name() == name) found = go;
    });
    return found;
}

void SetText(engine::GameObject* entry, const char* child, const std::string& value) {
    engine::GameObject* go = FindDescendant(entry, child);
    auto* text = go ? go->GetComponent<engine::ui::Text>() : nullptr;
    if (text) text->text = value;
    else engine::Debug::LogWarning("MissionSelectPanel: entry template has no text \"", child, "\"");
}

void SetShown(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

}  // namespace

// Falls back to one default-built catalogue, shared by later calls, when there is no store or the
// store holds none. Callers can therefore use the result without a null test.
std::shared_ptr<MissionsData> MissionSelectPanel::Catalogue() {
    DataManager* store = DataManager::Instance.get();
    if (store && store->MissionsData) return store->MissionsData;
    static auto builtIn = std::make_shared<MissionsData>();
    return builtIn;
}

// Without a store nothing counts as finished, which leaves only missions up to number 1 unlocked.
int MissionSelectPanel::FinishedMissionId() {
    DataManager* store = DataManager::Instance.get();
    return store ? store->finishedMissionId : 0;
}

void MissionSelectPanel::Awake() {
    // Read once here; if it is null, the entries get no target picture.
    m_targetsAtlas = AtlasManager::gorlundTargetsAtlas;
    m_currentPage = 1;
    const int size = static_cast<int>(Catalogue()->missions.size());
    // Slot 0 is not counted and the division rounds up. With 15 per page, a size of 31 gives (30 +
    // 14) / 15 = 2 pages and 32 gives 45 / 15 = 3. An empty catalogue still has one page.
    m_totalPages = std::max(1, (size - 1 + kMissionsPerPage - 1) / kMissionsPerPage);
}

void MissionSelectPanel::Start() {
    const int finished = FinishedMissionId();
    m_currentPage = finished > 30 ? 3 : finished > 15 ? 2 : 1;
    // A short catalogue can have fewer pages than the choice above assumes: with one page, 3
    // becomes 1.
    m_currentPage = std::clamp(m_currentPage, 1, m_totalPages);
    auto rewire = [this](engine::GameObject* go, const char* name) {
        auto* button = go ? go->GetComponent<engine::ui::Button>() : nullptr;
        if (!button) return;
        // Listeners already on the button go first, so that one press does not also run older
        // handlers. The new one keeps name as a bare pointer, so it must outlive the button's use.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(this, [this, name] { OnButton(name); });
    };
    rewire(nextPageButton.get(), kNextPage);
    rewire(previousPageButton.get(), kPreviousPage);
    ReBuildMissions();
}

void MissionSelectPanel::ReBuildMissions() {
    // A build still in its waits is stopped, or it would report its page ready and clear
    // m_building while the new build is under way.
    if (m_building) StopCoroutine(m_building);
    m_building = StartCoroutine(BuildPage());
}

engine::Routine MissionSelectPanel::BuildPage() {
    // Stays false until the entries are in, the buttons are back and one more frame has passed, so
    // pageReady can be polled after a page change.
    m_pageReady = false;
    SetShown(nextPageButton.get(), false);
    SetShown(previousPageButton.get(), false);
    SetShown(missionSelectBackButton.get(), false);
    if (engine::GameObject* list = missionList.get()) {
        // Switched off as well as destroyed, so the old page is gone from this frame on.
        for (int i = list->transform()->childCount() - 1; i >= 0; --i) {
            // Going from the last child to the first keeps the remaining indices right even if a
            // child leaves the list on the way.
            engine::GameObject* old = list->transform()->GetChild(i)->gameObject();
            old->SetActive(false);
            engine::Destroy(old);
        }
    }
    const int size = static_cast<int>(Catalogue()->missions.size());
    for (int k = 0; k < kMissionsPerPage; ++k) {
        // The 1 skips slot 0: with 15 per page, page 2 runs from 1 * 15 + 1 = 16 to 30.
        const int index = (m_currentPage - 1) * kMissionsPerPage + 1 + k;
        // A disabled mission is not replaced by one from the next page, so a page may hold fewer
        // entries than kMissionsPerPage.
        if (index >= size || !Catalogue()->missions[static_cast<size_t>(index)].enabled) continue;  // a gap
        AddEntry(index);
    }
    co_await engine::WaitForSecondsRealtime{0.1f};
    SetShown(nextPageButton.get(), m_currentPage < m_totalPages);
    SetShown(previousPageButton.get(), m_currentPage != 1);
    SetShown(missionSelectBackButton.get(), true);
    co_await engine::NextFrame{};
    m_pageReady = true;
    // Marks that no build is running, so the next ReBuildMissions has nothing to stop.
    m_building = {};
}

// index must lie inside the catalogue; BuildPage tests this before the call.
void MissionSelectPanel::AddEntry(int index) {
    engine::GameObject* templates = missionButtonTemplate.get();
    engine::GameObject* list = missionList.get();
    // Two templates are needed: child 0 for an open mission and child 1 for a locked one.
    if (!templates || !list || templates->transform()->childCount() < 2) {
        engine::Debug::LogError("MissionSelectPanel: the entry templates or the list are not wired");
        return;
    }
    // The temporary pointer is gone after this line, so the reference relies on the store or the
    // built-in fallback to keep the catalogue alive.
    const Mission& mission = Catalogue()->missions[static_cast<size_t>(index)];
    // The mission after the last finished one is open, later ones are locked: with 4 finished, 5
    // is open and 6 is locked.
    const bool locked = FinishedMissionId() + 1 < mission.missionId;
    engine::GameObject* source = templates->transform()->GetChild(locked ? 1 : 0)->gameObject();
    source->SetActive(true);
    engine::GameObject* entry = engine::Instantiate(source, transform()->position(), transform()->rotation());
    entry->transform()->SetParent(list->transform(), false);
    entry->transform()->SetLocalScale({1, 1, 1});
    entry->transform()->SetLocalPosition({0, 0, 0});
    if (auto* rect = entry->GetComponent<engine::ui::RectTransform>()) rect->anchoredPosition = {0, 0};
    entry->SetName(std::to_string(index));

    SetText(entry, "Number", std::to_string(index));
    SetText(entry, "Header", mission.title);
    SetText(entry, "Description", locked ? kLockedText : mission.description);
    if (engine::GameObject* target = FindDescendant(entry, "Target"))
        if (auto* image = target->GetComponent<engine::ui::Image>())
            image->sprite = m_targetsAtlas ? m_targetsAtlas->Get(mission.target) : nullptr;
    if (auto* button = entry->GetComponent<engine::ui::Button>()) {
        button->onClick.RemoveAllListeners();
        // Uses missionId because OnButton looks the mission up by that number, not by its place in
        // the catalogue.
        const std::string id = std::to_string(mission.missionId);
        button->onClick.AddListener(this, [this, id] { OnButton(id); });
    }
    SetShown(FindDescendant(entry, "New"), index == FinishedMissionId() + 1);
}

void MissionSelectPanel::OnClick(engine::GameObject* clicked) {
    if (clicked) OnButton(clicked->name());
}

// Page commands change the page within 1 to m_totalPages and rebuild it, even when the page stays
// the same.
void MissionSelectPanel::OnButton(const std::string& name) {
    if (name == kNextPage) {
        m_currentPage = std::min(m_currentPage + 1, m_totalPages);
        ReBuildMissions();
    } else if (name == kPreviousPage) {
        m_currentPage = std::max(m_currentPage - 1, 1);
        ReBuildMissions();
    }
    // A name with "Button" in it stops here and is not read as a mission number.
    if (name.find("Button") != std::string::npos) return;

    int id = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
    const auto& missions = Catalogue()->missions;
    // The whole text must be a number that some mission carries. For "12a" the parse yields 12 but
    // ends before the last letter, so it is refused; an empty name fails in the parse itself.
    const bool known = ec == std::errc() && end == name.data() + name.size() &&
                       std::any_of(missions.begin(), missions.end(), [&](const Mission& m) { return m.missionId == id; });
    if (!known) {
        engine::Debug::LogError("MissionSelectPanel: '", name, "' is not a mission of the catalogue; nothing started");
        return;
    }
    // Tested before anything is written, so a press during a load leaves the chosen mission alone.
    if (SceneTransition::IsRunning()) {
        engine::Debug::LogWarning("MissionSelectPanel: mission ", id, " ignored, the game is already loading");
        return;
    }
    // Fetched before the writes below, so without a menu both the record and openWorld keep their
    // values.
    Menu* menu = Menu::Instance.get();
    if (!menu) {
        engine::Debug::LogError("MissionSelectPanel: no menu to start mission ", id, " from");
        return;
    }
    if (DataManager* store = DataManager::Instance.get()) store->openWorld = false;
    // Has to be set before LoadGame, which takes no mission argument.
    MissionCurrentData::GetOrCreate()->current = id;
    menu->LoadGame();
}

void MissionSelectPanel::Reflect(engine::TypeBuilder<MissionSelectPanel>& t) {
    t.Field("missionButtonTemplate", &MissionSelectPanel::missionButtonTemplate);
    t.Field("missionList", &MissionSelectPanel::missionList);
    t.Field("missionSelectBackButton", &MissionSelectPanel::missionSelectBackButton);
    t.Field("previousPageButton", &MissionSelectPanel::previousPageButton);
    t.Field("nextPageButton", &MissionSelectPanel::nextPageButton);
    t.Operation("currentPage", &MissionSelectPanel::currentPage);
    t.Operation("totalPages", &MissionSelectPanel::totalPages);
    t.Operation("pageReady", &MissionSelectPanel::pageReady);
    t.Operation("OnClick", &MissionSelectPanel::OnClick);
    t.Operation("OnButton", &MissionSelectPanel::OnButton);
    t.Operation("ReBuildMissions", &MissionSelectPanel::ReBuildMissions);
}

}  // namespace saltmarrow
