#pragma once
// The cross-promotion application: its model (CPModel), its view (CPView, which
// knows the widget and the confirmation window) and its controller.
#include "engine/core/InstanceSlot.h"
#include "engine/serialize/TypeRegistry.h"
#include "sdk/core/MVC/BaseApplication.h"

namespace Ostrel::Core::CrossPromotion {

class CPModel;
class CPView;
class CPController;

class CPApplication : public Core::MVC::BaseApplication<CPModel, CPView, CPController> {
public:
    /// Resource path of the application's prefab (made once per run, kept across scenes).
    static constexpr const char* kPrefab = "Resources/Prefabs/CrossPromo/CPApplication";
    /// The running application, if any. A second one destroys itself.
    static inline engine::InstanceSlot<CPApplication> Instance;

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<CPApplication>& t) { t.Inherit<Core::MVC::BaseApplication<>>(); }
};

}  // namespace Ostrel::Core::CrossPromotion
