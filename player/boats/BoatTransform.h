#pragma once
// A scripted landing boat: shortly after the scene starts it takes the player
// aboard, sails backward with its escort boats, and at an exit point stops,
// lets the player off and lowers its bow doors. The player does not steer it.
// Whoever stepped or jumped off the deck before the boat sails is put back on
// it where the ride began, never carried along beside it in the sea.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class PlayerController;

class BoatTransform : public engine::Component {
public:
    static constexpr float k_Speed = 2.0f;
    static constexpr float k_EscortSpeed = 1.5f;
    static constexpr float k_BoardingDelay = 0.5f;
    /// How far below the place the ride began the player's feet may be and still count as on the deck.
    static constexpr float k_DeckTolerance = 0.25f;

    engine::Ref<engine::GameObject> boatDoors;
    std::vector<engine::Ref<engine::GameObject>> boats;
    engine::Ref<engine::GameObject> boat;
    engine::Ref<PlayerController> player;
    /// The boat is sailing.
    bool start = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

    static void Reflect(engine::TypeBuilder<BoatTransform>& t);

private:
    engine::Routine Boarding();
    engine::Routine OpenDoors();
    void HoldPlayer(bool aboard);
    /// Inside the hull's footprint (the boat's own box) and not below the deck, in the boat's space.
    bool OnDeck(const engine::Vector3& local, bool checkHeight) const;

    engine::Vector3 m_seat{0, 0, 0};  // where the player stood aboard as the boat started, in its space
    bool m_haveSeat = false;
};

}  // namespace saltmarrow
