#pragma once
// Roams the free game for a stretch of game time, as a player with nothing to do
// but explore would: in from the menu's "Open World", then from mission marker to
// mission marker round the ring of islands (walking the navmesh on an island,
// flying the jetpack over the sea between them), fighting whoever attacks, and
// back on its feet after a death. It never starts a mission.
#include "app/autoplay/AutoplayOptions.h"
#include "app/autoplay/Bot.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace saltmarrow::autoplay {

struct FreeGameOutcome {
    bool completed = false;    // the game time ran out with the game answering and a place reached
    std::string reason;        // why not
    double gameSeconds = 0, wallSeconds = 0;
    int deaths = 0, shots = 0, fights = 0;
    std::vector<int> places;   // the markers reached (by mission number), in order
    int islands = 0;           // the islands those lie on
    double distance = 0;       // metres the castaway moved (respawns and rescues not counted)
    std::string bought;        // how the jetpack was come by ("Jetpack", "Jetpack (video)")
    std::string recording;
};

class FreeGamePlayer {
public:
    FreeGamePlayer(Bot& bot, double seconds) : m_bot(bot), m_seconds(seconds) {}

    /// From wherever the game starts (the consent screen, the splash, the menu) into the free game by
    /// the menu's "Open World"; false with `trouble` when it does not get there.
    bool Enter(std::string& trouble);
    /// Roams for the game time asked, counting from now; fills in what it did.
    void Roam(FreeGameOutcome& outcome);

private:
    struct Place {
        int mission = 0;
        Point at;
        int island = 0;
    };
    /// Every mission marker (hidden ones too: their places are there), grouped into islands.
    std::vector<Place> Places();
    /// The places to go to in turn: up to three a little apart on each island, in the ring's order.
    static std::vector<Place> Tour(const std::vector<Place>& places);
    /// Gets to `target`: along the navmesh, or to the water's edge and over the sea with the jetpack.
    bool Go(const Point& target);
    bool Cruise(const Point& target);
    /// The jetpack for the free game from the HUD's shop: bought, or lent for a video when the
    /// money does not pay for it.
    bool GetJetpack();
    bool HaveJetpack();
    /// Fights the hostiles near by until none is left within reach (or for 20 s at most).
    void Fight();
    /// Waits for the castaway to be brought back after a death.
    void Respawn();
    /// Called every few frames while moving: counts the distance and watches the hit points. True when
    /// the move should stop (time up, dead, or attacked).
    bool Watch();
    bool TimeUp() const { return m_bot.frame() >= m_deadline; }
    double HitPoints();
    bool Dead();
    bool HostileWithin(float metres);

    Bot& m_bot;
    double m_seconds;
    long m_deadline = 0;
    Point m_last;
    double m_lastHitPoints = 0;
    long m_nextCheck = 0;
    bool m_dead = false, m_attacked = false;
    int m_jetpackTries = 0;
    FreeGameOutcome* m_out = nullptr;
};

/// The free-game leg in a game process of its own on `dataDir` (recorded, sampled like the missions):
/// prints its line and returns what it did.
FreeGameOutcome PlayFreeGame(const AutoplayOptions& o, const std::string& executable, const std::string& dataDir);
nlohmann::json ToJson(const FreeGameOutcome& r);

}  // namespace saltmarrow::autoplay
