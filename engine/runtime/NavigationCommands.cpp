/*
 * Answers an automation request for a path: both points are checked and snapped to the mesh, then
 * planned between, and the status and corners go back as JSON. Malformed input ends in an
 * AutomationError before the navigation mesh is touched.
 */
#include "engine/runtime/NavigationCommands.h"

#include "engine/navigation/NavMesh.h"
#include "engine/runtime/Automation.h"

#include <cmath>
#include <limits>
#include <string>

namespace engine {

namespace {
using nlohmann::json;

Vector3 PointMember(const json& request, const char* name) {
    auto it = request.find(name);
    if (it == request.end() || !it->is_array() || it->size() != 3)
        throw AutomationError(std::string("request needs '") + name + "' as [x, y, z]");
    float v[3];
    for (int i = 0; i < 3; ++i) {
        const json& c = (*it)[i];
        if (!c.is_number()) throw AutomationError(std::string("'") + name + "' holds a value that is not a number");
        // Read as a double so the range is checked before narrowing: 1e39 is finite here but above
        // the float limit of about 3.4e38, so it is refused.
        const double d = c.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            throw AutomationError(std::string("'") + name + "' holds a number that does not fit a float");
        v[i] = static_cast<float>(d);
    }
    return {v[0], v[1], v[2]};
}

const char* StatusName(NavMeshPathStatus s) {
    switch (s) {
        case NavMeshPathStatus::PathComplete: return "complete";
        case NavMeshPathStatus::PathPartial: return "partial";
        default: return "invalid";
    }
}
}  // namespace

void AddNavigationCommands() {
    // A path as an agent would walk it: the ends are first snapped to the mesh
    // (within "snap" metres, 4 by default), so a point a little off it still plans.
    Automation::AddCommand("navpath", [](const json& r) {
        Vector3 from = PointMember(r, "from"), to = PointMember(r, "to");
        float snap = 4.0f;
        if (auto it = r.find("snap"); it != r.end()) {
            // Written as "not above 0" so that a NaN is refused too. 1000 itself is accepted.
            if (!it->is_number() || !(it->get<double>() > 0) || it->get<double>() > 1000)
                throw AutomationError("'snap' must be a number of metres above 0 and at most 1000");
            snap = it->get<float>();
        }
        NavMeshHit hit;
        // A point with no mesh within reach keeps its given position, and planning still runs; the
        // status in the answer tells how that went.
        if (NavMesh::SamplePosition(from, hit, snap)) from = hit.position;
        if (NavMesh::SamplePosition(to, hit, snap)) to = hit.position;
        NavMeshPath path;
        NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path);
        // Made an array up front, so a path without corners answers [] and not null.
        json corners = json::array();
        for (const Vector3& c : path.corners) corners.push_back({c.x, c.y, c.z});
        return json{{"status", StatusName(path.status)}, {"corners", corners}};
    });
}

}  // namespace engine
