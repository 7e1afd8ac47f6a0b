/*
 * Keeps a chosen index into a list of options and shows it through the caption text and image.
 * SetValue and clicks on an item both go through Set, which clamps, refreshes the caption and then
 * notifies. Show builds the open list and its blocker from scratch, Hide removes both, and m_list
 * tells the two states apart. Code that edits options directly must call RefreshShownValue itself.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/AssetCodecs.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteSheet.h"

#include <algorithm>

namespace engine::ui {

void Dropdown::OptionData::Reflect(TypeBuilder<OptionData>& t) {
    t.Field("text", &OptionData::text);
    t.Field("image", &OptionData::image);
}

// Clamps on every read, since options is public and may shrink after m_value was stored: a stored
// 5 with three options reads as 2.
int Dropdown::value() const {
    if (options.empty()) return 0;
    return std::clamp(m_value, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

// Compares with the clamped old value, so landing on the same index stays silent: with four
// options and 3 chosen, SetValue(9) clamps to 3 and raises no event. The caption is refreshed
// before listeners run.
void Dropdown::Set(int v, bool notify) {
    int before = value();
    m_value = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    RefreshShownValue();
    if (notify && m_value != before) onValueChanged.Invoke(m_value);
}

void Dropdown::RefreshShownValue() {
    const OptionData* o = options.empty() ? nullptr : &options[static_cast<size_t>(value())];
    if (Text* t = captionText.get()) t->text = o ? o->text : "";
    if (Image* i = captionImage.get()) {
        i->sprite = o ? o->image : nullptr;
        i->SetEnabled(i->sprite != nullptr);
    }
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    m_value = 0;
    RefreshShownValue();
}

void Dropdown::Start() {
    Selectable::Start();
    RefreshShownValue();
}

// The blocker hangs under the root canvas, not under the dropdown, so without Hide it would stay
// active and go on covering the screen.
void Dropdown::OnDisable() {
    Hide();
    Selectable::OnDisable();
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) Show();
}
void Dropdown::OnSubmit(BaseEventData&) { Show(); }
void Dropdown::OnCancel(BaseEventData&) { Hide(); }

void Dropdown::Show() {
    // A second Show while open would overwrite m_list and m_blocker, and Hide could no longer
    // reach the first pair.
    if (isShown() || !isActiveAndEnabled() || !IsInteractable()) return;
    Canvas* canvas = GetComponent<RectTransform>() ? GetComponent<RectTransform>()->canvas() : nullptr;
    if (!canvas) return;
    Canvas* root = canvas->rootCanvas();
    auto* self = GetComponent<RectTransform>();

    // Blocker: catches clicks outside the list and closes it.
    GameObject* blocker = CreateUiObject("Blocker", root->transform());
    auto* brt = blocker->GetComponent<RectTransform>();
    brt->anchorMin = {0, 0};
    brt->anchorMax = {1, 1};
    brt->sizeDelta = {0, 0};
    // A canvas of its own with overridden sorting lifts the blocker over the other UI, yet one
    // order below the list, so the items still get their clicks.
    auto* bc = blocker->AddComponent<Canvas>();
    bc->overrideSorting = true;
    bc->sortingOrder = kListSortingOrder - 1;
    blocker->AddComponent<GraphicRaycaster>();
    blocker->AddComponent<Image>()->color = Color::clear();
    auto* closeButton = blocker->AddComponent<Button>();
    closeButton->transition = Selectable::Transition::None;
    closeButton->onClick.AddListener(this, [this] { Hide(); });
    m_blocker = blocker;

    // The list, right below the dropdown (or above it when there is no room below).
    GameObject* list = CreateUiObject("Dropdown List", transform());
    auto* lrt = list->GetComponent<RectTransform>();
    auto* lc = list->AddComponent<Canvas>();
    lc->overrideSorting = true;
    lc->sortingOrder = kListSortingOrder;
    list->AddComponent<GraphicRaycaster>();
    auto* background = list->AddComponent<Image>();
    Image* templateImage = templateRect ? templateRect->GetComponent<Image>() : nullptr;
    if (templateImage) {
        background->sprite = templateImage->sprite;
        background->type = templateImage->type;
        background->color = templateImage->color;
    }
    const float itemHeight = std::max(20.0f, self->rect().height);
    // Each option gets a full row: a dropdown 30 high with four options gives 120, while one 12
    // high still gets rows of 20.
    const float height = itemHeight * static_cast<float>(options.size());
    // Pins the list's top edge to the dropdown's bottom edge. The anchors span the dropdown's
    // width, so sizeDelta.x is added to that width rather than replacing it.
    lrt->anchorMin = {0, 0};
    lrt->anchorMax = {1, 0};
    lrt->pivot = {0.5f, 1.0f};
    lrt->anchoredPosition = {0, 0};
    lrt->sizeDelta = {templateRect ? templateRect->sizeDelta.x : 0.0f, height};
    if (lrt->screenRect().yMin() < 0) {  // off the bottom of the screen: open upward
        lrt->anchorMin = {0, 1};
        lrt->anchorMax = {1, 1};
        lrt->pivot = {0.5f, 0.0f};
    }

    Text* style = captionText.get();
    for (size_t i = 0; i < options.size(); ++i) {
        GameObject* item = CreateUiObject("Item " + std::to_string(i) + ": " + options[i].text, list->transform());
        auto* irt = item->GetComponent<RectTransform>();
        irt->anchorMin = {0, 1};
        irt->anchorMax = {1, 1};
        irt->pivot = {0.5f, 1.0f};
        irt->sizeDelta = {0, itemHeight};
        // Rows run down from the list's top edge: with rows 30 high, item 2 sits at -60.
        irt->anchoredPosition = {0, -itemHeight * static_cast<float>(i)};
        auto* itemBackground = item->AddComponent<Image>();
        itemBackground->color = static_cast<int>(i) == value() ? Color::FromBytes(220, 230, 255) : Color::white();
        auto* button = item->AddComponent<Button>();
        button->targetGraphic = itemBackground;
        // Captured by value, as i changes with the loop. Hide runs before SetValue, so
        // onValueChanged listeners find the list already closed.
        const int index = static_cast<int>(i);
        button->onClick.AddListener(this, [this, index] {
            Hide();
            SetValue(index);
        });
        GameObject* label = CreateUiObject("Item Label", item->transform());
        auto* lbrt = label->GetComponent<RectTransform>();
        lbrt->anchorMin = {0, 0};
        lbrt->anchorMax = {1, 1};
        lbrt->SetOffsetMin({10, 2});
        lbrt->SetOffsetMax({-10, -2});
        auto* text = label->AddComponent<Text>();
        text->text = options[i].text;
        text->raycastTarget = false;
        if (style) {
            text->font = style->font;
            text->fontSize = style->fontSize;
            text->color = style->color;
            text->fontStyle = style->fontStyle;
        }
        text->alignment = TextAnchor::MiddleLeft;
    }
    m_list = list;
}

// Does nothing when closed, as both references are null. Clearing them makes isShown() false at
// once, so Show can build a new list.
void Dropdown::Hide() {
    // Deactivate at once so the closed list neither draws nor takes clicks this frame.
    for (Ref<GameObject>* r : {&m_list, &m_blocker}) {
        if (GameObject* go = r->get()) {
            go->SetActive(false);
            Destroy(go);
        }
        *r = nullptr;
    }
}

void Dropdown::Reflect(TypeBuilder<Dropdown>& t) {
    t.Inherit<Selectable>();
    t.Field("template", &Dropdown::templateRect);
    t.Field("captionText", &Dropdown::captionText);
    t.Field("captionImage", &Dropdown::captionImage);
    t.Field("options", &Dropdown::options);
    t.Field("onValueChanged", &Dropdown::onValueChanged);
    // Setting the property writes m_value as is, with no clamp, caption refresh or event; value()
    // clamps on read, and Start brings the caption up to date.
    t.template Property<int>(
        "value", [](const Dropdown& d) { return d.value(); },
        [](Dropdown& d, int v) { d.m_value = v; });
    t.Operation("Show", &Dropdown::Show);
    t.Operation("Hide", &Dropdown::Hide);
}

}  // namespace engine::ui
