#include "game/scenes/RandomLoadingScreenImage.h"

#include "engine/core/Debug.h"
#include "engine/render/AssetCodecs.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"

namespace saltmarrow {

void RandomLoadingScreenImage::Start() {
    const int count = static_cast<int>(loadingScreens.size());
    if (count == 0) {
        engine::Debug::LogWarning("RandomLoadingScreenImage on '", gameObject()->name(), "': no loading pictures");
        return;
    }
    int i = engine::PlayerPrefs::GetInt(kIndexKey, 0);
    // A stored index the list no longer has (it got shorter) starts again at 0.
    if (i < 0 || i >= count) i = 0;
    if (!loadingScreens[static_cast<size_t>(i)]) {
        // A picture that failed to load: show the first one that did, keep the turn order.
        engine::Debug::LogWarning("RandomLoadingScreenImage: loading picture ", i, " did not load");
        for (const auto& s : loadingScreens)
            if (s) {
                if (imageComponent) imageComponent->sprite = s;
                break;
            }
    } else if (imageComponent) {
        imageComponent->sprite = loadingScreens[static_cast<size_t>(i)];
    }
    m_shown = i;
    engine::PlayerPrefs::SetInt(kIndexKey, i + 1 >= count ? 0 : i + 1);
    engine::PlayerPrefs::Save();
}

void RandomLoadingScreenImage::Reflect(engine::TypeBuilder<RandomLoadingScreenImage>& t) {
    t.Field("imageComponent", &RandomLoadingScreenImage::imageComponent);
    t.Field("loadingScreens", &RandomLoadingScreenImage::loadingScreens);
}

}  // namespace saltmarrow
