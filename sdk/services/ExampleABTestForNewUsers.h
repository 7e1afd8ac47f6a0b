#pragma once
// An A/B test for users who first opened the app after a given moment:
// enrolled users log the activation event, the others get the default value.
#include "sdk/services/RemoteSettingsBase.h"

#include <memory>
#include <string>

class ExampleABTestForNewUsers : public Ostrel::Fire::RemoteSettings<ExampleABTestForNewUsers> {
public:
    inline static std::shared_ptr<ExampleABTestForNewUsers> instance;

    int default_val1 = 0;
    int val1 = 0;
    double EnrollUsersFromEpochTime = 0;
    std::string TestActivationEventName = "MenuButtonOrderTest";

    void Init() override { instance = Self<ExampleABTestForNewUsers>(); }
    void Setup() override {
        RemoteSettingsBase::Setup();
        instance = Self<ExampleABTestForNewUsers>();
    }
    /// Enrols users whose first open is later than EnrollUsersFromEpochTime.
    void InitTest() override;
    void SetDefault() { val1 = default_val1; }
    void SetTest();
    std::string ClassName() const override { return "ExampleABTestForNewUsers"; }

    static void Reflect(engine::TypeBuilder<ExampleABTestForNewUsers>& t) {
        t.Field("default_val1", &ExampleABTestForNewUsers::default_val1);
        t.Field("val1", &ExampleABTestForNewUsers::val1);
        t.Field("EnrollUsersFromEpochTime", &ExampleABTestForNewUsers::EnrollUsersFromEpochTime);
        t.Field("TestActivationEventName", &ExampleABTestForNewUsers::TestActivationEventName);
    }
};
