#pragma once
// The smallest block: no fields of its own, a starting point for new ones.
#include "sdk/services/RemoteSettingsBase.h"

#include <memory>

namespace Ostrel::Fire::Config {

class ExampleRemoteConfig : public RemoteSettings<ExampleRemoteConfig> {
public:
    inline static std::shared_ptr<ExampleRemoteConfig> instance;

    void Init() override { instance = Self<ExampleRemoteConfig>(); }
    void Setup() override {
        RemoteSettingsBase::Setup();
        instance = Self<ExampleRemoteConfig>();
    }
    std::string ClassName() const override { return "ExampleRemoteConfig"; }

    static void Reflect(engine::TypeBuilder<ExampleRemoteConfig>&) {}
};

}  // namespace Ostrel::Fire::Config
