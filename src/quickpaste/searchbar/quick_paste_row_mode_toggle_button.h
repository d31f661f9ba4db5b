#pragma once

#include "quickpaste/data/quick_paste_panel_row_mode.h"

#include <QWidget>

namespace olvu {

// The small round button at the leading end of the search bar that switches the panel
// between one row of cards and two. Its glyph shows the layout it switches to: two bars in
// one-row mode, one bar in two-row mode. GUI thread.
class QuickPasteRowModeToggleButton final : public QWidget {
  Q_OBJECT
public:
  static constexpr double kSize = 17;
  static constexpr double kIconSize = 8.5;
  // The button sits this far above the bar's middle, level with the search text.
  static constexpr double kTextAlignmentOffsetY = -2.5;

  explicit QuickPasteRowModeToggleButton(QWidget* parent = nullptr);

  void setRowMode(QuickPastePanelRowMode mode);
  QuickPastePanelRowMode rowMode() const { return mode_; }
  void setDarkTheme(bool dark);
  bool isHovered() const { return hovered_; }
  // The mode a click asks for: the other one.
  QuickPastePanelRowMode targetMode() const;
  // The label read out for the button, in source form: what the click does.
  static const char* accessibleSource(QuickPastePanelRowMode mode);
  // The bars of the glyph in the icon's 8.5 x 8.5 box, top to bottom.
  static QList<QRectF> glyphBars(QuickPastePanelRowMode mode);

  QSize sizeHint() const override;

Q_SIGNALS:
  void rowModeRequested(QuickPastePanelRowMode mode);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  void retitle();

  QuickPastePanelRowMode mode_ = QuickPastePanelRowMode::Single;
  bool dark_ = false;
  bool hovered_ = false;
};

} // namespace olvu
