// A remote configuration document as a fetch delivers it (from the local file
// or over HTTP), its values read as each kind, and every settings block of the
// shipped assets filled from it.
#include "fuzz/FuzzTarget.h"

#include "platform/remoteconfig/ConfigValue.h"
#include "platform/remoteconfig/RemoteConfigBackend.h"
#include "sdk/services/RemoteSettingsRegistry.h"

#include <stdexcept>

SALTMARROW_FUZZ_TARGET(remote_config) {
    saltmarrow::fuzz::StartGameOnce();
    static const auto blocks = Ostrel::Fire::RemoteSettingsRegistry::LoadAllFromResources();
    platform::ConfigDocument document;
    std::string error;
    if (!platform::ParseConfigDocument(std::string(input), document, error)) return;
    for (const auto& [key, text] : document) {
        platform::ConfigValue value;
        value.text = text;
        value.source = platform::ValueSource::RemoteValue;
        (void)value.BooleanValue();
        (void)value.TryLongValue();
        try {
            (void)value.LongValue();
        } catch (const std::invalid_argument&) {
        } catch (const std::out_of_range&) {  // the two errors these conversions promise
        }
        try {
            (void)value.DoubleValue();
        } catch (const std::invalid_argument&) {
        }
    }
    for (const auto& block : blocks) {
        auto it = document.find(block->ID());
        // A document without the block's key still reaches it: its first value is tried.
        const std::string& text = it != document.end() ? it->second : (document.empty() ? std::string() : document.begin()->second);
        block->DeserialiseJson(text);
        (void)block->WriteFields().dump();
    }
}
