#pragma once
// One floating cash label: shows "+100$", rises for half a second and then
// pays its money. A label destroyed before it is done (a scene change) pays nothing.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
}
namespace engine::ui {
class RectTransform;
class Text;
}  // namespace engine::ui

namespace saltmarrow {

class CashAddFloat : public engine::Component {
public:
    static constexpr float kRiseSeconds = 0.5f;

    float speed = 120;
    engine::Ref<engine::ui::Text> cashText;

    void AddCash(int value);
    int moneyToAdd() const { return m_moneyToAdd; }

    void Awake() override;
    void OnEnable() override;
    static void Reflect(engine::TypeBuilder<CashAddFloat>& t);

private:
    engine::Routine Rise();

    int m_moneyToAdd = 0;
    engine::Ref<engine::ui::RectTransform> m_rect;
};

}  // namespace saltmarrow
