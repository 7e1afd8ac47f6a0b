#pragma once
// Base of every remotely configurable settings block. A block's remote value
// is a JSON object under the block's key (its `id`, or the class's simple
// name) whose members overwrite the block's serialisable fields; reads of
// single keys (GetString, GetLong, ...) go straight to the service.
//
// A block is a configuration asset: a file "<Name>.asset.json" below
// assets/Resources with "$type" naming the registered block type and the
// field values beside it (see RemoteSettingsRegistry). Concrete blocks derive
// from RemoteSettings<Derived>, which maps the fields through the type registry.
#include "engine/serialize/JsonMapping.h"
#include "platform/app/ServiceEvent.h"
#include "platform/remoteconfig/ConfigValue.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class RemoteConfigService;
}

namespace Ostrel::Fire {

class RemoteSettingsBase : public std::enable_shared_from_this<RemoteSettingsBase> {
public:
    virtual ~RemoteSettingsBase() = default;

    /// The block's key in the service; the class's simple name when empty.
    std::string id;
    /// Called after the block's fields were overwritten from JSON; subscribe from any thread.
    platform::ServiceEvent<> OnUpdated{"OnUpdated"};

    /// `id`, or (once it is empty) the class's simple name, which then becomes `id`.
    const std::string& ID();

    /// Called once when remote configuration starts; registers the block's instance.
    virtual void Init() = 0;
    /// Called after each activation of fetched values.
    virtual void Setup();
    virtual void InitTest() {}

    /// The block's own remote value (unless it is an in-app default) applied with DeserialiseJson.
    void TryGetRemoteConfigValues();
    /// Overwrites the fields named in the JSON object, then calls OnUpdated. Empty text
    /// does nothing; malformed JSON or a member of the wrong kind leaves every field
    /// as it was (logged).
    void DeserialiseJson(const std::string& json);
    /// The fields as a JSON object.
    std::string GetJson() const;

    /// The service's value of `name`; the empty text when it has none.
    std::string GetString(const std::string& name) const;
    bool GetBool(const std::string& name) const;
    /// Throws std::invalid_argument (or std::out_of_range) when the value is not
    /// an integer text, the empty text of a missing key included.
    int64_t GetLong(const std::string& name) const;
    /// GetString of `variableName` split at `separator`; a piece that does not
    /// parse gives 0 at its place; empty text or any failure gives an empty list.
    std::vector<int32_t> GetIntArray(char separator, const std::string& variableName) const;
    std::vector<int64_t> GetLongArray(char separator, const std::string& variableName) const;

    /// Simple class name (no namespace).
    virtual std::string ClassName() const = 0;
    virtual nlohmann::json WriteFields() const = 0;
    /// False (and `error` naming the member) when a member has the wrong kind.
    virtual bool ReadFields(const nlohmann::json& fields, std::string* error) = 0;

    /// The service reads go to; the started hosted services' when none is set.
    static platform::RemoteConfigService* service();
    /// Points every block at `service` (nullptr: back to the hosted services).
    static void SetService(platform::RemoteConfigService* service);

protected:
    platform::ConfigValue Value(const std::string& name) const;
    /// This block as T, shared with its owner (null when it is not owned by a shared_ptr).
    template <typename T>
    std::shared_ptr<T> Self() {
        return std::static_pointer_cast<T>(weak_from_this().lock());
    }
};

/// Field mapping through the type registry: Derived has a static Reflect.
template <typename Derived>
class RemoteSettings : public RemoteSettingsBase {
public:
    nlohmann::json WriteFields() const override { return engine::ToJson(static_cast<const Derived&>(*this)); }
    bool ReadFields(const nlohmann::json& fields, std::string* error) override {
        return engine::FromJson(fields, static_cast<Derived&>(*this), error);
    }
};

}  // namespace Ostrel::Fire
