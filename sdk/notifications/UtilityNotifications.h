#pragma once
// Makes the SDK core's Utility::SendNotification schedule through this module:
// the holder object gets a notifications manager on the game's channels.
namespace Ostrel::Notifications {

/// Channel number of Utility::SendNotification -> channel id: 0 game alerts,
/// 1 reminders, 2 news (the numbers in the channel ids); others go to game alerts.
const char* ChannelIdFor(int channel);

/// Installs the module as Utility's notification controller (app start-up).
void InstallUtilityNotifications();

}  // namespace Ostrel::Notifications
