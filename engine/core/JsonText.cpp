/*
 * Turns text into JSON documents or a stream of events under byte and depth limits, and repairs
 * text that is not valid UTF-8. Both document parsers share one template, which checks size, then
 * nesting, and only then parses. The streaming reader checks nesting on the way, through a wrapper
 * around the caller's events. Failures come back as an empty result or false, with the reason in
 * error when the caller passed one.
 */
#include "engine/core/JsonText.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {
// Counts nesting before the real parse, so a hostile file cannot exhaust the stack
// (in the parser, nor later in any walk over the document: a dump, a copy, a compare).
bool DepthWithin(const std::string& text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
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
    // Unbalanced brackets pass here; the parser itself refuses them.
    return true;
}


// Serves both the sorted and the ordered document type. The size check comes first because it
// costs nothing, while the depth check reads the whole text.
template <typename Json>
std::optional<Json> Parse(const std::string& text, std::string* error, JsonLimits limits) {
    if (text.size() > limits.maxBytes) {
        if (error) *error = "document too large (" + std::to_string(text.size()) + " bytes)";
        return std::nullopt;
    }
    if (!DepthWithin(text, limits.maxDepth)) {
        if (error) *error = "document nested deeper than " + std::to_string(limits.maxDepth) + " levels";
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Not only syntax: a number beyond a double ("1e400") is an out-of-range error.
        if (error) *error = ValidUtf8(e.what());
        return std::nullopt;
    } catch (const std::exception& e) {
        if (error) *error = std::string("cannot parse the document: ") + e.what();
        return std::nullopt;
    }
}
// Counts nesting as it streams (the limit holds without a scan first) and keeps
// the parser's own reason for a refusal.
class LimitedEvents final : public JsonEvents {
public:
    LimitedEvents(JsonEvents& inner, int maxDepth) : m_inner(inner), m_maxDepth(maxDepth) {}

    bool null() override { return m_inner.null(); }
    bool boolean(bool v) override { return m_inner.boolean(v); }
    bool number_integer(number_integer_t v) override { return m_inner.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) override { return m_inner.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) override { return m_inner.number_float(v, s); }
    bool string(string_t& v) override { return m_inner.string(v); }
    bool binary(binary_t& v) override { return m_inner.binary(v); }
    bool key(string_t& v) override { return m_inner.key(v); }
    // When the limit is passed, the inner reader does not see the event, and the false result
    // stops the parser.
    bool start_object(std::size_t n) override { return Deeper() && m_inner.start_object(n); }
    // The comma lowers the depth first and then returns the inner reader's answer.
    bool end_object() override { return --m_depth, m_inner.end_object(); }
    bool start_array(std::size_t n) override { return Deeper() && m_inner.start_array(n); }
    bool end_array() override { return --m_depth, m_inner.end_array(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        // A parser message can quote bytes of the input, so it is cleaned before it is kept.
        m_error = ValidUtf8(e.what());
        return false;
    }

    const std::string& error() const { return m_error; }

private:
    bool Deeper() {
        // With a limit of 128, the 128th open level passes and the 129th is refused.
        if (++m_depth <= m_maxDepth) return true;
        m_error = "document nested deeper than " + std::to_string(m_maxDepth) + " levels";
        return false;
    }

    JsonEvents& m_inner;
    int m_maxDepth;
    int m_depth = 0;
    std::string m_error;
};
}  // namespace

bool ReadJsonEvents(const std::string& text, JsonEvents& events, std::string* error, JsonLimits limits) {
    if (text.size() > limits.maxBytes) {
        if (error) *error = "document too large (" + std::to_string(text.size()) + " bytes)";
        return false;
    }
    // A refusal partway through comes after earlier events have been delivered, so the caller's
    // reader may hold partial records when this returns false.
    LimitedEvents limited(events, limits.maxDepth);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text, &limited);
    } catch (const std::exception& e) {
        if (error) *error = std::string("cannot read the document: ") + ValidUtf8(e.what());
        return false;
    }
    // An empty reason means that the caller's own reader returned false, so error is not touched.
    if (!ok && error && !limited.error().empty()) *error = limited.error();
    return ok;
}

std::optional<nlohmann::json> ParseJson(const std::string& text, std::string* error, JsonLimits limits) {
    return Parse<nlohmann::json>(text, error, limits);
}

std::optional<nlohmann::json> ParseJsonFile(const std::filesystem::path& file, std::string* error,
                                            JsonLimits limits) {
    // Binary mode keeps the bytes as stored, with no newline translation on Windows.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseJson(text.str(), error, limits);
}

std::optional<nlohmann::ordered_json> ParseOrderedJson(const std::string& text, std::string* error,
                                                       JsonLimits limits) {
    return Parse<nlohmann::ordered_json>(text, error, limits);
}

// Decodes one sequence at a time and copies it only if it passes each check; otherwise it replaces
// a single byte and tries again from the next one.
std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        // minimum is the smallest code point that needs this length. C0 AF decodes to 0x2F, which
        // is below 0x80, so it is refused as overlong.
        unsigned minimum = 0, code = 0;
        if (c < 0x80) length = 1, code = c;
        else if ((c & 0xE0) == 0xC0) length = 2, code = c & 0x1F, minimum = 0x80;
        else if ((c & 0xF0) == 0xE0) length = 3, code = c & 0x0F, minimum = 0x800;
        else if ((c & 0xF8) == 0xF0) length = 4, code = c & 0x07, minimum = 0x10000;
        // length stays 0 for a stray continuation byte or a lead byte of F8 and above. A sequence
        // cut off by the end of the text fails the second test.
        bool valid = length > 0 && i + length <= text.size();
        // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        for (size_t k = 1; valid && k < length; ++k) {
            const auto n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80) valid = false;
            else code = (code << 6) | (n & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8 either.
        if (valid && (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) valid = false;
        if (valid) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\xEF\xBF\xBD";  // U+FFFD, the replacement character
            // Skipping one byte rather than the claimed length saves what follows: E2 41 becomes
            // U+FFFD and then "A".
            ++i;
        }
    }
    return out;
}

std::string DumpJson(const nlohmann::json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
