#pragma once
// Lives on the simulated rewarded-video template: a progress bar fills while
// the "video" plays; closing after it is full earns the reward.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Ostrel::Ads {

class FakeRewardedVideoAd : public engine::Component {
public:
    static constexpr float kFillUnitsPerSecond = 150.0f;

    engine::Ref<engine::ui::Image> progressImage;
    engine::Ref<engine::ui::RectTransform> imageRectTransform;  // the progress image's rectangle
    engine::Ref<engine::ui::Button> closeButton;
    float targetWidth = 405.0f;
    bool reward = false;

    void Awake() override;
    void Start() override;
    /// Bound to the close button.
    void Close();

    static void Reflect(engine::TypeBuilder<FakeRewardedVideoAd>& t);

private:
    engine::Routine PlayRoutine();
    bool m_closed = false;
};

}  // namespace Ostrel::Ads
