#include "sdk/core/CommandConsole.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Ostrel::Core {

namespace {
constexpr int kSortingOrder = engine::ui::Canvas::kSystemOverlayOrder + 11;
constexpr int kFontSize = 52;
constexpr int kHintFontSize = 30;

// The hint of the console that is open now (empty once that console is gone).
engine::Ref<engine::ui::Text> g_hint;

engine::ui::Text* HintText() {
    engine::ui::Text* hint = g_hint.get();
    if (!hint || !CommandConsole::inputFieldObject ||
        hint->transform()->parent()->parent() != CommandConsole::inputFieldObject->transform())
        return nullptr;
    return hint;
}
}  // namespace

// The on-screen part of the console: a text field across the top of the screen,
// on its own overlay canvas above the game's.
void CommandConsole::Show() {
    if (consoleCanvasObject) return;

    // The engine has no hidden objects: the console is a persistent root object
    // instead, so a scene load while it is open does not take it away.
    engine::GameObject* root = engine::GameObject::Create("ConsoleObjects");
    engine::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<engine::ui::Canvas>();
    canvas->renderMode = engine::ui::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = kSortingOrder;
    // Laid out in the units of the game's own canvases, so the bar keeps its place on any screen.
    root->AddComponent<engine::ui::CanvasScaler>();
    root->AddComponent<engine::ui::GraphicRaycaster>();
    if (!engine::ui::PointerEventSystem::current()) root->AddComponent<engine::ui::PointerEventSystem>();
    consoleCanvasObject = root;

    // A bar 70 units high, 65 below the top edge, 50 in from each side.
    engine::GameObject* fieldObject = engine::GameObject::Create("InputFieldObject", root->transform());
    engine::ui::RectTransform* fieldRect = engine::ui::EnsureRectTransform(fieldObject);
    fieldRect->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    fieldRect->SetOffsetMin({50.0f, -135.0f});
    fieldRect->SetOffsetMax({-50.0f, -65.0f});
    fieldObject->AddComponent<engine::ui::Image>();
    auto* field = fieldObject->AddComponent<engine::ui::InputField>();
    inputFieldObject = fieldObject;
    inputFieldRectTransform = fieldRect;
    inputField = field;

    engine::GameObject* textObject = engine::GameObject::Create("Text", fieldObject->transform());
    engine::ui::RectTransform* textRect = engine::ui::EnsureRectTransform(textObject);
    textRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    textRect->SetOffsetMin({5.0f, 5.0f});
    textRect->SetOffsetMax({-5.0f, -5.0f});
    auto* text = textObject->AddComponent<engine::ui::Text>();
    text->supportRichText = false;
    text->SetFontName("Arial.ttf");
    text->fontSize = kFontSize;
    text->color = engine::Color::black();
    // A 52-unit line is taller than the 60 units inside the margins: let it
    // overflow (centred) rather than drop the line, and with it the caret.
    text->alignment = engine::ui::TextAnchor::MiddleLeft;
    text->verticalOverflow = engine::ui::VerticalWrapMode::Overflow;
    field->textComponent = text;

    // Only the edit of the console that is still open runs its line: closing the
    // console from elsewhere also ends the edit, and that must not raise anything.
    engine::Ref<engine::GameObject> thisConsole(root);
    field->onEndEdit.AddListener(field, [thisConsole](const std::string& line) {
        if (!thisConsole || consoleCanvasObject.get() != thisConsole.get()) return;
        ProcessCommand(line);
    });
    field->ActivateInputField();
}

void CommandConsole::ShowHint(const std::string& line) {
    if (!inputFieldObject) return;
    engine::ui::Text* hint = HintText();
    if (!hint) {
        engine::GameObject* hintObject = engine::GameObject::Create("Hint", inputFieldObject->transform());
        engine::ui::RectTransform* rect = engine::ui::EnsureRectTransform(hintObject);
        // Below the bar, as wide as it, room for a few wrapped lines.
        // Left of the minimap's corner of the screen.
        rect->SetAnchors({0.0f, 0.0f}, {0.75f, 0.0f});
        rect->SetOffsetMin({0.0f, -250.0f});
        rect->SetOffsetMax({0.0f, -10.0f});
        hintObject->AddComponent<engine::ui::Image>()->color = engine::Color(0, 0, 0, 0.6f);
        engine::GameObject* textObject = engine::GameObject::Create("Text", hintObject->transform());
        engine::ui::RectTransform* textRect = engine::ui::EnsureRectTransform(textObject);
        textRect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        textRect->SetOffsetMin({10.0f, 5.0f});
        textRect->SetOffsetMax({-10.0f, -5.0f});
        hint = textObject->AddComponent<engine::ui::Text>();
        g_hint = hint;
        hint->supportRichText = false;
        hint->SetFontName("Arial.ttf");
        hint->fontSize = kHintFontSize;
        hint->color = engine::Color::white();
    }
    hint->text = line;
}

std::string CommandConsole::hintText() {
    engine::ui::Text* hint = HintText();
    return hint ? hint->text : std::string();
}

}  // namespace Ostrel::Core
