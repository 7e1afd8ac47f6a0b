/*
 * Builds the rating card as a tree of UI objects and turns button presses into one answer. Star
 * buttons go to ChooseStars, which stores the choice, recolours the glyphs and enables Submit.
 * Submit and NotNow both end in Finish, which destroys the dialog and calls the callback. If the
 * object is torn down first, OnDestroy answers 0 instead. Both paths empty the stored callback
 * before calling it, which is what keeps the answer to a single call.
 */
#include "platform/review/RatingDialog.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventSystem.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace platform {

using engine::Color;
using engine::Vector2;
namespace ui = engine::ui;

namespace {
const Color kShade = Color::FromBytes(6, 18, 28, 170);
const Color kCard = Color::FromBytes(250, 244, 228);
const Color kCardEdge = Color::FromBytes(190, 140, 60);
const Color kInk = Color::FromBytes(34, 40, 49);
const Color kGold = Color::FromBytes(244, 182, 40);
const Color kStarOff = Color::FromBytes(200, 196, 186);
const Color kButton = Color::FromBytes(22, 92, 125);

// The layout below is given in pixels of a 1280 x 720 screen; the canvas scales
// from the 1920 x 1080 reference like every other, so sizes are written in its units.
constexpr float kUnit = 1920.0f / 1280.0f;

// Takes position and size in layout pixels and scales both by 1.5, so the 560 x 330 card becomes
// 840 x 495 canvas units. Anchors are fractions of the parent and are not scaled. The object must
// already have a RectTransform.
ui::RectTransform* Place(engine::GameObject* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size) {
    auto* r = o->GetComponent<ui::RectTransform>();
    r->SetAnchors(anchorMin, anchorMax);
    r->anchoredPosition = position * kUnit;
    r->sizeDelta = size * kUnit;
    return r;
}

ui::Image* Panel(const std::string& name, engine::Transform* parent, Color color) {
    engine::GameObject* o = ui::CreateUiObject(name, parent);
    auto* image = o->AddComponent<ui::Image>();
    image->color = color;
    return image;
}

ui::Text* Label(const std::string& name, engine::Transform* parent, const std::string& text, int size, Color color,
                engine::ui::FontStyle style = engine::ui::FontStyle::Normal) {
    engine::GameObject* o = ui::CreateUiObject(name, parent);
    auto* label = o->AddComponent<ui::Text>();
    label->text = text;
    // Font sizes scale like the layout: 26 becomes 39.
    label->fontSize = static_cast<int>(std::lround(size * kUnit));
    label->fontStyle = style;
    label->color = color;
    label->alignment = ui::TextAnchor::MiddleCenter;
    // Labels lie over buttons, so they must let taps through to the image behind them.
    label->raycastTarget = false;
    return label;
}

// The panel serves as both the tap area and the graphic the button tints; the caption is stretched
// over it.
ui::Button* TextButton(const std::string& name, engine::Transform* parent, const std::string& caption, Color fill,
                       Color ink) {
    ui::Image* background = Panel(name, parent, fill);
    auto* button = background->gameObject()->AddComponent<ui::Button>();
    button->targetGraphic = background;
    auto* text = Label("Text", background->transform(), caption, 26, ink, engine::ui::FontStyle::Bold);
    Place(text->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    return button;
}
}  // namespace

RatingDialog* RatingDialog::Create(const std::string& appName, std::function<void(int)> done) {
    engine::GameObject* root = ui::CreateUiObject(kObjectName);
    // Keeps the dialog alive across a scene change, so the launch can still get the player's
    // answer.
    engine::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<ui::Canvas>();
    canvas->sortingOrder = kSortingOrder;
    auto* scaler = root->AddComponent<ui::CanvasScaler>();
    scaler->referenceResolution = {1920, 1080};
    scaler->matchWidthOrHeight = 0.5f;
    root->AddComponent<ui::GraphicRaycaster>();
    // Without an event system no tap would reach the buttons. One is added only when none is
    // current, and it sits on the dialog's root, so it goes away with the dialog.
    if (!ui::PointerEventSystem::current()) root->AddComponent<ui::PointerEventSystem>();
    auto* dialog = root->AddComponent<RatingDialog>();
    dialog->m_done = std::move(done);

    // The shade takes every tap outside the card, as a system dialog does.
    ui::Image* shade = Panel("Shade", root->transform(), kShade);
    Place(shade->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});

    ui::Image* edge = Panel("Card", root->transform(), kCardEdge);
    Place(edge->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {560, 330});
    // Stretched over the edge panel but 8 layout pixels smaller each way, which leaves the edge
    // colour visible as a frame.
    ui::Image* card = Panel("Face", edge->transform(), kCard);
    Place(card->gameObject(), {0, 0}, {1, 1}, {0, 0}, {-8, -8});

    ui::Text* title = Label("Title", card->transform(), "Enjoying " + appName + "?", 34, kInk, ui::FontStyle::Bold);
    Place(title->gameObject(), {0, 1}, {1, 1}, {0, -48}, {-40, 52});
    ui::Text* prompt = Label("Prompt", card->transform(), "Tap a star to rate it on the store.", 22, kInk);
    Place(prompt->gameObject(), {0, 1}, {1, 1}, {0, -96}, {-40, 34});

    for (int i = 0; i < 5; ++i) {
        engine::GameObject* star = ui::CreateUiObject("Star" + std::to_string(i + 1), card->transform());
        // Star centres are 78 pixels apart around the middle one: i = 0 gives -156, i = 2 gives 0,
        // i = 4 gives 156. With boxes 70 wide, 8 pixels remain between neighbours.
        Place(star, {0.5f, 0.5f}, {0.5f, 0.5f}, {(i - 2) * 78.0f, -4.0f}, {70, 70});
        auto* hit = star->AddComponent<ui::Image>();
        hit->color = Color{1, 1, 1, 0};  // invisible, but catches the tap
        auto* button = star->AddComponent<ui::Button>();
        // The tap image has to stay invisible, so the button shows no state of its own; feedback
        // comes from the glyph colour set in RefreshStars.
        button->transition = ui::Selectable::Transition::None;
        // Captured by value below, so each button keeps its own number from 1 to 5.
        int stars = i + 1;
        button->onClick.AddListener(dialog, [dialog, stars] { dialog->ChooseStars(stars); });
        ui::Text* glyph = Label("Glyph", star->transform(), "\xE2\x98\x85", 60, kStarOff);  // U+2605 black star
        glyph->horizontalOverflow = ui::HorizontalWrapMode::Overflow;  // the glyph's line is taller than its box
        glyph->verticalOverflow = ui::VerticalWrapMode::Overflow;
        Place(glyph->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        dialog->starButtons[i] = button;
        dialog->m_starGlyphs[i] = glyph;
    }

    ui::Button* notNow = TextButton("NotNow", card->transform(), "Not now", kCard, kButton);
    // Both buttons are 200 wide and centred 120 to either side of the middle, which leaves 40
    // pixels between them.
    Place(notNow->gameObject(), {0.5f, 0}, {0.5f, 0}, {-120, 50}, {200, 56});
    notNow->onClick.AddListener(dialog, [dialog] { dialog->NotNow(); });
    ui::Button* submit = TextButton("Submit", card->transform(), "Submit", kButton, kCard);
    Place(submit->gameObject(), {0.5f, 0}, {0.5f, 0}, {120, 50}, {200, 56});
    submit->onClick.AddListener(dialog, [dialog] { dialog->Submit(); });
    submit->SetInteractable(false);  // until a star is chosen
    dialog->notNowButton = notNow;
    dialog->submitButton = submit;
    return dialog;
}

// May be called repeatedly before submitting; the last valid choice wins, and a number outside 1
// to 5 leaves the earlier choice as it was.
void RatingDialog::ChooseStars(int stars) {
    if (stars < 1 || stars > 5) return;
    m_stars = stars;
    RefreshStars();
    if (submitButton) submitButton->SetInteractable(true);
}

// Lights every star up to the chosen one: with m_stars at 3, glyphs 0, 1 and 2 turn gold and the
// other two go grey.
void RatingDialog::RefreshStars() {
    for (int i = 0; i < 5; ++i)
        if (m_starGlyphs[i]) m_starGlyphs[i]->color = i < m_stars ? kGold : kStarOff;
}

void RatingDialog::Submit() {
    // The method is public and can be called without the button, so the disabled state alone would
    // not stop an answer with no star chosen.
    if (m_stars > 0) Finish(m_stars);
}

void RatingDialog::NotNow() { Finish(0); }

void RatingDialog::Finish(int stars) {
    // An empty callback means the answer was already given, so a second press does nothing.
    if (!m_done) return;
    auto done = std::move(m_done);
    // A moved-from std::function is not guaranteed to be empty, so it is cleared explicitly.
    // OnDestroy, which follows from the Destroy below, would otherwise risk sending a second
    // answer of 0.
    m_done = nullptr;
    engine::Destroy(gameObject());
    // Runs from a local copy and touches no member, so it does not depend on the dialog still
    // existing.
    done(stars);
}

void RatingDialog::OnDestroy() {
    // Torn down without an answer (the runtime shut down): the launch still ends.
    if (m_done) {
        auto done = std::move(m_done);
        m_done = nullptr;
        done(0);
    }
}

// The returned pointer is not kept: the dialog lives on its own object until it is answered or
// torn down.
void UiRatingDialogPresenter::Show(const std::string& appName, std::function<void(int)> done) {
    RatingDialog::Create(appName, std::move(done));
}

}  // namespace platform
