#pragma once

#include "foundation/clock.h"
#include "quickpaste/data/quick_paste_lock_policy.h"
#include "quickpaste/panel/quick_paste_lock_glass_button.h"
#include "quickpaste/panel/quick_paste_panel_view_appearance.h"

#include <QWidget>

class QLabel;

namespace olvu {

// The card over a locked panel: badge, title and message, and the unlock button.
class QuickPasteLockCard final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kWidth = 310;

  // The clock drives the button's pressed motion.
  explicit QuickPasteLockCard(QWidget* parent = nullptr, Clock& clock = Clock::system());
  void setPresentation(const QuickPasteLockOverlayPresentation& presentation);
  void setAppearance(const QuickPastePanelViewAppearance& appearance);
  void setErrorMessage(const QString& message);
  void setUnlockInProgress(bool inProgress);
  QuickPasteLockGlassButton* unlockButton() const { return unlock_; }
  QLabel* errorLabel() const { return error_; }
  QLabel* titleLabel() const { return title_; }
  // The badge, a child of its own for the shadow it casts on the card.
  QWidget* badge() const { return badge_; }
  // Where the badge is drawn.
  QRect badgeRect() const;

Q_SIGNALS:
  void unlockRequested();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QuickPastePanelViewAppearance appearance_;
  QWidget* badge_;
  QLabel* title_;
  QLabel* message_;
  QLabel* error_;
  QuickPasteLockGlassButton* unlock_;
};

} // namespace olvu
