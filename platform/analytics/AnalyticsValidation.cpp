/*
 * Checks analytics events and user properties against AnalyticsLimits and words the first problem
 * found. ValidateEvent and ValidateUserProperty both send names through ValidateName, then apply
 * their own rules to counts and values. `error` is written on failure and left untouched on
 * success, so callers must go by the returned bool and not by whether the text is empty.
 */
#include "platform/analytics/AnalyticsValidation.h"

#include <cmath>
#include <set>

namespace platform {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsNameChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

// Prefixes the services keep for themselves.
bool HasReservedPrefix(const std::string& name) {
    // The underscore belongs to the prefix, so "ga_level" is refused while "gadget" passes. The
    // comparison is case-sensitive.
    for (const char* prefix : {"firebase_", "google_", "ga_"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

bool ValidateName(const std::string& name, size_t maxLength, const char* what, std::string& error) {
    if (name.empty()) {
        error = std::string(what) + " name is empty";
        return false;
    }
    // The limit is inclusive and counts bytes. For a valid name that equals characters, because
    // the tests below admit ASCII only.
    if (name.size() > maxLength) {
        error = std::string(what) + " name \"" + name + "\" is longer than " + std::to_string(maxLength) + " characters";
        return false;
    }
    if (!IsLetter(name[0])) {
        error = std::string(what) + " name \"" + name + "\" must start with a letter";
        return false;
    }
    for (char c : name)
        if (!IsNameChar(c)) {
            error = std::string(what) + " name \"" + name + "\" may hold only letters, digits and underscores";
            return false;
        }
    if (HasReservedPrefix(name)) {
        error = std::string(what) + " name \"" + name + "\" uses a reserved prefix";
        return false;
    }
    return true;
}

}  // namespace

size_t Utf8Length(const std::string& text) {
    size_t count = 0;
    // UTF-8 continuation bytes look like 10xxxxxx and are skipped, so a character counts at its
    // lead byte. "é" is C3 A9: C3 & C0 gives C0 and counts, A9 & C0 gives 80 and does not, so the
    // length is 1.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

bool ValidateEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters, std::string& error) {
    if (!ValidateName(name, AnalyticsLimits::kMaxEventNameLength, "event", error)) return false;
    if (parameters.size() > AnalyticsLimits::kMaxParameters) {
        error = "event \"" + name + "\" has " + std::to_string(parameters.size()) + " parameters, at most " +
                std::to_string(AnalyticsLimits::kMaxParameters) + " are allowed";
        return false;
    }
    std::set<std::string> seen;
    for (const AnalyticsParameter& p : parameters) {
        if (!ValidateName(p.name, AnalyticsLimits::kMaxParameterNameLength, "parameter", error)) {
            // ValidateName has already filled `error`; the event name goes in front to show where
            // the bad parameter belongs.
            error = "event \"" + name + "\": " + error;
            return false;
        }
        // insert() reports false in `second` when the name is already there. Names differing in
        // case, such as "Level" and "level", count as two.
        if (!seen.insert(p.name).second) {
            error = "event \"" + name + "\": parameter \"" + p.name + "\" is given twice";
            return false;
        }
        if (const auto* text = std::get_if<std::string>(&p.value);
            text && Utf8Length(*text) > AnalyticsLimits::kMaxStringValueLength) {
            error = "event \"" + name + "\": value of \"" + p.name + "\" is longer than " +
                    std::to_string(AnalyticsLimits::kMaxStringValueLength) + " characters";
            return false;
        }
        // Refuses NaN and both infinities.
        if (const auto* number = std::get_if<double>(&p.value); number && !std::isfinite(*number)) {
            error = "event \"" + name + "\": value of \"" + p.name + "\" is not a finite number";
            return false;
        }
    }
    return true;
}

bool ValidateUserProperty(const std::string& name, const std::string& value, std::string& error) {
    if (!ValidateName(name, AnalyticsLimits::kMaxUserPropertyNameLength, "user property", error)) return false;
    // The value is measured in characters, not bytes, and may be empty: 36 pass, 37 fail.
    if (Utf8Length(value) > AnalyticsLimits::kMaxUserPropertyValueLength) {
        error = "user property \"" + name + "\" value is longer than " +
                std::to_string(AnalyticsLimits::kMaxUserPropertyValueLength) + " characters";
        return false;
    }
    return true;
}

}  // namespace platform
