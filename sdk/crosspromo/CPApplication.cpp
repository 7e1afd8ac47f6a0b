/*
 * Holds the single running application in a shared slot: an object that cannot claim it is
 * destroyed, and OnDestroy gives the slot back.
 */
#include "sdk/crosspromo/CPApplication.h"

#include "engine/core/Object.h"
#include "sdk/crosspromo/CPController.h"
#include "sdk/crosspromo/CPModel.h"
#include "sdk/crosspromo/CPView.h"

namespace Ostrel::Core::CrossPromotion {

void CPApplication::Awake() {
    if (!Instance.Claim(this)) engine::Destroy(gameObject());
}

void CPApplication::OnDestroy() {
    Instance.Clear(this);
    BaseApplication::OnDestroy();
}

}  // namespace Ostrel::Core::CrossPromotion
