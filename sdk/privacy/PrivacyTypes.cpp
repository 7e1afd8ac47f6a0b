/*
 * Ties each consent and review component class to the name by which scenes refer to it, so a
 * string changed here no longer matches scenes that use the old name.
 */
#include "sdk/privacy/PrivacyTypes.h"

#include "engine/serialize/TypeRegistry.h"
#include "sdk/privacy/ConsentLoader.h"
#include "sdk/privacy/ConsentScene.h"
#include "sdk/privacy/ConsentSceneScript.h"
#include "sdk/privacy/InAppReviewManager.h"

namespace Ostrel::Core::Privacy {

void RegisterPrivacyTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<ConsentSceneScript>("ConsentSceneScript");
    registry.RegisterComponent<ConsentLoader>("ConsentLoader");
    registry.RegisterComponent<ConsentScene>("ConsentScene");
    registry.RegisterComponent<InAppReview::InAppReviewManager>("InAppReviewManager");
}

}  // namespace Ostrel::Core::Privacy
