#pragma once
// The store's rating dialog as this machine shows it: a small card over
// everything with five stars, "Not now" and "Submit". Built in code, so it
// needs no assets; tests and automation press its buttons like a player.
#include "platform/review/RatingDialogPresenter.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

#include <array>
#include <functional>
#include <string>

namespace platform {

class RatingDialog : public engine::Component {
public:
    static constexpr const char* kObjectName = "RatingDialog";
    static constexpr int kSortingOrder = engine::ui::Canvas::kSystemOverlayOrder + 20;  // above the simulated ads and the console

    /// Builds the dialog on a new persistent object; `done` hears the answer once.
    static RatingDialog* Create(const std::string& appName, std::function<void(int stars)> done);

    std::array<engine::Ref<engine::ui::Button>, 5> starButtons;
    engine::Ref<engine::ui::Button> notNowButton;
    engine::Ref<engine::ui::Button> submitButton;

    void ChooseStars(int stars);
    void Submit();
    void NotNow();
    int chosenStars() const { return m_stars; }

    void OnDestroy() override;

private:
    void Finish(int stars);
    void RefreshStars();
    std::array<engine::Ref<engine::ui::Text>, 5> m_starGlyphs;
    std::function<void(int)> m_done;
    int m_stars = 0;
};

/// Shows RatingDialog; the local review service's presenter when a UI is wanted.
class UiRatingDialogPresenter final : public RatingDialogPresenter {
public:
    void Show(const std::string& appName, std::function<void(int stars)> done) override;
};

}  // namespace platform
