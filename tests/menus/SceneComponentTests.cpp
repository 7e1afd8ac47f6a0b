// Loading pictures in turn, the splash, scene changes by name, the pause menu's
// volumes and time.
#include "MenuTestScene.h"

#include "game/menus/FinishGamePanel.h"
#include "game/menus/StartUI.h"
#include "game/scenes/DisableAfterTime.h"
#include "game/scenes/DontDestroy.h"
#include "game/scenes/LoadingCircle.h"
#include "game/scenes/TitleChanger.h"
#include "game/scenes/ChangeScene.h"
#include "game/scenes/RandomLoadingScreenImage.h"
#include "game/scenes/SceneTransition.h"

#include "kit/ScreenFader.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Cursor.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteSheet.h"

#include <cmath>

using namespace engine;
using namespace saltmarrow;
using namespace menutest;

namespace {

// Drives menu and scene components through whole frames and checks what they leave in scene
// objects, PlayerPrefs, audio mixers, the log and the time scale. A test builds an object or loads
// a scene, sets the component's fields, then steps frames, counted here at 60 a second. Components
// that act on activation sit on an object that is switched off first, so that their fields are in
// place when it is switched on. The pause menu tests share a fixture holding two mixers, and a
// stored volume must be in PlayerPrefs before the menu is made if it is to count at the start.
class SceneComponents : public MenuScene {};

TEST_F(SceneComponents, LoadingPicturesComeInTurnAndAStaleIndexStartsAgain) {
    auto pictures = ui::SpriteLibrary::LoadAll("Sprites/LoadingScreens");
    ASSERT_EQ(pictures.size(), 3u);
    // Each call makes a new component, so the turn can only carry over through the index stored in
    // PlayerPrefs. The fields are filled before the step, so that the frame finds them set.
    auto show = [&](std::vector<std::shared_ptr<Sprite>> list) {
        GameObject* go = GameObject::Create("LoadingPicture");
        auto* image = go->AddComponent<ui::Image>();
        auto* loading = go->AddComponent<RandomLoadingScreenImage>();
        loading->imageComponent = image;
        loading->loadingScreens = std::move(list);
        Step(1);
        return std::pair{loading->shownIndex(), image->sprite};
    };
    // The stored index has to start absent or at 0 for this to hold. With three pictures the turn
    // wraps after index 2, so the fourth showing is picture 0 again.
    for (int expected : {0, 1, 2, 0, 1}) {
        auto [index, sprite] = show(pictures);
        EXPECT_EQ(index, expected);
        EXPECT_EQ(sprite, pictures[static_cast<size_t>(expected)]);
    }
    // The key holds the index to show next, not the last one shown. 7 lies outside a list of
    // three, so picture 0 is shown and 1 is stored.
    PlayerPrefs::SetInt(RandomLoadingScreenImage::kIndexKey, 7);  // the list got shorter since
    EXPECT_EQ(show(pictures).first, 0);
    EXPECT_EQ(PlayerPrefs::GetInt(RandomLoadingScreenImage::kIndexKey), 1);

    LogCapture log(LogLevel::Warning);
    // The stored index is 1 here, which is the empty entry. The component still reports index 1,
    // falls back to the first picture and moves the key on to 2, so a missing picture does not
    // hold up the turn.
    auto [index, sprite] = show({pictures[0], nullptr, pictures[2]});  // picture 1 failed to load
    EXPECT_EQ(index, 1);
    EXPECT_EQ(sprite, pictures[0]);
    EXPECT_TRUE(log.Contains("did not load"));
    EXPECT_EQ(PlayerPrefs::GetInt(RandomLoadingScreenImage::kIndexKey), 2);
}

TEST_F(SceneComponents, TheSplashFillsInAboutASecondThenTheMenuLoads) {
    Load("Splash");
    auto* fill = Find("/SplashCanvas/ProgressBar/Fill")->GetComponent<ui::Image>();
    // Starts below an empty bar, so the first comparison passes; after that the bar may stand
    // still but not shrink.
    float last = -1;
    int frames = 0;
    // The scene name is checked before each use of fill, which belongs to the splash scene. The
    // limit of 200 frames ends the loop if the menu never comes, and the name check after it then
    // fails.
    while (SceneManager::GetActiveScene()->name() == "Splash" && frames < 200) {
        EXPECT_GE(fill->fillAmount(), last);
        last = fill->fillAmount();
        Step(1);
        ++frames;
    }
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu");
    // The tolerance allows roughly 54 to 66 frames.
    EXPECT_NEAR(frames / 60.0f, 1.0f, 0.1f);
    EXPECT_NE(GameObject::Find("Scene 0 Object"), nullptr);  // it lives on
}

TEST_F(SceneComponents, AnUnknownSceneNameIsRefusedAndTheSceneGoesOn) {
    Load("Menu");
    LogCapture log(LogLevel::Error);
    GameObject* go = GameObject::Create("Door");
    // Switched off while the scene name is set, because the component acts as soon as it is
    // activated: the error is expected with no frame stepped in between.
    go->SetActive(false);
    go->AddComponent<ChangeScene>()->sceneToLoad = "Atlantis";
    go->SetActive(true);
    EXPECT_TRUE(log.Contains("there is no scene 'Atlantis'"));
    EXPECT_FALSE(SceneTransition::IsRunning());
    // A second and a half of frames, so that a scene change or fade started by mistake would have
    // time to show.
    Step(90);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu");
    EXPECT_FALSE(kit::ScreenFader::Instance()->alphaOf(kit::FadeType::Loading) > 0);
}

// Holds the mixers that the menu writes to. The music starts at -7, a level the tests can
// recognise, so they can tell that pausing leaves it alone.
class PauseMenu : public MenuScene {
protected:
    void SetUp() override {
        MenuScene::SetUp();
        main = AssetDatabase::Load<AudioMixer>("Audio/Mixers/Main");
        vehicles = AssetDatabase::Load<AudioMixer>("Audio/Mixers/Vehicles");
        main->SetFloat("MusicVolume", -7);
    }
    // The step lets the menu start, and by its end the stored effects volume has reached the
    // mixer. Preferences meant for the start must therefore be set before this call.
    StartUI* MakePauseMenu() {
        GameObject* prefab = AssetDatabase::LoadPrefab("Resources/Prefabs/Menus/PauseMenu");
        GameObject* go = Instantiate(prefab);
        Step(1);
        return go->GetComponent<StartUI>();
    }
    static float Get(const std::shared_ptr<AudioMixer>& m, const char* p) {
        // No test expects this value, so a failed read that leaves it untouched cannot pass for a
        // real volume.
        float v = 12345;
        EXPECT_TRUE(m->GetFloat(p, v)) << p;
        return v;
    }
    std::shared_ptr<AudioMixer> main, vehicles;
};

TEST_F(PauseMenu, PauseSilencesTheEffectsAndStopsTimeResumeRestoresTheStoredVolume) {
    PlayerPrefs::SetFloat(StartUI::kSfxKey, -12);
    StartUI* pause = MakePauseMenu();
    EXPECT_EQ(Get(main, "SFXVolume"), -12);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);  // playing with the mouse

    // The same call pauses and resumes, depending on the current state; ExitPause below only
    // resumes.
    pause->SwitchPauseState();
    EXPECT_TRUE(pause->inPause());
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(pause->pauseCanvas->activeSelf());
    EXPECT_EQ(Get(main, "SFXVolume"), AudioMixer::kSilenceDb);
    for (const char* p : StartUI::kVehicleEffects) EXPECT_EQ(Get(vehicles, p), AudioMixer::kSilenceDb) << p;
    EXPECT_EQ(Get(main, "MusicVolume"), -7);  // the music plays on
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);

    // Resuming has to read the key again: a menu that remembered the volume from its start would
    // bring back -12 instead of -3. The vehicle effects follow this same key.
    PlayerPrefs::SetFloat(StartUI::kSfxKey, -3);  // changed on the audio screen meanwhile
    pause->ExitPause();
    EXPECT_FALSE(pause->inPause());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(pause->pauseCanvas->activeSelf());
    EXPECT_EQ(Get(main, "SFXVolume"), -3);
    for (const char* p : StartUI::kVehicleEffects) EXPECT_EQ(Get(vehicles, p), -3) << p;
    EXPECT_EQ(Get(main, "MusicVolume"), -7);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
}

TEST_F(PauseMenu, AStoredEffectsVolumeThatIsNotANumberCountsAsZero) {
    PlayerPrefs::SetString(StartUI::kSfxKey, "loud");
    LogCapture log(LogLevel::Warning);
    StartUI* pause = MakePauseMenu();
    EXPECT_TRUE(log.Contains("is not a number"));
    EXPECT_EQ(pause->SFXVolume, 0);
    EXPECT_EQ(Get(main, "SFXVolume"), 0);
    // Pauses, then resumes. The effects must come back to the fallback of 0 rather than stay at
    // the silence set by the pause.
    pause->SwitchPauseState();
    pause->SwitchPauseState();
    EXPECT_EQ(Get(main, "SFXVolume"), 0);
}

TEST_F(PauseMenu, TheAudioScreenStoresVolumesAndTheEffectsWaitForTheEndOfThePause) {
    StartUI* pause = MakePauseMenu();
    // Each slider sits in a row named after it, so "MusicVolume" is found at
    // "MusicVolumeRow/MusicVolume".
    auto slider = [&](const char* name) {
        return pause->audioCanvas->transform()->Find(std::string(name) + "Row/" + name)->gameObject()->GetComponent<ui::Slider>();
    };
    pause->SwitchPauseState();
    pause->audioCanvas->SetActive(true);
    slider("MusicVolume")->SetValue(-20);
    EXPECT_EQ(PlayerPrefs::GetFloat("MusicVolume"), -20);
    EXPECT_EQ(Get(main, "MusicVolume"), -20);  // the music changes at once
    // The slider is called EffectsVolume, but its preference key and mixer parameter are both
    // SFXVolume. Only the preference may change now; the mixer gets -10 when the pause ends.
    slider("EffectsVolume")->SetValue(-10);
    EXPECT_EQ(PlayerPrefs::GetFloat("SFXVolume"), -10);
    EXPECT_EQ(Get(main, "SFXVolume"), AudioMixer::kSilenceDb);  // still paused: silent
    // What is stored is the mixer's silence level, not the -40 shown on the slider.
    slider("MasterVolume")->SetValue(-40);  // the lowest end is silence
    EXPECT_EQ(PlayerPrefs::GetFloat("MasterVolume"), AudioMixer::kSilenceDb);
    pause->ExitPause();
    EXPECT_EQ(Get(main, "SFXVolume"), -10);
    for (const char* p : StartUI::kVehicleEffects) EXPECT_EQ(Get(vehicles, p), -10) << p;
    // Puts the master level at 0, so that the mixer is not left at the level the slider gave it.
    main->SetFloat("MasterVolume", 0);
}

TEST_F(PauseMenu, NoPauseWhileTheScreenFadesAndExitOnlyWhenPaused) {
    StartUI* pause = MakePauseMenu();
    // Starts a fade, during which the pause request below must be ignored without touching the
    // time scale.
    kit::ScreenFader::FadeSceneOut(kit::FadeType::Loading);
    pause->SwitchPauseState();
    EXPECT_FALSE(pause->inPause());
    EXPECT_EQ(Time::timeScale(), 1);
    // A little over a second for the fade to run, so that ExitPause is tried with the menu simply
    // not paused.
    Step(70);
    pause->ExitPause();  // not paused: nothing to resume
    EXPECT_FALSE(pause->inPause());
    EXPECT_EQ(Time::timeScale(), 1);
}

}  // namespace

namespace {

TEST_F(SceneComponents, TheEndOfGamePanelTypesItsTextsWithATickThenGoes) {
    GameObject* parent = GameObject::Create("FinishGamePanel");
    GameObject* sheet = GameObject::Create("Sheet", parent->transform());
    // The panel starts typing when activated, so its texts and sound have to be assigned while the
    // sheet is off.
    sheet->SetActive(false);
    auto* panel = sheet->AddComponent<FinishGamePanel>();
    auto make = [&](const char* name) { return GameObject::Create(name, sheet->transform())->AddComponent<ui::Text>(); };
    panel->title = make("Title");
    panel->message = make("Message");
    panel->smallPrint = make("SmallPrint");
    auto* tick = sheet->AddComponent<AudioSource>();
    tick->clip = AssetDatabase::Load<AudioClip>("Audio/typing_tick.wav");
    panel->typingSound = tick;
    // Old text that the panel must clear: right after activation the title is "C", the first
    // letter of the new text, before a frame has been stepped.
    panel->title->text = "old";
    Time::SetTimeScale(0);  // the game has stopped after the last mission: the panel types in real time
    sheet->SetActive(true);
    EXPECT_EQ(panel->title->text, "C");
    Step(60);
    EXPECT_GT(panel->title->text.size(), 1u);
    // The small print is typed last, so once it ends in a full stop the title and message must be
    // complete. The wait is limited to 3600 frames, a minute of steps.
    EXPECT_TRUE(StepUntil([&] { return !panel->smallPrint->text.empty() && panel->smallPrint->text.back() == '.'; }, 60 * 60));
    EXPECT_EQ(panel->title->text, "Congratulations!");
    // The sentence is 52 characters long; whatever follows it in the message is left unchecked.
    EXPECT_EQ(panel->message->text.substr(0, 52), "You have completed all currently available missions.");
    EXPECT_TRUE(parent->activeSelf());
    // 15 seconds plus ten frames of slack. The time scale is still 0, so this delay must run in
    // real time too.
    Step(60 * 15 + 10);
    EXPECT_FALSE(parent->activeSelf());  // 15 s later the panel's parent goes
}

TEST_F(SceneComponents, SmallPiecesTitleSpinnerTimedHideAndKeptObjects) {
    GameObject* title = GameObject::Create("Title");
    title->SetActive(false);
    title->AddComponent<ui::Text>()->text = "Placeholder";
    title->AddComponent<TitleChanger>();
    title->SetActive(true);
    EXPECT_EQ(title->GetComponent<ui::Text>()->text, "Saltmarrow");

    GameObject* spinner = ui::CreateUiObject("Spinner");
    auto* circle = spinner->AddComponent<LoadingCircle>();
    circle->rectComponent = spinner->GetComponent<ui::RectTransform>();
    // About one second of turning. Adding 720 before fmod keeps the angle positive, so -160
    // becomes 560 and then 200.
    Step(60);
    // 200 degrees a second (the first frame after it was added does not count).
    EXPECT_NEAR(std::fmod(spinner->transform()->localEulerAngles().z + 720.0f, 360.0f), 200.0f, 5.0f);

    GameObject* flash = GameObject::Create("Flash");
    flash->AddComponent<DisableAfterTime>();
    // The default delay of 0.4 s is 24 frames: after 20 the object must still show, and after 30
    // it must be gone.
    Step(20);
    EXPECT_TRUE(flash->activeSelf());
    Step(10);
    EXPECT_FALSE(flash->activeSelf());  // after 0.4 s of game time

    // Loading another scene clears out the old one, so finding this object afterwards shows that
    // DontDestroy carried it over.
    GameObject* kept = GameObject::Create("Kept");
    kept->AddComponent<DontDestroy>();
    Load("AnimationDemo");
    EXPECT_NE(GameObject::Find("Kept"), nullptr);
    EXPECT_EQ(GameObject::Find("Flash"), nullptr);
}

}  // namespace
