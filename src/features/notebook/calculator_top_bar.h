#pragma once

#include "features/notebook/calculator_top_bar_actions.h"
#include "model/quick_paste_appearance.h"

#include <QColor>
#include <QList>
#include <QWidget>

namespace olvu {

class CalculatorTopBarActionButton;
class CalculatorTopBarCloseButton;
class CalculatorWindowState;
class Clock;

// The notebook window's top bar: the close button at the left, the eight actions at the
// right, kept in step with the notebook's state. Presses on its empty parts fall through to
// the window, which moves it.
class CalculatorTopBar final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kHeight = 35;

  CalculatorTopBar(CalculatorWindowState& state, Clock& clock, QWidget* parent = nullptr);

  void setColors(ColorScheme scheme, const QColor& accent, const QColor& primaryText);
  CalculatorTopBarActionButton& button(CalculatorTopBarAction action) const;
  CalculatorTopBarCloseButton& closeButton() const { return *close_; }

Q_SIGNALS:
  void closeRequested();
  void exportRequested();

private:
  void refresh();
  void perform(CalculatorTopBarAction action);

  CalculatorWindowState& state_;
  CalculatorTopBarCloseButton* close_ = nullptr;
  QList<CalculatorTopBarActionButton*> buttons_;
  ColorScheme scheme_ = ColorScheme::Light;
  QColor accent_;
  QColor primaryText_;
};

} // namespace olvu
