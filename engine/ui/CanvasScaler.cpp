/*
 * Packs the scaler's fields into the settings that ScaleFactorFor works from, and registers them
 * by name.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/serialize/TypeRegistry.h"

namespace engine::ui {

// Copies the fields afresh on each call, so a changed one counts at the next ScaleFactorFor.
// referencePixelsPerUnit is left out and has no part in that factor.
ScalerSettings CanvasScaler::settings() const {
    ScalerSettings s;
    s.uiScaleMode = uiScaleMode;
    s.referenceResolution = referenceResolution;
    s.screenMatchMode = screenMatchMode;
    s.matchWidthOrHeight = matchWidthOrHeight;
    s.scaleFactor = scaleFactor;
    return s;
}

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    t.Field("referenceResolution", &CanvasScaler::referenceResolution);
    t.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    t.Field("scaleFactor", &CanvasScaler::scaleFactor);
    t.Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

}  // namespace engine::ui
