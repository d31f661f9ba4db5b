#pragma once

#include "features/notebook/calculator_top_bar_actions.h"
#include "foundation/clock.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <chrono>

class QWidget;

namespace olvu {

class ToolbarHintTooltip;

// The hint that hangs 8 points below a top-bar button once the pointer has rested on it for
// a second; shown and hidden at once, never for an empty title, never taking the pointer.
class CalculatorTopBarTooltip final : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kHoverDelay{1000};

  CalculatorTopBarTooltip(QWidget& button, Clock& clock, int buttonSize);

  void setTitle(const QString& title);
  void setHorizontalAlignment(CalculatorTopBarTooltipHorizontalAlignment alignment);
  bool isShown() const;
  QString shownText() const;

  // Where the bubble of `bubbleSize` goes for a button at `button` (both in the window's
  // coordinates): top centre or top trailing corner of the button, moved down by the
  // button's size and 8.
  static QPoint bubbleOrigin(const QRect& button, QSize bubbleSize, int buttonSize,
                             CalculatorTopBarTooltipHorizontalAlignment alignment);

private:
  void setHovering(bool hovering);
  void refresh();

  QWidget& button_;
  int buttonSize_;
  QString title_;
  CalculatorTopBarTooltipHorizontalAlignment alignment_ =
      CalculatorTopBarTooltipHorizontalAlignment::Center;
  bool isHovering_ = false;
  QPointer<ToolbarHintTooltip> bubble_;
};

} // namespace olvu
