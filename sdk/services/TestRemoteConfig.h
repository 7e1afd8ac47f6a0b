/*
 * Holds one integer that a remote object such as {"testValue": 5} can overwrite, and publishes its
 * block through a static instance.
 */
#pragma once
// A block for trying remote configuration end to end: one integer.
#include "sdk/services/RemoteSettingsBase.h"

#include <memory>

namespace Ostrel::Fire::ABTest {

class TestRemoteConfig : public RemoteSettings<TestRemoteConfig> {
public:
    inline static std::shared_ptr<TestRemoteConfig> instance;

    int testValue = 1;

    void Init() override { instance = Self<TestRemoteConfig>(); }
    void Setup() override {
        RemoteSettingsBase::Setup();
        // Set again after the remote value is applied, so instance names the block set up last.
        instance = Self<TestRemoteConfig>();
    }
    std::string ClassName() const override { return "TestRemoteConfig"; }

    static void Reflect(engine::TypeBuilder<TestRemoteConfig>& t) { t.Field("testValue", &TestRemoteConfig::testValue); }
};

}  // namespace Ostrel::Fire::ABTest
