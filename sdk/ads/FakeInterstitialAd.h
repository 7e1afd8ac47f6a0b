#pragma once
// Lives on the simulated interstitial template. Reports ready a moment after
// each copy is made, shows itself with a spinning headline when the agent asks,
// and offers its close button once the headline has turned once.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Ostrel::Ads {

class FakeInterstitialAd : public engine::Component {
public:
    static constexpr float kSpinDegreesPerSecond = 120.0f;

    engine::Ref<engine::ui::Image> backgroundImage;
    engine::Ref<engine::ui::Text> interstitialText;
    engine::Ref<engine::ui::Button> closeButton;
    /// The rest of the artwork (optional): hidden while loaded, shown with the background.
    engine::Ref<engine::GameObject> adContent;

    void Awake() override;
    void Start() override;
    /// The showing sequence (the agent's show).
    void StartShowing();
    /// Bound to the close button.
    void Close();

    bool isShowing() const { return m_showing; }
    /// Degrees the headline has turned so far.
    float spun() const { return m_spun; }

    static void Reflect(engine::TypeBuilder<FakeInterstitialAd>& t);

private:
    engine::Routine LoadRoutine();
    engine::Routine ShowRoutine();
    bool m_showing = false;
    bool m_closed = false;
    float m_spun = 0.0f;
};

}  // namespace Ostrel::Ads
