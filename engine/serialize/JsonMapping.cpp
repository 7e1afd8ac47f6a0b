/*
 * Turns text into a JSON value and hands a parse error back as text instead of an exception. The
 * size check runs first, then one scan for nesting, then the library parse; whichever fails first
 * gives an empty optional.
 */
#include "engine/serialize/JsonMapping.h"

namespace engine {

namespace {
// Counts nesting before the real parse, so a hostile file cannot exhaust the stack.
bool DepthWithin(const std::string& text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        // Brackets inside a string do not nest: in ["\"["] the escaped quote keeps the string
        // open, so the depth peaks at 1.
        if (inString) {
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') inString = false;
            continue;
        }
        if (ch == '"') inString = true;
        else if (ch == '{' || ch == '[') { if (++depth > maxDepth) return false; }
        else if (ch == '}' || ch == ']') --depth;
    }
    return true;
}
}  // namespace

std::optional<nlohmann::json> ParseJson(const std::string& text, std::string* error, JsonLimits limits) {
    if (text.size() > limits.maxBytes) {
        if (error) *error = "document too large (" + std::to_string(text.size()) + " bytes)";
        return std::nullopt;
    }
    if (!DepthWithin(text, limits.maxDepth)) {
        if (error) *error = "document nested deeper than " + std::to_string(limits.maxDepth) + " levels";
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace engine
