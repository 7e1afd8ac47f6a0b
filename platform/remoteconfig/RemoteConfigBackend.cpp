/*
 * Converts a JSON document into a flat map from key to text, for both backends. The result is
 * built aside and handed over at the end, so on failure `out` is untouched.
 */
#include "platform/remoteconfig/RemoteConfigBackend.h"

#include "engine/core/JsonText.h"

#include <nlohmann/json.hpp>

namespace platform {

bool ParseConfigDocument(const std::string& text, ConfigDocument& out, std::string& error) {
    if (text.size() > kMaxConfigDocumentBytes) {
        error = "document larger than " + std::to_string(kMaxConfigDocumentBytes) + " bytes";
        return false;
    }
    std::optional<nlohmann::json> parsed = engine::ParseJson(text, &error, engine::JsonLimits{kMaxConfigDocumentBytes, 128});
    if (!parsed) return false;
    nlohmann::json doc = std::move(*parsed);
    // Members beside "entries" are dropped. If "entries" is not an object, it is an ordinary key:
    // {"entries": 5} gives "entries" the text "5".
    if (doc.is_object() && doc.contains("entries") && doc["entries"].is_object()) doc = doc["entries"];
    if (!doc.is_object()) {
        error = "the document is not a JSON object of key/value pairs";
        return false;
    }
    ConfigDocument values;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.value().is_null()) continue;  // no value: the key stays unset
        // dump() would put quotes around a string, so strings are taken directly: 1 becomes "1"
        // and "x" stays x.
        values[it.key()] = it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
    }
    out = std::move(values);
    return true;
}

}  // namespace platform
