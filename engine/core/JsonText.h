#pragma once
// Outside text to JSON documents and back. Every reader of files, answers and
// requests goes through ParseJson, so limits and error handling live in one place.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct JsonLimits {
    size_t maxBytes = 64u << 20;
    int maxDepth = 128;
};

/// The one way outside text becomes a document. Never throws: refuses oversized
/// or too deeply nested documents, syntax errors and numbers beyond a double.
/// Returns nullopt and a reason (valid UTF-8) on failure.
std::optional<nlohmann::json> ParseJson(const std::string& text, std::string* error = nullptr, JsonLimits limits = {});

/// A whole file through ParseJson; nullopt and a reason when it cannot be read or parsed.
std::optional<nlohmann::json> ParseJsonFile(const std::filesystem::path& file, std::string* error = nullptr,
                                            JsonLimits limits = {});

/// What a streamed read reports, event by event (nlohmann's SAX interface): a
/// reader fills its own records without building a document.
using JsonEvents = nlohmann::json_sax<nlohmann::json>;

/// Streams outside text through `events` under the same limits and errors as
/// ParseJson, without building a document. False when the text is refused or
/// when `events` stopped the read (an event returned false); `error` then holds
/// the reason, or is left as it was when the reader stopped on its own.
bool ReadJsonEvents(const std::string& text, JsonEvents& events, std::string* error = nullptr, JsonLimits limits = {});

/// The same for documents whose members keep their written order.
std::optional<nlohmann::ordered_json> ParseOrderedJson(const std::string& text, std::string* error = nullptr,
                                                       JsonLimits limits = {});

/// `text` with every byte that is not part of a valid UTF-8 sequence replaced
/// by U+FFFD, so it can go into a JSON document.
std::string ValidUtf8(std::string_view text);

/// Text of a document whose strings may hold bytes that are not UTF-8 (they
/// become U+FFFD instead of throwing).
std::string DumpJson(const nlohmann::json& value, int indent = -1);

}  // namespace engine
