/*
 * Makes the cross-promotion types known to the engine by name and brings the application to life
 * from its prefab. CreateApplication gives back the running instance when there is one, and
 * otherwise loads the prefab, copies it and returns the copy's component.
 */
#include "sdk/crosspromo/CrossPromoTypes.h"

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"
#include "sdk/crosspromo/AssetsCache.h"
#include "sdk/crosspromo/CPApplication.h"
#include "sdk/crosspromo/CPConfirmationWindow.h"
#include "sdk/crosspromo/CPController.h"
#include "sdk/crosspromo/CPMarkers.h"
#include "sdk/crosspromo/CPModel.h"
#include "sdk/crosspromo/CPView.h"
#include "sdk/crosspromo/CPWidget.h"
#include "sdk/crosspromo/Game.h"

namespace Ostrel::Core::CrossPromotion {

void CPDontDestroyOnLoad::Awake() { engine::DontDestroyOnLoad(gameObject()); }

// Components are registered apart from records, which are plain data such as the catalogue's Game.
// A new type needs its line here, under the name the stored data uses.
void RegisterCrossPromoTypes(engine::TypeRegistry& r) {
    r.RegisterComponent<CPApplication>("CPApplication");
    r.RegisterComponent<CPModel>("CPModel");
    r.RegisterComponent<CPView>("CPView");
    r.RegisterComponent<CPController>("CPController");
    r.RegisterComponent<CPWidget>("CPWidget");
    r.RegisterComponent<CPConfirmationWindow>("CPConfirmationWindow");
    r.RegisterComponent<CPDontDestroyOnLoad>("CPDontDestroyOnLoad");
    r.RegisterComponent<CPDirectShow>("CPDirectShow");
    r.RegisterRecord<Advertisement>("Advertisement");
    r.RegisterRecord<Game>("Game");
    r.RegisterRecord<GameCollectionFile>("GameCollectionFile");
    r.RegisterRecord<CPAssetCacheData>("CPAssetCacheData");
    r.RegisterRecord<AssetsCache>("AssetsCache");
}

CPApplication* CreateApplication() {
    // While an instance is set, a repeated call makes no second copy.
    if (CPApplication* running = CPApplication::Instance.get()) return running;
    engine::GameObject* prefab = engine::AssetDatabase::LoadPrefab(CPApplication::kPrefab);
    // A missing prefab ends in a warning and a null result, so the caller has to check.
    if (!prefab) {
        engine::Debug::LogWarning("Cross-promotion: no prefab ", CPApplication::kPrefab);
        return nullptr;
    }
    engine::GameObject* made = engine::Instantiate(prefab);
    // The copy gets the prefab's plain name, whatever Instantiate called it.
    made->SetName(prefab->name());
    return made->GetComponent<CPApplication>();
}

}  // namespace Ostrel::Core::CrossPromotion
