// Registration of the animation module's component types and asset loaders.
#include "engine/animation/Animator.h"
#include "engine/serialize/AssetDatabase.h"

namespace engine {

// Makes the animator known under its component name and tells the asset database how to load
// controllers and clips. The extension lists are static so that the captureless lambdas can use
// them, and end in nullptr because they are passed without a length.
void RegisterAnimationTypes(TypeRegistry& registry) {
    registry.RegisterComponent<Animator>("Animator");
    static const char* const kControllerExtensions[] = {".controller.json", ".json", nullptr};
    static const char* const kClipExtensions[] = {".clip.json", ".json", nullptr};
    AssetDatabase::RegisterLoader<AnimatorController>([](const std::string& assetPath) {
        const std::string path = AssetDatabase::Resolve(assetPath, kControllerExtensions);
        // An unresolved path gives a null asset, which Animator::SetControllerPath reports as not
        // found.
        return path.empty() ? nullptr : AnimatorController::Load(path);
    });
    AssetDatabase::RegisterLoader<AnimationClip>([](const std::string& assetPath) {
        const std::string path = AssetDatabase::Resolve(assetPath, kClipExtensions);
        return path.empty() ? nullptr : AnimationClip::Load(path);
    });
}

}  // namespace engine
