#include "platform/remoteconfig/RemoteConfigBackend.h"

#include <nlohmann/json.hpp>

namespace platform {

bool ParseConfigDocument(const std::string& text, ConfigDocument& out, std::string& error) {
    if (text.size() > kMaxConfigDocumentBytes) {
        error = "document larger than " + std::to_string(kMaxConfigDocumentBytes) + " bytes";
        return false;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
    if (doc.is_object() && doc.contains("entries") && doc["entries"].is_object()) doc = doc["entries"];
    if (!doc.is_object()) {
        error = "the document is not a JSON object of key/value pairs";
        return false;
    }
    ConfigDocument values;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.value().is_null()) continue;  // no value: the key stays unset
        values[it.key()] = it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
    }
    out = std::move(values);
    return true;
}

}  // namespace platform
