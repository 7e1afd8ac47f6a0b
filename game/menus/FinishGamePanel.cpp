/*
 * Types three texts one after another and then hides the panel. OnEnable empties the texts and
 * starts Type, which awaits TypeInto for each text, waits kShownSeconds and switches off the
 * parent, or this object if it has none. OnDisable stops the run, so each enabling starts from the
 * beginning.
 */
#include "game/menus/FinishGamePanel.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace saltmarrow {


void FinishGamePanel::OnEnable() {
    for (engine::ui::Text* t : {title.get(), message.get(), smallPrint.get()})
        if (t) t->text.clear();
    StartCoroutine(Type());
}

void FinishGamePanel::OnDisable() { StopAllCoroutines(); }

// Takes its arguments by value because the coroutine goes on after the call. Decoding first keeps
// a multi-byte letter whole.
engine::Routine FinishGamePanel::TypeInto(engine::Ref<engine::ui::Text> target, std::string text) {
    for (char32_t letter : engine::ui::DecodeUtf8(text)) {
        // Looked up again for each letter, since the text may go away during a wait.
        if (engine::ui::Text* t = target.get()) engine::ui::AppendUtf8(t->text, letter);
        if (engine::AudioSource* tick = typingSound.get(); tick && tick->clip && tick->isActiveAndEnabled())
            tick->PlayOneShot(tick->clip);
        co_await engine::WaitForSecondsRealtime{engine::Random::Range(0.03f, 0.1f)};
    }
}

engine::Routine FinishGamePanel::Type() {
    co_await TypeInto(title, titleText);
    co_await TypeInto(message, messageText);
    co_await TypeInto(smallPrint, smallPrintText);
    co_await engine::WaitForSecondsRealtime{kShownSeconds};
    engine::Transform* parent = transform()->parent();
    (parent ? parent->gameObject() : gameObject())->SetActive(false);
}

void FinishGamePanel::Reflect(engine::TypeBuilder<FinishGamePanel>& t) {
    t.Field("title", &FinishGamePanel::title);
    t.Field("message", &FinishGamePanel::message);
    t.Field("smallPrint", &FinishGamePanel::smallPrint);
    t.Field("typingSound", &FinishGamePanel::typingSound);
}

}  // namespace saltmarrow
