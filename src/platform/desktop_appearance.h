#pragma once

#include <QObject>

#include <optional>

namespace olvu {

// The desktop's light or dark preference, where the desktop states one. GUI thread.
class DesktopAppearance : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;

  // True for dark, false for light, none when the desktop has no preference (or says
  // nothing): then the palette's lightness decides.
  virtual std::optional<bool> prefersDark() const = 0;

Q_SIGNALS:
  void changed();
};

} // namespace olvu
