#pragma once
// The menu's video button: a rewarded video watched to the end pays 10000.
#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class RewardVideoButton : public engine::Component {
public:
    static constexpr int kReward = 10000;

    void ShowRewardedVideo();
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<RewardVideoButton>& t);

private:
    void OnReward(bool earned);
};

}  // namespace saltmarrow
