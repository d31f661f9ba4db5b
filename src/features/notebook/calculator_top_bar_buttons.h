#pragma once

#include "features/notebook/calculator_top_bar_actions.h"
#include "model/quick_paste_appearance.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>

namespace olvu {

class CalculatorTopBarTooltip;
class Clock;

// A 28-point square action button of the notebook's top bar: a rounded fill, a hairline
// border and a tinted symbol. A disabled one keeps its hover hint but ignores clicks, so it
// is never Qt-disabled (Qt would hide its hover too).
class CalculatorTopBarActionButton final : public QAbstractButton {
  Q_OBJECT
public:
  static constexpr int kSize = 28;

  CalculatorTopBarActionButton(Clock& clock, QWidget* parent = nullptr);

  // Shows `spec` (its title already in the interface language) with `tint` as the enabled
  // icon colour.
  void apply(const CalculatorTopBarButtonSpec& spec, const QString& title, const QColor& tint);
  void setColorScheme(ColorScheme scheme);
  void setAction(std::function<void()> action) { action_ = std::move(action); }

  bool isActionEnabled() const { return isActionEnabled_; }
  QString systemImage() const { return systemImage_; }
  CalculatorTopBarTooltip& tooltip() const { return *tooltip_; }
  QSize sizeHint() const override { return {kSize, kSize}; }

  // White at these opacities: dark 0.10 / 0.07, light 0.14 / 0.12 (enabled / disabled).
  static QColor topBarButtonFill(ColorScheme scheme, bool enabled);
  static QColor borderColor(bool enabled);
  static QColor iconColor(ColorScheme scheme, bool enabled, const QColor& tint);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::function<void()> action_;
  CalculatorTopBarTooltip* tooltip_ = nullptr;
  ColorScheme scheme_ = ColorScheme::Light;
  QString systemImage_;
  QColor tint_;
  bool isActionEnabled_ = true;
};

// The round close button at the bar's left end.
class CalculatorTopBarCloseButton final : public QAbstractButton {
  Q_OBJECT
public:
  static constexpr int kSize = 24;

  CalculatorTopBarCloseButton(Clock& clock, QWidget* parent = nullptr);
  void setColorScheme(ColorScheme scheme);
  CalculatorTopBarTooltip& tooltip() const { return *tooltip_; }
  QSize sizeHint() const override { return {kSize, kSize}; }

  static QColor iconColor(ColorScheme scheme);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  CalculatorTopBarTooltip* tooltip_ = nullptr;
  ColorScheme scheme_ = ColorScheme::Light;
};

} // namespace olvu
