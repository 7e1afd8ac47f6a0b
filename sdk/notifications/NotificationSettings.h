#pragma once
// The texts and timing of the game's local notifications, a remote settings
// block ("NotificationSettings"). A Params with Day 0 or less is switched off.
#include "sdk/services/RemoteSettingsBase.h"

#include <memory>
#include <string>

namespace Temvik::Notifications {

class NotificationSettings : public Ostrel::Fire::RemoteSettings<NotificationSettings> {
public:
    struct Params {
        std::string Title = "Velkar";
        std::string Message = "The tide is in at Tidewater Tycoon: your harbour is waiting!";
        double Day = 7;
        double Hour = 16;
        double Minute = 0;

        static void Reflect(engine::TypeBuilder<Params>& t);
    };

    inline static std::shared_ptr<NotificationSettings> Instance;

    Params First;
    Params Second;
    Params Third;

    void Init() override { Instance = Self<NotificationSettings>(); }
    void Setup() override;
    std::string ClassName() const override { return "NotificationSettings"; }

    /// The Params of the instance, or null when there is none or it is switched off.
    static const Params* GetFirstNotification();
    static const Params* GetSecondNotification();
    static const Params* GetThirdNotification();

    static void Reflect(engine::TypeBuilder<NotificationSettings>& t);

private:
    static const Params* IfOn(const Params* p) { return p && p->Day > 0 ? p : nullptr; }
};

}  // namespace Temvik::Notifications
