/*
 * Start stores the arrow's height, finds the destination and adds the trigger box. Until Entered
 * is called, Update bobs the arrow; afterwards it turns the arrow towards the way point. Start
 * clears m_inTarget, so Entered has to come after it.
 */
#include "game/objectives/StealTarget.h"

#include "game/objectives/DeliveryObject.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

#include <cmath>

namespace saltmarrow {

void StealTarget::Start() {
    if (targetPointer) m_startHeight = targetPointer->transform()->position().y;
    m_inTarget = false;
    m_wayPoint = FindDeliveryWayPoint(this);
    AddBoxTrigger(gameObject());
}

void StealTarget::Update() {
    if (!targetPointer) return;
    if (!m_inTarget) {
        engine::Transform* arrow = targetPointer->transform();
        engine::Vector3 p = arrow->position();
        // The height is worked out from the stored start and not from the current one, so the
        // bobbing cannot drift. A start of 4 swings between 3.5 and 4.5 about every 2.1 seconds.
        p.y = m_startHeight + std::sin(engine::Time::time() * 3.0f) * 0.5f;
        arrow->SetPosition(p);
    } else {
        PointArrowAt(targetPointer.get(), m_wayPoint.get());
    }
}

void StealTarget::Entered() {
    m_inTarget = true;
    if (targetPointer) {
        // The arrow gets a fixed offset from its parent, because Update no longer sets its
        // position from here on.
        targetPointer->transform()->SetLocalPosition({0, 3, 1});
        targetPointer->transform()->SetLocalRotation(engine::Quaternion{1, 0, 0, 0});
    }
}

void StealTarget::Reflect(engine::TypeBuilder<StealTarget>& t) {
    t.Field("targetPointer", &StealTarget::targetPointer);
    t.Property<bool>("inTarget", [](const StealTarget& s) { return s.inTarget(); }, [](StealTarget&, bool) {});
    t.Field("startHeight", &StealTarget::m_startHeight);
    t.Field("wayPoint", &StealTarget::m_wayPoint);
    t.Operation("Entered", &StealTarget::Entered);
}

}  // namespace saltmarrow
