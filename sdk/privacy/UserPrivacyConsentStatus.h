#pragma once
// The player's answer to the consent screen, as stored and as passed to the ad service.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Ostrel::Core::Privacy {

enum class UserPrivacyConsentStatus : int32_t {
    NOT_DETERMINED = 0,
    RESTRICTED = 1,
    DENIED = 2,
    AUTHORIZED = 3,
};

std::string_view ToString(UserPrivacyConsentStatus status);
/// The status with this number, or none for a number that is no status.
std::optional<UserPrivacyConsentStatus> ConsentStatusFromInt(int value);

}  // namespace Ostrel::Core::Privacy
