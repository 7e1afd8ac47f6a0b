/*
 * Shows the success or the failure notice on one shared object. Awake claims the static slot
 * through which other code finds the notice, and OnDestroy clears it. Enabling picks one child,
 * and disabling hides both and the object itself.
 */
#include "shop/RewardedVideoStatement.h"

#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void RewardedVideoStatement::Awake() { instance.Claim(this); }
// Makes the same claim as Awake, but can be called by name as an operation.
void RewardedVideoStatement::Inititialize() { instance.Claim(this); }
void RewardedVideoStatement::OnDestroy() { instance.Clear(this); }

void RewardedVideoStatement::EnableRewardedStatement(RewardStatement statement) {
    gameObject()->SetActive(true);
    const bool success = statement == RewardStatement::Successed;
    // The parameter can hold a number outside the enum; then the object is hidden again.
    if (statement != RewardStatement::Successed && statement != RewardStatement::Failed) {
        gameObject()->SetActive(false);
        return;
    }
    // Both children are set each time, so an earlier notice cannot stay beside the new one.
    if (succesedStatement) succesedStatement->SetActive(success);
    if (failedStatement) failedStatement->SetActive(!success);
}

void RewardedVideoStatement::DisableRewardedStatement() {
    if (succesedStatement) succesedStatement->SetActive(false);
    if (failedStatement) failedStatement->SetActive(false);
    gameObject()->SetActive(false);
}

void RewardedVideoStatement::Reflect(engine::TypeBuilder<RewardedVideoStatement>& t) {
    t.Field("succesedStatement", &RewardedVideoStatement::succesedStatement);
    t.Field("failedStatement", &RewardedVideoStatement::failedStatement);
    t.Operation("EnableRewardedStatement", &RewardedVideoStatement::EnableRewardedStatement);
    t.Operation("DisableRewardedStatement", &RewardedVideoStatement::DisableRewardedStatement);
    t.Operation("Inititialize", &RewardedVideoStatement::Inititialize);
}

}  // namespace saltmarrow
