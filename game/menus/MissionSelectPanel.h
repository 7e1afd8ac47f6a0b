#pragma once
// The menu's paged mission list: 15 missions a page (the free game is not
// listed), open entries to play and locked ones that say what unlocks them,
// a "New" badge on the next mission to play, and gaps where a mission is
// switched off. Each entry's button calls OnButton with the mission id.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class Atlas;
class MissionsData;

class MissionSelectPanel : public engine::Component {
public:
    static constexpr int kMissionsPerPage = 15;
    static constexpr const char* kLockedText = "Complete previous mission to unlock this one.";
    static constexpr const char* kNextPage = "NextPageButton";
    static constexpr const char* kPreviousPage = "PreviousPageButton";

    /// Child 0: the open entry template, child 1: the locked one.
    engine::Ref<engine::GameObject> missionButtonTemplate;
    engine::Ref<engine::GameObject> missionList;
    engine::Ref<engine::GameObject> missionSelectBackButton;
    engine::Ref<engine::GameObject> previousPageButton;
    engine::Ref<engine::GameObject> nextPageButton;

    void OnClick(engine::GameObject* clicked);
    void OnButton(const std::string& name);
    void ReBuildMissions();

    int currentPage() const { return m_currentPage; }
    int totalPages() const { return m_totalPages; }
    /// The page-building routine has finished and the page buttons are shown.
    bool pageReady() const { return m_pageReady; }

    void Awake() override;
    void Start() override;
    static void Reflect(engine::TypeBuilder<MissionSelectPanel>& t);

private:
    engine::Routine BuildPage();
    void AddEntry(int index);
    static std::shared_ptr<MissionsData> Catalogue();
    static int FinishedMissionId();

    std::shared_ptr<Atlas> m_targetsAtlas;
    int m_currentPage = 1;
    int m_totalPages = 1;
    bool m_pageReady = false;
    engine::CoroutineHandle m_building;
};

}  // namespace saltmarrow
