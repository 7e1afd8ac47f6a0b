#include "game/menus/StartUI.h"

#include "game/GameData.h"
#include "game/missionflow/GameManager.h"
#include "game/missionflow/MissionCurrentData.h"
#include "game/scenes/SceneTransition.h"
#include "player/AdvertisingHelperLink.h"
#include "player/PlayerInput.h"

#include "kit/CameraShake.h"
#include "sdk/core/CommandConsole.h"
#include "kit/ScreenFader.h"
#include "kit/TimelinePlayer.h"

#include "engine/audio/AudioCodecs.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Cursor.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/BackStack.h"
#include "engine/ui/PointerEventSystem.h"

#include <cmath>
#include <limits>

namespace saltmarrow {

namespace {
// Freeing the pointer is immediate. Locking it is the player input's business when
// there is one: it locks for mouse look once the player has control again and
// nothing covers the game (and never on a touch screen).
void ShowPointer(bool shown) {
    if (!shown && PlayerInput::Instance()) return;
    engine::Cursor::SetLockState(shown ? engine::CursorLockMode::None : engine::CursorLockMode::Locked);
    engine::Cursor::SetVisible(shown);
}
void SetShown(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}
}  // namespace

bool StartUI::AnyPaused() {
    for (StartUI* ui : engine::FindObjectsOfType<StartUI>(true))
        if (ui->m_InPause) return true;
    return false;
}

void StartUI::Start() {
    if (GameData::mobile) alwaysDisplayMouse = true;
    ShowPointer(alwaysDisplayMouse);
    for (kit::TimelinePlayer* t : engine::FindObjectsOfType<kit::TimelinePlayer>(true)) m_timelines.emplace_back(t);
    ReadSfxVolume();
    SetEffectVolumes(SFXVolume);
}

void StartUI::OnDestroy() {
    // Leaving the scene from the pause menu must not leave the pointer locked in the menu.
    if (m_InPause) ShowPointer(true);
}

void StartUI::ReadSfxVolume() {
    float v = engine::PlayerPrefs::GetFloat(kSfxKey, std::numeric_limits<float>::quiet_NaN());
    if (!std::isfinite(v)) {
        if (engine::PlayerPrefs::HasKey(kSfxKey))
            engine::Debug::LogWarning("StartUI: the stored \"", kSfxKey, "\" is not a number; using 0 dB");
        v = 0;
    }
    SFXVolume = v;
}

void StartUI::SetEffectVolumes(float db) {
    if (!mixers.empty() && mixers[0]) mixers[0]->SetFloat(kMainEffects, db);
    if (mixers.size() > 1 && mixers[1])
        for (const char* p : kVehicleEffects) mixers[1]->SetFloat(p, db);
}

// The pause button of the player input opens the menu once a mission has begun.
// On a desktop, Escape (or a gamepad's Start) also opens it in the free game, as
// players expect; on touch screens the Part's rule alone holds.
bool StartUI::PauseButtonWorks() const {
    GameManager* flow = GameManager::Instance();
    if (!flow || !flow->controlsEnabled()) return false;
    if (flow->missionStarted()) return true;
    MissionCurrentData* record = MissionCurrentData::Instance();
    return !PlayerInput::UsesTouchControls() && (!record || record->current == 0);
}

void StartUI::Update() {
    // Escape also closes the developer console and the topmost open window (the shop,
    // the calendar): that press is theirs, not a pause.
    const bool console = Ostrel::Core::CommandConsole::IsOpen();
    const bool consoleHadIt = console || m_consoleWasOpen || engine::ui::BackStack::ClosedThisFrame();
    m_consoleWasOpen = console;
    PlayerInput* input = PlayerInput::Instance();
    if (input && input->Pause() && !consoleHadIt && PauseButtonWorks()) SwitchPauseState();
}

void StartUI::SwitchPauseState() {
    if (!m_InPause) AdvertisingHelperLink::ShowInterstitialOnPause();
    if (m_InPause && engine::Time::timeScale() > 0) return;
    if (!m_InPause && kit::ScreenFader::IsFading()) return;
    const bool pausing = !m_InPause;
    if (!alwaysDisplayMouse) ShowPointer(pausing);
    for (const auto& ref : m_timelines) {
        kit::TimelinePlayer* t = ref.get();
        if (!t) continue;
        if (pausing && t->state() == kit::PlayState::Playing) t->Pause();
        else if (!pausing && t->state() == kit::PlayState::Paused) t->Resume();
    }
    if (pausing) kit::CameraShake::Stop();
    if (PlayerInput* input = PlayerInput::Instance()) {
        if (pausing) input->ReleaseControl();
        else input->GainControl();
    }
    engine::Time::SetTimeScale(pausing ? 0.0f : 1.0f);
    SetShown(pauseCanvas.get(), pausing);
    SetShown(optionsCanvas.get(), false);
    SetShown(controlsCanvas.get(), false);
    SetShown(audioCanvas.get(), false);
    m_InPause = !m_InPause;
    if (m_InPause) {
        SetEffectVolumes(engine::AudioMixer::kSilenceDb);
    } else {
        ReadSfxVolume();
        SetEffectVolumes(SFXVolume);
        // Keys and the gamepad go back to the player, not to a widget of the menu.
        if (auto* events = engine::ui::PointerEventSystem::current()) events->SetSelectedGameObject(nullptr);
    }
}

// Marks the menu paused so that the switch resumes. When the switch refuses (time
// runs, so there was no pause to end) the mark is taken back: left set, it would
// make every later pause press count as a resume, and the menu would never open.
void StartUI::ResumeIfPaused() {
    const bool was = m_InPause;
    m_InPause = true;
    SwitchPauseState();
    if (m_InPause && engine::Time::timeScale() > 0) m_InPause = was;
}

void StartUI::ExitPause() { ResumeIfPaused(); }

void StartUI::RestartLevel() {
    ResumeIfPaused();
    if (engine::Scene* scene = engine::SceneManager::GetActiveScene()) SceneTransition::LoadNow(scene->name());
}

void StartUI::Quit() { SceneTransition::LoadNow(kMenuScene); }

void StartUI::Reflect(engine::TypeBuilder<StartUI>& t) {
    t.Field("alwaysDisplayMouse", &StartUI::alwaysDisplayMouse);
    t.Field("pauseCanvas", &StartUI::pauseCanvas);
    t.Field("optionsCanvas", &StartUI::optionsCanvas);
    t.Field("controlsCanvas", &StartUI::controlsCanvas);
    t.Field("audioCanvas", &StartUI::audioCanvas);
    t.Field("mixers", &StartUI::mixers);  // asset paths in scene files
    t.Field("SFXVolume", &StartUI::SFXVolume);
    t.Operation("SwitchPauseState", &StartUI::SwitchPauseState);
    t.Operation("ExitPause", &StartUI::ExitPause);
    t.Operation("RestartLevel", &StartUI::RestartLevel);
    t.Operation("Quit", &StartUI::Quit);
    t.Operation("inPause", &StartUI::inPause);
}

}  // namespace saltmarrow
