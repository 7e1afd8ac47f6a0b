/*
 * Declares the two outcomes of a rewarded video and the component that shows them. Callers reach
 * the component through a static slot instead of a scene reference, and the enum's names are
 * registered for use as text.
 */
#pragma once
// The menu's notice after a rewarded video: whether the reward was granted.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Ref.h"
#include "engine/serialize/EnumNames.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

enum class RewardStatement : int { Successed = 0, Failed = 1 };

}  // namespace saltmarrow

namespace saltmarrow {

class RewardedVideoStatement : public engine::Component {
public:
    // Null while no notice holds the slot, so callers must check it.
    static RewardedVideoStatement* Instance() { return instance.get(); }

    engine::Ref<engine::GameObject> succesedStatement;
    engine::Ref<engine::GameObject> failedStatement;

    void EnableRewardedStatement(RewardStatement statement);
    void DisableRewardedStatement();
    void Inititialize();

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<RewardedVideoStatement>& t);

private:
    static inline engine::InstanceSlot<RewardedVideoStatement> instance;
};

}  // namespace saltmarrow

// Written outside the namespace, hence the full names. A new outcome needs its own pair here.
ENGINE_ENUM_NAMES(saltmarrow::RewardStatement, {saltmarrow::RewardStatement::Successed, "Successed"},
                  {saltmarrow::RewardStatement::Failed, "Failed"})
