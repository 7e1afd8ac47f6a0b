/*
 * Passes the configured path to the Image on the same object once, on waking; an empty path leaves
 * the Image as it is, and a missing Image only logs a warning.
 */
#include "player/SheetSprite.h"

#include "engine/core/Debug.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace saltmarrow {

void SheetSprite::Awake() {
    auto* image = GetComponent<engine::ui::Image>();
    if (!image) {
        engine::Debug::LogWarning("SheetSprite on '", gameObject()->name(), "' has no Image to show '", path, "'");
        return;
    }
    if (!path.empty()) image->SetSpritePath(path);
}

void SheetSprite::Reflect(engine::TypeBuilder<SheetSprite>& t) { t.Field("path", &SheetSprite::path); }

}  // namespace saltmarrow
