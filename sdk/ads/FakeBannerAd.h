#pragma once
// Lives on the simulated banner template. Reports the banner as loaded when a
// copy first runs and as gone when the current copy is destroyed.
#include "engine/core/Component.h"
#include "engine/serialize/TypeRegistry.h"

namespace Ostrel::Ads {

class FakeBannerAd : public engine::Component {
public:
    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<FakeBannerAd>&) {}
};

}  // namespace Ostrel::Ads
