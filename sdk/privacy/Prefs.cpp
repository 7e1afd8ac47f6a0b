/*
 * Stores booleans as 0 or 1 and the status as its enum number. The setters do not call
 * PlayerPrefs::Save, so a caller that needs the value kept at once saves it itself, as
 * ConsentSceneScript does on acceptance.
 */
#include "sdk/privacy/Prefs.h"

#include "engine/core/Debug.h"
#include "engine/storage/PlayerPrefs.h"

namespace Ostrel::Core::Privacy {

using engine::PlayerPrefs;

bool Prefs::IsConsentSceneShowed() { return PlayerPrefs::GetInt(kIsConsentSceneShowedKey, 0) != 0; }

void Prefs::SetIsConsentSceneShowed(bool value) { PlayerPrefs::SetInt(kIsConsentSceneShowedKey, value ? 1 : 0); }

UserPrivacyConsentStatus Prefs::UserPrivacyConsentStatus() {
    int stored = PlayerPrefs::GetInt(kUserPrivacyConsentStatusKey, 0);
    // A stored 3 returns AUTHORIZED here; a stored 7 gives an empty optional and falls through to
    // the warning.
    if (auto status = ConsentStatusFromInt(stored)) return *status;
    engine::Debug::LogWarning("[Privacy] stored consent status ", stored, " is no status; treated as NOT_DETERMINED");
    return UserPrivacyConsentStatus::NOT_DETERMINED;
}

void Prefs::SetUserPrivacyConsentStatus(Privacy::UserPrivacyConsentStatus status) {
    PlayerPrefs::SetInt(kUserPrivacyConsentStatusKey, static_cast<int>(status));
}

bool Prefs::Changes_26_02_2021_Implemented() { return PlayerPrefs::GetInt(kChangesImplementedKey, 0) != 0; }

void Prefs::SetChanges_26_02_2021_Implemented(bool value) { PlayerPrefs::SetInt(kChangesImplementedKey, value ? 1 : 0); }

// A missing key reads as 0, NOT_DETERMINED, so the answer is false until an authorisation is
// stored.
bool Prefs::CanTrackUser() { return UserPrivacyConsentStatus() == UserPrivacyConsentStatus::AUTHORIZED; }

}  // namespace Ostrel::Core::Privacy
