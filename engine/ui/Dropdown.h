#pragma once
// A button that opens a list of options and shows the chosen one. The list is built
// when it opens (above every other canvas, with a screen-wide blocker behind it that
// closes it on an outside click) and destroyed when it closes. Set `templateRect` to
// give the list the look of an authored template (its image and size).
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::ui {

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
        static void Reflect(TypeBuilder<OptionData>& t);
    };

    Ref<RectTransform> templateRect;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    std::vector<OptionData> options;
    UiEvent<int> onValueChanged;

    /// Sorting order of the open list (the blocker sits one below).
    static constexpr int kListSortingOrder = 30000;

    int value() const;
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void RefreshShownValue();
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& more);
    void ClearOptions();

    void Show();
    void Hide();
    bool isShown() const { return m_list.get() != nullptr; }
    /// The list object while open (items are its children, named "Item <index>: <text>").
    GameObject* listObject() const { return m_list.get(); }

    void Start() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnCancel(BaseEventData& e) override;
    static void Reflect(TypeBuilder<Dropdown>& t);

private:
    void Set(int v, bool notify);
    int m_value = 0;
    Ref<GameObject> m_list;
    Ref<GameObject> m_blocker;
};

}  // namespace engine::ui
