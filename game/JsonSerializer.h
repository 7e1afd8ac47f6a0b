#pragma once
// The object mapper the save files go through: records to pretty JSON text and
// back. Reading is strict (a wrong kind or an unknown enumeration name fails the
// whole record) and bounded (size and nesting), so a damaged or hostile file can
// only ever count as missing.
#include "engine/serialize/JsonMapping.h"

#include <memory>
#include <string>

namespace saltmarrow {

class JsonSerializer {
public:
    /// Save files are a few kilobytes; anything far beyond is not ours.
    static constexpr size_t kMaxBytes = 4u << 20;
    static constexpr int kMaxDepth = 32;

    /// A fresh record read from `text`, or null with `error` set.
    template <typename T>
    std::shared_ptr<T> Deserialize(const std::string& text, std::string& error) const {
        std::optional<nlohmann::json> doc = engine::ParseJson(text, &error, limits);
        if (!doc) return nullptr;
        if (!doc->is_object()) {
            error = std::string("expected a JSON object, found ") + doc->type_name();
            return nullptr;
        }
        auto record = std::make_shared<T>();
        if (!engine::FromJson(*doc, *record, &error)) return nullptr;
        return record;
    }

    /// Pretty-printed JSON followed by one line break.
    template <typename T>
    std::string Serialize(const T& record) const {
        return engine::ToJson(record).dump(2) + "\n";
    }

    engine::JsonLimits limits{kMaxBytes, kMaxDepth};
};

}  // namespace saltmarrow
