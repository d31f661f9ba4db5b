#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QSlider;

namespace olvu {

// A raw slider value snapped to `step` (when above 0; halves away from zero) and then kept
// within [lower, upper].
double snappedSliderValue(double raw, double lower, double upper, std::optional<double> step);
// Two slider values closer than this are the same.
inline constexpr double kSettingsSliderTolerance = 0.0001;

// A horizontal slider bound to a floating-point setting: it shows the bound value snapped and
// clamped (without writing it back), and while the knob moves writes each new snapped value
// that differs from the bound one. Its knob never moves the window, though the window's
// background drags. GUI thread.
class SettingsSlider final : public QWidget {
  Q_OBJECT
public:
  using Writer = std::function<void(double)>;

  SettingsSlider(double lower, double upper, std::optional<double> step = std::nullopt,
                 QWidget* parent = nullptr);

  void setRange(double lower, double upper, std::optional<double> step = std::nullopt);
  // The bound value changed elsewhere.
  void setValue(double value);
  void setWriter(Writer writer) { write_ = std::move(writer); }
  // What the knob shows.
  double shownValue() const;
  double boundValue() const { return bound_; }
  // Moves the knob as a drag to `raw` would.
  void dragTo(double raw);
  QSlider* slider() const { return slider_; }

private:
  int position(double value) const;
  double valueAt(int position) const;
  void knobMoved(int position);

  QSlider* slider_ = nullptr;
  double lower_ = 0;
  double upper_ = 1;
  std::optional<double> step_;
  double bound_ = 0;
  Writer write_;
};

} // namespace olvu
