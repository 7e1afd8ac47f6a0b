/*
 * Connects each view to the control below it when the view starts, then turns value changes into
 * notifications. Three views share one template hook, which ignores the new value. The slider view
 * has its own hook because it needs the value: it formats it into the label before notifying. The
 * formatting helpers work on plain strings and hold no state.
 */
#include "sdk/core/MVC/Views/ControlViews.h"

#include "engine/core/Debug.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace Ostrel::Core::MVC {

namespace {

// Hooks "@change" to the first control of type C below the view.
template <typename C, typename V>
void HookChange(V* view, const char* kind) {
    C* control = view->template GetComponentInChildren<C>(true);
    if (!control) {
        engine::Debug::LogWarning("[MVC] ", view->ClassName(), " on '", view->gameObject()->name(), "' has no ", kind,
                                  " below it");
        return;
    }
    // The generic parameter lets one lambda fit controls whose change events carry different value
    // types; the value itself is dropped.
    control->onValueChanged.AddListener(view, [view](auto) { view->NotifySuffix("@change"); });
}

// Fixed decimals, halves away from zero (as number formats in settings read).
std::string Fixed(float value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // Rounding comes before printing because printf formatting usually resolves exact ties to the
    // even digit: 2.5 with 0 decimals would print as 2, while std::round makes it 3.
    const double rounded = std::round(static_cast<double>(value) * scale) / scale;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
    return buffer;
}

// Removes trailing zeros but keeps at least keepDecimals places: "2.500" keeping 1 gives "2.5",
// and "3.00" keeping 0 loses the zeros and then the point, giving "3".
std::string TrimZeros(std::string text, size_t keepDecimals) {
    const size_t point = text.find('.');
    if (point == std::string::npos) return text;
    size_t last = text.size();
    while (last > point + 1 + keepDecimals && text[last - 1] == '0') --last;
    if (last == point + 1) --last;  // no decimals left: drop the point
    text.erase(last);
    return text;
}

}  // namespace

void ToggleView::Start() { HookChange<engine::ui::Toggle>(this, "toggle"); }
void DropdownView::Start() { HookChange<engine::ui::Dropdown>(this, "dropdown"); }
void InputFieldView::Start() { HookChange<engine::ui::InputField>(this, "input field"); }

void SliderView::Start() {
    engine::ui::Slider* slider = GetComponentInChildren<engine::ui::Slider>(true);
    if (!slider) {
        engine::Debug::LogWarning("[MVC] SliderView on '", gameObject()->name(), "' has no slider below it");
        return;
    }
    slider->onValueChanged.AddListener(this, [this](float value) { OnValueChanged(value); });
}

void SliderView::OnValueChanged(float value) {
    // The label is written before the notification, so listeners already see the new text.
    if (engine::ui::Text* label = text.get()) label->text = FormatValue(value, format) + unit;
    NotifySuffix("@change");
}

std::string SliderView::FormatValue(float value, const std::string& format) {
    char buffer[64];
    if (format.empty()) {
        std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
        return buffer;
    }
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    if ((kind == 'F' || kind == 'N') && (format.size() == 1 || std::isdigit(static_cast<unsigned char>(format[1])))) {
        // A bare letter means 2 decimals. The cap of 15 keeps the longest float, 39 integer digits
        // plus sign, point and decimals, within the 64-byte buffer in Fixed.
        const int decimals = format.size() == 1 ? 2 : std::min(15, std::atoi(format.c_str() + 1));
        return Fixed(value, decimals);
    }
    // Digit pattern: count the places after the point.
    const size_t point = format.find('.');
    size_t required = 0, optional = 0;
    if (point != std::string::npos)
        for (size_t i = point + 1; i < format.size(); ++i) {
            // A '0' after '#' makes the earlier optional places required, since a shown digit
            // needs those before it: "0.#0" ends with 2 required, 0 optional. "0.0##" gives 1 and
            // 2, so 2.5 becomes "2.500" and is trimmed to "2.5".
            if (format[i] == '0') ++required, required += optional, optional = 0;
            else if (format[i] == '#') ++optional;
        }
    if (format.find_first_of("0#") == std::string::npos) return format;  // no digits: literal text
    const std::string fixed = Fixed(value, static_cast<int>(required + optional));
    return optional > 0 ? TrimZeros(fixed, required) : fixed;
}

}  // namespace Ostrel::Core::MVC
