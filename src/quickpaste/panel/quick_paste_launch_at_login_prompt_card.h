#pragma once

#include "quickpaste/panel/quick_paste_panel_view_appearance.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace olvu {

// The panel's invitation to start Olvu at login: the power badge, the title and message,
// then the dismiss button ("稍后", the last time "以后不再提示") and "开启". Texts follow
// the interface language when the card is built; their colours follow the panel's theme.
// GUI thread.
class QuickPasteLaunchAtLoginPromptCard final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kWidth = 360;
  static inline const QColor kAccentColor = QColor(63, 112, 249);

  explicit QuickPasteLaunchAtLoginPromptCard(QWidget* parent = nullptr);
  void setAppearance(const QuickPastePanelViewAppearance& appearance);
  // How often the invitation was shown, with this showing counted.
  void setStoredCount(int count);
  // The card takes the keyboard while it shows: the dismiss button first (a Return typed for
  // the cards beneath must not turn launch at login on); Tab moves between the two buttons,
  // Return and Space press the one with the focus.
  void takeKeyboardFocus();
  QPushButton* dismissButton() const { return dismiss_; }
  QPushButton* enableButton() const { return enable_; }

Q_SIGNALS:
  void dismissed();
  void enableRequested();

protected:
  void paintEvent(QPaintEvent* event) override;
  bool focusNextPrevChild(bool next) override;

private:
  void applyTextColours();

  QuickPastePanelViewAppearance appearance_;
  // The theme the style sheets were last set for: the panel hands its appearance over at
  // every summons, and setting a style sheet re-polishes the widget, hidden or not.
  std::optional<bool> colouredDark_;
  QLabel* title_;
  QLabel* message_;
  QPushButton* dismiss_;
  QPushButton* enable_;
};

} // namespace olvu
