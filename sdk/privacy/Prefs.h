#pragma once
// The privacy preferences: the consent screen's answer and the migration marker,
// kept as integers in the key-value store.
#include "sdk/privacy/UserPrivacyConsentStatus.h"

namespace Ostrel::Core::Privacy {

class Prefs {
public:
    static constexpr const char* kTermsAcceptedKey = "TermsAccepted";  // the older screen's flag
    static constexpr const char* kIsConsentSceneShowedKey = "IsConsentSceneShowed";
    static constexpr const char* kUserPrivacyConsentStatusKey = "UserPrivacyConsentStatusKey";
    static constexpr const char* kChangesImplementedKey = "Changes_26_02_2021_Implemented";

    Prefs() = delete;

    /// The consent screen has been answered (stored non-zero).
    static bool IsConsentSceneShowed();
    static void SetIsConsentSceneShowed(bool value);

    /// The stored status. A stored number that is no status reads as NOT_DETERMINED,
    /// so a damaged value never counts as permission to track.
    static Privacy::UserPrivacyConsentStatus UserPrivacyConsentStatus();
    static void SetUserPrivacyConsentStatus(Privacy::UserPrivacyConsentStatus status);

    /// The move from the older screen's flag has run on this installation.
    static bool Changes_26_02_2021_Implemented();
    static void SetChanges_26_02_2021_Implemented(bool value);

    /// True only when the player authorised tracking.
    static bool CanTrackUser();
};

}  // namespace Ostrel::Core::Privacy
