#pragma once
// The one full-screen overlay that scene changes fade through. Three looks share
// it: plain black, the loading screen and the game-over screen, each a canvas
// group whose alpha the fades drive. Fades run in real time, so they work while
// the game is paused (time scale 0), and each is a routine on the fader that a
// caller can wait for:
//
//   co_await kit::ScreenFader::FadeSceneOut(kit::FadeType::Loading);
//   engine::SceneManager::LoadScene("Game");
//
// The fader lives across scene loads. A scene may bring its own (wired to its
// own canvas groups); otherwise the first use makes a plain one.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/serialize/EnumNames.h"

#include <string>

namespace engine {
template <typename T> class TypeBuilder;
}
namespace engine::ui {
class CanvasGroup;
}

namespace kit {

enum class FadeType { Black, Loading, GameOver };

}  // namespace kit

ENGINE_ENUM_NAMES(kit::FadeType, {kit::FadeType::Black, "Black"}, {kit::FadeType::Loading, "Loading"},
                  {kit::FadeType::GameOver, "GameOver"})

namespace kit {

class ScreenFader : public engine::Component {
public:
    float fadeDuration = 1;
    engine::Ref<engine::ui::CanvasGroup> faderCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> loadingCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> gameOverCanvasGroup;
    /// Optional prefab (asset path) made anew inside the loading look each time it
    /// covers the screen, and removed once the screen is clear again, so what it
    /// shows (a picture in turn, a spinner) starts fresh with every loading screen.
    /// Read on the first loading screen, not at start-up: its pictures are large.
    std::string loadingContent;

    /// The fader, made on first use when the scene has none.
    static ScreenFader* Instance();
    /// Whether one exists already (no fader is made by asking).
    static bool Exists();
    static bool IsFading();
    /// Fades whatever covers the screen away.
    static engine::CoroutineHandle FadeSceneIn();
    /// Covers the screen with the given look.
    static engine::CoroutineHandle FadeSceneOut(FadeType type = FadeType::Black);

    bool fading() const { return m_fading; }
    /// Alpha of a look now.
    float alphaOf(FadeType type) const;

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<ScreenFader>& t);

private:
    engine::CoroutineHandle StartFade(engine::ui::CanvasGroup* group, float target, bool hideOthersAfter);
    engine::Routine Fade(engine::Ref<engine::ui::CanvasGroup> group, float target, bool hideOthersAfter);
    engine::ui::CanvasGroup* GroupFor(FadeType type) const;
    void BuildDefaultOverlay();

    void MakeLoadingContent();
    void DropLoadingContent();

    bool m_fading = false;
    engine::CoroutineHandle m_running;
    engine::Ref<engine::GameObject> m_loadingContentCopy;
};

}  // namespace kit
