#pragma once

#include <QLabel>

namespace olvu {

// A label in one of the settings label tones, which follows the window's colour scheme when
// it changes (the window's palette reaches it as a palette change). GUI thread.
class SettingsToneLabel final : public QLabel {
  Q_OBJECT
public:
  enum class Tone { Primary, Secondary, Accent, Red, Orange, Green };

  SettingsToneLabel(const QString& text, Tone tone, double opacity = 1.0,
                    QWidget* parent = nullptr);
  void setTone(Tone tone, double opacity = 1.0);

protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void recolour();
  Tone tone_;
  double opacity_;
};

} // namespace olvu
