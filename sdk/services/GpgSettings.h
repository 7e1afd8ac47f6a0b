/*
 * Holds four switches that start as off. Reflect registers each one by name, and both Init and
 * Setup publish the block through the static instance.
 */
#pragma once
// Switches for the game-services sign-in and its icons; nothing reads them yet.
#include "sdk/services/RemoteSettingsBase.h"

#include <memory>

class GpgSettings : public Ostrel::Fire::RemoteSettings<GpgSettings> {
public:
    // Null until Init or Setup has run.
    inline static std::shared_ptr<GpgSettings> instance;

    bool gpg_silent_auth_on = false;
    bool gpg_leaderboard_icon_on = false;
    bool gpg_achievements_icon_on = false;
    bool gpg_enabled = false;

    void Init() override { instance = Self<GpgSettings>(); }
    void Setup() override {
        // Runs before the assignment, so if it throws, instance keeps its earlier value.
        RemoteSettingsBase::Setup();
        instance = Self<GpgSettings>();
    }
    std::string ClassName() const override { return "GpgSettings"; }

    // The names are plain strings: renaming a member does not change its registered name.
    static void Reflect(engine::TypeBuilder<GpgSettings>& t) {
        t.Field("gpg_silent_auth_on", &GpgSettings::gpg_silent_auth_on);
        t.Field("gpg_leaderboard_icon_on", &GpgSettings::gpg_leaderboard_icon_on);
        t.Field("gpg_achievements_icon_on", &GpgSettings::gpg_achievements_icon_on);
        t.Field("gpg_enabled", &GpgSettings::gpg_enabled);
    }
};
