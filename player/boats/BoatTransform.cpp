/*
 * Plays a boat ride as a fixed sequence steered by the `start` flag. Start notes the player's seat
 * and launches Boarding, which after a delay sets the flag and takes hold of the player. Update
 * moves the boat and its escorts while the flag is set. Reaching an exit point releases the
 * player, clears the flag and starts the door coroutine. HoldPlayer switches the same set of
 * things both ways, so anything added to boarding needs its counterpart on release.
 */
#include "player/boats/BoatTransform.h"

#include "player/PlayerController.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/serialize/TypeRegistry.h"

#include <cmath>

namespace saltmarrow {

using engine::Vector3;

void BoatTransform::Start() {
    boat = gameObject();
    // The flag is a reflected field, so a stored value is cleared here to keep the boat still
    // until Boarding sets it.
    start = false;
    if (!player) player = PlayerController::instance();
    if (!player) engine::Debug::LogWarning("BoatTransform '", gameObject()->name(), "': no player to carry; the boat sails empty");
    // The mission puts the player aboard before the boat starts; that place is the seat to come back to.
    m_haveSeat = false;
    if (PlayerController* p = player.get()) {
        m_seat = transform()->InverseTransformPoint(p->transform()->position());
        // Height is not checked, because m_seat is itself the reference height and would only be
        // compared with itself.
        m_haveSeat = OnDeck(m_seat, false);
    }
    StartCoroutine(Boarding());
}

bool BoatTransform::OnDeck(const Vector3& local, bool checkHeight) const {
    if (const auto* hull = GetComponent<engine::BoxCollider>()) {
        const Vector3 d = local - hull->center;
        // Half sizes on each side of the centre: a hull 4 wide and 10 long centred on 0 accepts x
        // from -2 to 2 and z from -5 to 5. Without a box the footprint rules nothing out.
        if (std::fabs(d.x) > hull->size.x * 0.5f || std::fabs(d.z) > hull->size.z * 0.5f) return false;
    }
    return !checkHeight || local.y >= m_seat.y - k_DeckTolerance;
}

engine::Routine BoatTransform::Boarding() {
    co_await engine::WaitForSeconds{k_BoardingDelay};
    // Set whether or not there is a player; HoldPlayer returns early without one and the boat
    // sails empty.
    start = true;
    HoldPlayer(true);
}

void BoatTransform::HoldPlayer(bool aboard) {
    PlayerController* p = player.get();
    if (!p) return;
    engine::GameObject* o = p->gameObject();
    if (aboard) {
        // Off the deck (walked or jumped off while the boat waited): back to the seat, so the
        // ride does not drag the player through the sea beside the hull.
        const Vector3 local = transform()->InverseTransformPoint(o->transform()->position());
        // A player in mid-jump above the deck is not grounded and so is put back as well. Without
        // a valid seat the player stays where it is.
        if (m_haveSeat && !(p->isGrounded() && OnDeck(local, true))) o->transform()->SetPosition(transform()->TransformPoint(m_seat));
        p->SetEnabled(false);
        p->controlsEnabled = false;
        o->transform()->SetParent(transform(), true);
    } else {
        p->SetEnabled(true);
        p->controlsEnabled = true;
        o->transform()->SetParent(nullptr, true);
    }
    if (auto* body = o->GetComponent<engine::Rigidbody>())
        body->constraints = aboard ? engine::RigidbodyConstraints::FreezeAll : engine::RigidbodyConstraints::None;
    if (auto* capsule = o->GetComponent<engine::CharacterController>()) capsule->SetEnabled(!aboard);
}

void BoatTransform::Update() {
    if (!start) return;
    const float dt = engine::Time::deltaTime();
    transform()->SetPosition(transform()->position() - transform()->forward() * k_Speed * dt);
    // The iterator advances only when nothing was erased, since erase already returns the next
    // element.
    for (auto it = boats.begin(); it != boats.end();) {
        if (engine::GameObject* escort = it->get()) {
            engine::Transform* t = escort->transform();
            t->SetPosition(t->position() - t->forward() * k_EscortSpeed * dt);
            ++it;
        } else {
            it = boats.erase(it);  // sunk on the way: the others sail on
        }
    }
}

void BoatTransform::OnTriggerEnter(engine::Collider* other) {
    // The flag makes exit points count only during the ride, so the doors open once per ride. The
    // tag is matched by substring: "ExitPoint2" would do too.
    if (!start || !other || other->gameObject()->tag().find("ExitPoint") == std::string::npos) return;
    HoldPlayer(false);
    start = false;
    StartCoroutine(OpenDoors());
}

engine::Routine BoatTransform::OpenDoors() {
    float t = 0;
    while (t <= 2.0f) {
        t += engine::Time::deltaTime();
        if (engine::GameObject* doors = boatDoors.get()) {
            engine::Transform* d = doors->transform();
            const Vector3 now = d->localEulerAngles();
            // The blend starts from the current angle each frame, so the doors do not turn at an
            // even rate. The factor reaches 1 at two seconds; the last pass can overshoot to, say,
            // 2.01, where the clamp holds it at 1 and the doors land exactly on 81 degrees.
            const float k = engine::Mathf::Clamp01(t * 0.5f);
            // Angles ease the short way round toward 81 degrees about x.
            d->SetLocalEulerAngles(Vector3(engine::Mathf::LerpAngle(now.x, 81.0f, k), engine::Mathf::LerpAngle(now.y, 0, k),
                                           engine::Mathf::LerpAngle(now.z, 0, k)));
        }
        co_await engine::NextFrame{};
    }
}

void BoatTransform::Reflect(engine::TypeBuilder<BoatTransform>& t) {
    t.Field("boatDoors", &BoatTransform::boatDoors);
    t.Field("boats", &BoatTransform::boats);
    t.Field("boat", &BoatTransform::boat);
    t.Field("player", &BoatTransform::player);
    t.Field("start", &BoatTransform::start);
}

}  // namespace saltmarrow
