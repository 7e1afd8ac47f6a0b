#pragma once
// The screen rectangles the automation's `widgets` request reports (x, y of the bottom-left
// corner, width, height), for layout checks.
#include <nlohmann/json.hpp>

#include <string>

namespace testsupport {

/// A graphic inside another (a stick's handle, a button's icon) is part of it.
inline bool Inside(const std::string& inner, const std::string& outer) {
    return inner.size() > outer.size() && inner.compare(0, outer.size() + 1, outer + "/") == 0;
}

/// The two rectangles share no area (touching edges are apart).
inline bool Apart(const nlohmann::json& a, const nlohmann::json& b) {
    return a["x"].get<float>() + a["width"].get<float>() <= b["x"].get<float>() ||
           b["x"].get<float>() + b["width"].get<float>() <= a["x"].get<float>() ||
           a["y"].get<float>() + a["height"].get<float>() <= b["y"].get<float>() ||
           b["y"].get<float>() + b["height"].get<float>() <= a["y"].get<float>();
}

}  // namespace testsupport
