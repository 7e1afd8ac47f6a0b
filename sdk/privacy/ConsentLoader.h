#pragma once
// The game's older consent screen: shows its window until "TermsAccepted" is 1,
// then passes straight on to the next scene (by build index or by name).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/serialize/TypeRegistry.h"

#include <string>

namespace Ostrel::Core::Privacy {

class ConsentLoader : public engine::Component {
public:
    std::string sceneToLoad = "1";  // a build index, or a scene name
    engine::Ref<engine::GameObject> consentUI;

    void Awake() override;
    void LoadNextScene();

    static void Reflect(engine::TypeBuilder<ConsentLoader>& t);
};

}  // namespace Ostrel::Core::Privacy
