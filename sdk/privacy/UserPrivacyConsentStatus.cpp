/*
 * Turns a status into its name, and a stored number into a status.
 */
#include "sdk/privacy/UserPrivacyConsentStatus.h"

namespace Ostrel::Core::Privacy {

std::string_view ToString(UserPrivacyConsentStatus status) {
    switch (status) {
        case UserPrivacyConsentStatus::NOT_DETERMINED: return "NOT_DETERMINED";
        case UserPrivacyConsentStatus::RESTRICTED: return "RESTRICTED";
        case UserPrivacyConsentStatus::DENIED: return "DENIED";
        case UserPrivacyConsentStatus::AUTHORIZED: return "AUTHORIZED";
    }
    // Reached only by a value outside the four enumerators, which gets an empty view.
    return {};
}

std::optional<UserPrivacyConsentStatus> ConsentStatusFromInt(int value) {
    // The enumerators run from 0 to 3 without gaps, so this range check is enough; a new status
    // must raise the limit.
    if (value < 0 || value > 3) return std::nullopt;
    return static_cast<UserPrivacyConsentStatus>(value);
}

}  // namespace Ostrel::Core::Privacy
