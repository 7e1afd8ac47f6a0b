/*
 * Turns the three ad request events of the bus into calls on Advertising's static methods. Init
 * puts the handlers on the bus and Reset takes the same ones off. Each handler first insists on an
 * argument record, then accepts either the event's own record type or a console command; for
 * banners and interstitials the command's first word is parsed as text. A record of another type
 * is ignored without a message.
 */
#include "sdk/ads/AdvertisingEventBinding.h"

#include "engine/core/Debug.h"
#include "sdk/ads/Advertising.h"
#include "sdk/core/EventSystem.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

namespace Ostrel::Ads {

using Core::EventArgsAs;
using Core::EventSystem;
using Core::OstrelEvent;

namespace {
// The lambda takes unsigned char because toupper is undefined for negative values, which a plain
// char can hold for non-ASCII text.
std::string Upper(std::string_view word) {
    std::string text(word);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Raising a request without a record is a caller's mistake; failing here lets
// the event bus log it against the event.
void RequireRecord(const Core::EventArgs* args, const char* event) {
    if (!args) throw std::invalid_argument(std::string("[Ads] ") + event + " was raised without an argument record");
}
}  // namespace

void AdvertisingEventBinding::Init() {
    EventSystem::RegisterEventListener(OstrelEvent::AdvertisingShowBanner, &OnShowBanner);
    EventSystem::RegisterEventListener(OstrelEvent::AdvertisingShowInterstitial, &OnShowInterstitial);
    EventSystem::RegisterEventListener(OstrelEvent::AdvertisingShowRewardedVideo, &OnShowRewardedVideo);
}

// Must name the same event and handler pairs as Init; a listener added there but not here would
// stay on the bus after a reset.
void AdvertisingEventBinding::Reset() {
    EventSystem::UnRegisterEventListener(OstrelEvent::AdvertisingShowBanner, &OnShowBanner);
    EventSystem::UnRegisterEventListener(OstrelEvent::AdvertisingShowInterstitial, &OnShowInterstitial);
    EventSystem::UnRegisterEventListener(OstrelEvent::AdvertisingShowRewardedVideo, &OnShowRewardedVideo);
}

std::optional<Core::BannerPosition> AdvertisingEventBinding::ParsePosition(std::string_view word) {
    return Core::ParseBannerPosition(Upper(word));
}

// "true" and "True" match; "1", "yes" and an empty word give false, so an unclear word leaves the
// interstitial time limit in force.
bool AdvertisingEventBinding::ParseBool(std::string_view word) { return Upper(word) == "TRUE"; }

void AdvertisingEventBinding::OnShowBanner(const Core::EventArgs* args) {
    RequireRecord(args, "AdvertisingShowBanner");
    if (auto* request = EventArgsAs<Core::AdvertisingShowBannerEventArgs>(args)) {
        Advertising::ShowBanner(request->m_position);
    } else if (auto* console = EventArgsAs<Core::ConsoleCommandParams>(args)) {
        // A command without a word shows no banner, as there is no default position here; the
        // interstitial handler carries on with false instead.
        if (console->m_parameters.empty()) return;
        const std::string& word = console->m_parameters.front();
        auto position = ParsePosition(word);
        if (!position)
            engine::Debug::LogWarning("[Ads] \"", word, "\" is no banner position (TOP, BOTTOM, 1 or 2)");
        // An unknown word asks for position 0, which the SDK refuses.
        Advertising::ShowBanner(position.value_or(static_cast<Core::BannerPosition>(0)));
    }
}

void AdvertisingEventBinding::OnShowInterstitial(const Core::EventArgs* args) {
    RequireRecord(args, "AdvertisingShowInterstitial");
    if (auto* request = EventArgsAs<Core::AdvertisingShowInterstitialEventArgs>(args)) {
        Advertising::ShowInterstitial(request->m_ignoreTime);
    } else if (auto* console = EventArgsAs<Core::ConsoleCommandParams>(args)) {
        // The empty test has to come first, since front() needs at least one element.
        bool ignoreTime = !console->m_parameters.empty() && ParseBool(console->m_parameters.front());
        Advertising::ShowInterstitial(ignoreTime);
    }
}

void AdvertisingEventBinding::OnShowRewardedVideo(const Core::EventArgs* args) {
    RequireRecord(args, "AdvertisingShowRewardedVideo");
    // Only the record's type matters here; nothing is read from it, so extra console words have no
    // effect.
    if (EventArgsAs<Core::AdvertisingShowRewardedVideoEventArgs>(args) || EventArgsAs<Core::ConsoleCommandParams>(args))
        Advertising::ShowRewardedVideo();
}

}  // namespace Ostrel::Ads
