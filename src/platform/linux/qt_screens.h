#pragma once

#include "platform/screens.h"

class QScreen;

namespace olvu {

// Displays as Qt's screen list reports them (RandR outputs on X11); the work area comes from
// the window manager through QScreen::availableGeometry.
class QtScreens final : public Screens {
  Q_OBJECT
public:
  explicit QtScreens(QObject* parent = nullptr);

  QList<DisplayInfo> displays() const override;
  QRectF primaryQtGeometry() const override;
  // The QScreen of a display id of this list; none when no screen has it.
  static QScreen* screenFor(quint32 displayId);
  static quint32 displayIdOf(const QScreen& screen);

private:
  void watch(QScreen* screen);
};

} // namespace olvu
