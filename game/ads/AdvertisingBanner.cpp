/*
 * Asks for the banner on enable and, if that fails, polls from a coroutine until a request goes
 * through. m_shown is both the loop's end condition and the public answer to whether the banner
 * was requested.
 */
#include "game/ads/AdvertisingBanner.h"

#include "sdk/ads/Advertising.h"

#include "engine/core/Debug.h"
#include "engine/serialize/TypeRegistry.h"

#include <exception>

namespace saltmarrow {

using Ostrel::Ads::Advertising;

bool AdvertisingBanner::ShowIfReady() {
    try {
        if (!Advertising::IsInterstitialReady(true)) return false;
        Advertising::ShowBanner();
        return true;
    } catch (const std::exception& e) {
        // An exception counts as not ready, so polling goes on.
        engine::Debug::LogWarning("AdvertisingBanner: ", e.what());
        return false;
    }
}

void AdvertisingBanner::OnEnable() {
    m_shown = ShowIfReady();
    if (!m_shown) StartCoroutine(WaitForAd());
}

engine::Routine AdvertisingBanner::WaitForAd() {
    while (!m_shown) {
        co_await engine::WaitForSecondsRealtime{kPollSeconds};
        m_shown = ShowIfReady();
    }
}

void AdvertisingBanner::OnDisable() {
    // A coroutine left running would see m_shown go false and could show the banner while this
    // component is disabled.
    StopAllCoroutines();
    m_shown = false;
    try {
        Advertising::HideBanner();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning("AdvertisingBanner: ", e.what());
    }
}

void AdvertisingBanner::Reflect(engine::TypeBuilder<AdvertisingBanner>& t) {
    t.Operation("IsShown", &AdvertisingBanner::shown);
}

}  // namespace saltmarrow
