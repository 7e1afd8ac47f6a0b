/*
 * Looks up the holder by tag on being enabled and hands the children over after a wait. The holder
 * is read again through its reference after the wait, since it may have gone by then.
 */
#include "player/boats/ChangeParent.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void ChangeParent::OnEnable() {
    charactersHolder = engine::GameObject::FindWithTag("Characters");
    StartCoroutine(MoveCharacters());
}

engine::Routine ChangeParent::MoveCharacters() {
    co_await engine::WaitForSeconds{1.0f};
    engine::GameObject* holder = charactersHolder.get();
    if (!holder) {
        engine::Debug::LogWarning("ChangeParent '", gameObject()->name(), "': no object tagged Characters; nobody moved");
        co_return;
    }
    // Runs from the last child down: each move shortens the child list, and counting upward would
    // skip the child that slides into the freed index.
    for (int i = transform()->childCount() - 1; i >= 0; --i) transform()->GetChild(i)->SetParent(holder->transform(), true);
}

void ChangeParent::Reflect(engine::TypeBuilder<ChangeParent>& t) { t.Field("charactersHolder", &ChangeParent::charactersHolder); }

}  // namespace saltmarrow
