#pragma once
// Settings-block types by name, and the configuration assets made from them.
// An asset is a file "<Name>.asset.json" anywhere below assets/Resources:
//
//   { "$type": "TestRemoteConfig", "id": "", "testValue": 1 }
//
// "$type" is the registered type name; "id" (optional) the block's key; the
// other members are field values. Assets are found in path order.
#include "sdk/services/RemoteSettingsBase.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel::Fire {

class RemoteSettingsRegistry {
public:
    using Factory = std::function<std::shared_ptr<RemoteSettingsBase>()>;

    static constexpr const char* kAssetSuffix = ".asset.json";

    template <typename T>
    static void Register(const std::string& typeName) {
        RegisterFactory(typeName, [] { return std::static_pointer_cast<RemoteSettingsBase>(std::make_shared<T>()); });
    }
    static void RegisterFactory(const std::string& typeName, Factory factory);
    static bool IsRegistered(std::string_view typeName);
    static std::shared_ptr<RemoteSettingsBase> Create(std::string_view typeName);

    /// One block from an asset's JSON; null (with `error`) when it is not one.
    static std::shared_ptr<RemoteSettingsBase> FromAsset(const nlohmann::json& asset, std::string* error);
    /// Every settings-block asset below the resources folder, in path order.
    /// Broken assets are skipped with a warning naming the file.
    static std::vector<std::shared_ptr<RemoteSettingsBase>> LoadAllFromResources();
};

}  // namespace Ostrel::Fire
