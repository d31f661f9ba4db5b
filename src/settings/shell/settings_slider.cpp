/*
 * Maps a floating-point range onto an integer QSlider and keeps two values apart: the bound value,
 * stored as given, and the snapped, clamped one that the knob shows. setValue stores and shows a
 * value without calling the writer. A knob move or dragTo ends in knobMoved, which snaps the
 * value, puts the knob on the step and writes the result if it differs from the bound value.
 */
#include "settings/shell/settings_slider.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace olvu {
namespace {

// The knob's resolution between the bounds.
constexpr int kPositions = 10000;

} // namespace

double snappedSliderValue(double raw, double lower, double upper, std::optional<double> step) {
  double value = raw;
  // Steps count from 0, not from `lower`, and clamping comes last, so a bound may lie off the
  // grid: with 1 to 10 and step 4, a raw 10 rounds to 12 and ends at 10.
  if (step && *step > 0) value = std::round(value / *step) * *step;
  if (value < lower) value = lower;
  if (value > upper) value = upper;
  return value;
}

SettingsSlider::SettingsSlider(double lower, double upper, std::optional<double> step,
                               QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setRange(0, kPositions);
  layout->addWidget(slider_);
  setRange(lower, upper, step);
  connect(slider_, &QSlider::valueChanged, this, &SettingsSlider::knobMoved);
}

void SettingsSlider::setRange(double lower, double upper, std::optional<double> step) {
  lower_ = lower;
  upper_ = std::max(lower, upper);
  step_ = step;
  setValue(bound_);
}

int SettingsSlider::position(double value) const {
  // An empty range would divide by zero below; setRange turns a reversed one into an empty one at
  // `lower`.
  if (upper_ <= lower_) return 0;
  return int(std::lround((value - lower_) / (upper_ - lower_) * kPositions));
}

double SettingsSlider::valueAt(int position) const {
  return lower_ + (upper_ - lower_) * double(position) / kPositions;
}

double SettingsSlider::shownValue() const {
  return snappedSliderValue(valueAt(slider_->value()), lower_, upper_, step_);
}

void SettingsSlider::setValue(double value) {
  bound_ = value;
  const double shown = snappedSliderValue(value, lower_, upper_, step_);
  if (std::abs(shownValue() - shown) <= kSettingsSliderTolerance &&
      slider_->value() == position(shown))
    return;
  // Without the block, showing a value would run knobMoved and could write the snapped value back
  // over the bound one.
  const QSignalBlocker block(slider_);
  slider_->setValue(position(shown));
}

void SettingsSlider::dragTo(double raw) {
  // The signal is blocked and knobMoved called directly, so it runs exactly once, even if the
  // knob's position doesn't change.
  const QSignalBlocker block(slider_);
  slider_->setValue(position(std::clamp(raw, lower_, upper_)));
  knobMoved(slider_->value());
}

void SettingsSlider::knobMoved(int at) {
  const double raw = valueAt(at);
  const double result = snappedSliderValue(raw, lower_, upper_, step_);
  // With 0 to 1 and step 0.25, position 3000 is raw 0.3, which snaps to 0.25, so the knob goes to
  // 2500.
  if (slider_->value() != position(result)) {
    // The knob jumps to the step.
    const QSignalBlocker block(slider_);
    slider_->setValue(position(result));
  }
  if (std::abs(bound_ - result) > kSettingsSliderTolerance) {
    bound_ = result;
    if (write_) write_(result);
  }
}

} // namespace olvu
