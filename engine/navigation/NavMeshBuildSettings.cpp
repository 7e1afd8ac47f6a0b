/*
 * Checks build settings one by one and returns the text of the first problem found, or null when
 * all the checks pass.
 */
#include "engine/navigation/NavMeshTypes.h"

#include <cmath>

namespace engine {

const char* NavMeshBuildSettings::Problem() const {
    // NaN compares false with everything, so v < lo alone would let it through.
    auto bad = [](float v, float lo) { return !std::isfinite(v) || v < lo; };
    if (bad(cellSize, 0.01f)) return "cell size must be at least 0.01";
    if (bad(cellHeight, 0.01f)) return "cell height must be at least 0.01";
    if (bad(agentRadius, 0.0f)) return "agent radius must not be negative";
    // Relies on cellHeight having passed above; with a cell height of 0.2, an agent height of 0.1
    // is refused.
    if (bad(agentHeight, cellHeight)) return "agent height must be at least one cell high";
    if (bad(agentClimb, 0.0f)) return "agent climb must not be negative";
    if (bad(agentSlope, 0.0f) || agentSlope > 90.0f) return "agent slope must be within 0..90 degrees";
    // Zero is accepted as a special case, while 1 to 15 are refused.
    if (tileSize != 0 && (tileSize < 16 || tileSize > 1024)) return "tile size must be 0 or within 16..1024 cells";
    if (vertsPerPoly < 3 || vertsPerPoly > 6) return "vertices per polygon must be within 3..6";
    if (bad(regionMinSize, 0.0f) || bad(regionMergeSize, 0.0f)) return "region sizes must not be negative";
    if (bad(edgeMaxLength, 0.0f) || bad(edgeMaxError, 0.1f)) return "edge settings out of range";
    if (bad(detailSampleDistance, 0.0f) || bad(detailSampleMaxError, 0.0f)) return "detail settings out of range";
    return nullptr;
}

}  // namespace engine
