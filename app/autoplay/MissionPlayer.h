#pragma once
// Plays the mission in progress to its end, by its type: deliver a package,
// steal and bring back, plant a bomb and run, or fight the hostiles.
#include "app/autoplay/Bot.h"

#include <set>
#include <string>

namespace saltmarrow::autoplay {

enum class MissionEnd { completed, failed, timedOut, finished };

struct MissionOutcome {
    MissionEnd end = MissionEnd::timedOut;
    std::string reason;  // why it did not complete
    std::string type;    // "deliver", "steal", "detonate" or "enemies", as the objective HUD shows it
    std::string bought;  // what it bought in the mission's shop, if anything
};

class MissionPlayer {
public:
    /// Money enough for the whole kit in every fight from here on (about what one mission pays).
    static constexpr long kWellOff = 20000;

    MissionPlayer(Bot& bot, double timeLimitSeconds) : m_bot(bot), m_timeLimit(timeLimitSeconds) {}

    /// From the start panel to the completion or failure panel (or the time limit).
    /// `afterDeath`: the castaway died in this mission before (the shop may help).
    MissionOutcome Play(bool afterDeath = false);

    /// Items owned for good (bought in the menu's shop): the HUD's shop is not asked for them.
    void SetOwnedForGood(const std::set<std::string>* owned) { m_ownedForGood = owned; }

    /// The panel showing now, if any.
    std::optional<MissionEnd> PanelShown();

private:
    bool Over();
    std::string TypeShown();
    void Deliver(const std::string& carriedComponent);
    void Detonate();
    void Fight();
    /// Buys a firearm for the mission in the HUD's shop when the money is there, and takes it in hand.
    void Arm(bool fight, bool afterDeath);
    /// Walks to `target`, or, where the navmesh does not go (a ship's deck, a wall top), walks to where
    /// it ends and flies the rest with the jetpack (bought in the shop if need be).
    template <class Stop>
    bool Reach(const Point& target, float within, int maxFrames, Stop stop);
    /// One item of the HUD's shop by clicks (button, tile, "Buy", "Back"); false when the money is short.
    bool Buy(const std::string& item, long price);
    /// One item of the HUD's shop for a rewarded video (tile, "Watch video", the video watched to its
    /// end and closed, "Back"); false when no video is offered or it was not earned.
    bool WatchForItem(const std::string& item);

    Bot& m_bot;
    double m_timeLimit;
    long m_deadline = 0;
    std::string m_stuckReason;
    std::string m_bought;
    bool m_jetpack = false;
    const std::set<std::string>* m_ownedForGood = nullptr;
};

}  // namespace saltmarrow::autoplay
