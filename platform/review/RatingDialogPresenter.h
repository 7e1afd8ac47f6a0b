#pragma once
// Shows the store's rating dialog on this machine and reports the player's answer.
#include <functional>
#include <string>

namespace platform {

class RatingDialogPresenter {
public:
    virtual ~RatingDialogPresenter() = default;
    /// Shows the dialog for `appName` on the main thread; `done` gets the stars
    /// given (1..5), or 0 when the player chose not to rate. Called exactly once.
    virtual void Show(const std::string& appName, std::function<void(int stars)> done) = 0;
};

/// For runs without a user interface: the dialog is only logged and dismissed at once.
class LoggedRatingDialog final : public RatingDialogPresenter {
public:
    void Show(const std::string& appName, std::function<void(int stars)> done) override;
};

}  // namespace platform
