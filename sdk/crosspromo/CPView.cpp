/*
 * Publishes the view's two scene references under text names, which have to stay the same for
 * stored data that uses them.
 */
#include "sdk/crosspromo/CPView.h"

#include "engine/serialize/TypeRegistry.h"
#include "sdk/crosspromo/CPApplication.h"
#include "sdk/crosspromo/CPConfirmationWindow.h"
#include "sdk/crosspromo/CPWidget.h"

namespace Ostrel::Core::CrossPromotion {

void CPView::Reflect(engine::TypeBuilder<CPView>& t) {
    t.Field("confirmationWindow", &CPView::confirmationWindow);
    t.Field("widget", &CPView::widget);
}

}  // namespace Ostrel::Core::CrossPromotion
