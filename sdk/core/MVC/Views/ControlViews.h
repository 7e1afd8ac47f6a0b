#pragma once
// Button views that also report changes of the control found below them
// ("@change"): a toggle, a dropdown, an input field or a slider. A slider view
// first writes the value (formatted with `format`, followed by `unit`) into its
// `text` field when it has one.
#include "engine/ui/Text.h"
#include "sdk/core/MVC/Views/ButtonView.h"

#include <string>

namespace Ostrel::Core::MVC {

class ToggleView : public ButtonView {
public:
    void Start() override;
    static void Reflect(engine::TypeBuilder<ToggleView>& t) { t.Inherit<ButtonView>(); }
};

class DropdownView : public ButtonView {
public:
    void Start() override;
    static void Reflect(engine::TypeBuilder<DropdownView>& t) { t.Inherit<ButtonView>(); }
};

class InputFieldView : public ButtonView {
public:
    void Start() override;
    static void Reflect(engine::TypeBuilder<InputFieldView>& t) { t.Inherit<ButtonView>(); }
};

class SliderView : public ButtonView {
public:
    engine::Ref<engine::ui::Text> text;
    /// Number format: "" (shortest), "F2"/"N2" (fixed decimals), or a pattern
    /// such as "0", "0.0" or "0.##" ('0' always shown, '#' only when needed).
    std::string format;
    std::string unit;

    void Start() override;
    void OnValueChanged(float value);

    /// The value written as `format` says.
    static std::string FormatValue(float value, const std::string& format);

    static void Reflect(engine::TypeBuilder<SliderView>& t) {
        t.Inherit<ButtonView>();
        t.Field("text", &SliderView::text);
        t.Field("format", &SliderView::format);
        t.Field("unit", &SliderView::unit);
    }
};

}  // namespace Ostrel::Core::MVC
