/*
 * Keeps the message names as text constants, so a sender and a listener that both use the constant
 * cannot drift apart through a spelling slip. The texts follow no single pattern: after "widget"
 * some have one underscore and some have two, so take the constant and do not build or retype the
 * text.
 */
#pragma once
// The notifications the parts of the cross-promotion application send each other.
namespace Ostrel::Core::CrossPromotion::CPNotification {

inline constexpr const char* AdvertiseLoaded = "crosspromition.advertise.loaded";
inline constexpr const char* AdvertiseWindowShowed = "crosspromition.advertise.window_showed";
inline constexpr const char* AdvertiseWindowCanceled = "crosspromition.advertise.window_canceled";
inline constexpr const char* AdvertiseWindowConfirmed = "crosspromition.advertise.window_confirmed";
inline constexpr const char* AdvertiseGoToStore = "crosspromition.advertise.go_to_store";
inline constexpr const char* AdvertiseWidgetRefreshRequest = "crosspromition.advertise.widget_refresh_request";
inline constexpr const char* AdvertiseWidgetClicked = "crosspromition.advertise.widget_clicked";
inline constexpr const char* AdvertiseWidgetIconImpression = "crosspromition.advertise.widget__icon_impression";
inline constexpr const char* AdvertiseWidgetIconClicked = "crosspromition.advertise.widget__icon_click";
inline constexpr const char* AdvertiseWidgetVideoImpression = "crosspromition.advertise.widget_video_impression";
inline constexpr const char* AdvertiseWidgetVideoClicked = "crosspromition.advertise.widget__video_click";
// This text and the next lack the "advertise" part, so a match on the prefix
// "crosspromition.advertise." passes them over.
inline constexpr const char* AdvertiseWidgetGameNameClicked = "crosspromition.widget_gamename_clicked";
inline constexpr const char* AdvertiseWindowGameNameConfirmed = "crosspromition.window_gamename_confirmed";

}  // namespace Ostrel::Core::CrossPromotion::CPNotification
