#pragma once
// Mutes the game while a full-screen ad plays: the master volume goes to 0 at
// the first "show" event and comes back at the next "closed" event. A second
// "show" while muted keeps the volume remembered from before the first.
namespace Ostrel::Core {

struct EventArgs;

class DisableSoundOnAd {
public:
    inline static float previousVolume = 1.0f;
    inline static bool soundDisabled = false;

    DisableSoundOnAd() = delete;

    /// Listens to the ad show and close events (once; runs at app start).
    static void Init();
    static void DisableSound(const EventArgs* args);
    static void EnableSound(const EventArgs* args);
};

}  // namespace Ostrel::Core
