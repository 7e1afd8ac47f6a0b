#include "sdk/core/CommandConsole.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Ostrel::Core {

namespace {
constexpr int kSortingOrder = 11;
constexpr int kFontSize = 52;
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

}  // namespace Ostrel::Core
