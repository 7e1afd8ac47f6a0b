#pragma once
// The end-of-game panel after the last mission: its three texts type themselves
// out letter by letter with a typing tick, stay up for a while, then the panel
// goes away and the open world remains.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
template <typename T> class TypeBuilder;
class AudioSource;
}
namespace engine::ui {
class Text;
}

namespace saltmarrow {

class FinishGamePanel : public engine::Component {
public:
    static constexpr float kShownSeconds = 15;

    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Text> message;
    engine::Ref<engine::ui::Text> smallPrint;
    /// Plays its clip once per letter.
    engine::Ref<engine::AudioSource> typingSound;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<FinishGamePanel>& t);

private:
    engine::Routine Type();
    engine::Routine TypeInto(engine::Ref<engine::ui::Text> target, std::string text);

    std::string titleText = "Congratulations!";
    std::string messageText =
        "You have completed all currently available missions.\n\nWe hope that you enjoyed our game.\n\nTill we add "
        "new missions you can have fun in our open world.\n\nThank you for playing.";
    std::string smallPrintText = "Saltmarrow is made and published by Ostrel Games.";
};

}  // namespace saltmarrow
