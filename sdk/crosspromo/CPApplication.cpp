#include "sdk/crosspromo/CPApplication.h"

#include "engine/core/Find.h"
#include "sdk/crosspromo/CPController.h"
#include "sdk/crosspromo/CPModel.h"
#include "sdk/crosspromo/CPView.h"

namespace Ostrel::Core::CrossPromotion {

CPApplication* CPApplication::Instance() { return engine::FindObjectOfType<CPApplication>(); }

}  // namespace Ostrel::Core::CrossPromotion
