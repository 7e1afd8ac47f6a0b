#pragma once
// The view of the cross-promotion application: the tile and the confirmation
// window of the scene being shown. Both live in the scenes' interface and set
// themselves here when they come up; they read as empty once their scene is gone.
#include "engine/core/Ref.h"
#include "sdk/core/MVC/View.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace Ostrel::Core::CrossPromotion {

class CPApplication;
class CPWidget;
class CPConfirmationWindow;

class CPView : public Core::MVC::View<CPApplication> {
public:
    engine::Ref<CPConfirmationWindow> confirmationWindow;
    engine::Ref<CPWidget> widget;

    static void Reflect(engine::TypeBuilder<CPView>& t);
};

}  // namespace Ostrel::Core::CrossPromotion
