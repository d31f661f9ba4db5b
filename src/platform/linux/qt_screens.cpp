/*
 * Describes the connected screens and reports when their arrangement changes. Screens present at
 * construction and those added later go through watch, so a change in geometry, work area or
 * density ends in displaysChanged. displays() builds a new list on each call, converting the
 * frames against the primary screen's geometry.
 */
#include "platform/linux/qt_screens.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>

namespace olvu {

QtScreens::QtScreens(QObject* parent) : Screens(parent) {
  for (QScreen* screen : QGuiApplication::screens())
    watch(screen);
  connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
    // Watched before the signal goes out, so later changes of the new screen are reported too.
    watch(screen);
    Q_EMIT displaysChanged();
  });
  connect(qGuiApp, &QGuiApplication::screenRemoved, this, &Screens::displaysChanged);
  connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &Screens::displaysChanged);
}

void QtScreens::watch(QScreen* screen) {
  connect(screen, &QScreen::geometryChanged, this, &Screens::displaysChanged);
  connect(screen, &QScreen::availableGeometryChanged, this, &Screens::displaysChanged);
  connect(screen, &QScreen::physicalDotsPerInchChanged, this, &Screens::displaysChanged);
}

QRectF QtScreens::primaryQtGeometry() const {
  const QScreen* primary = QGuiApplication::primaryScreen();
  return primary ? QRectF(primary->geometry()) : QRectF();
}

quint32 QtScreens::displayIdOf(const QScreen& screen) {
  // The id depends on the screen's name, not on its place in the list, so reordering screens keeps
  // it. The hash is cut to 32 bits.
  return static_cast<quint32>(qHash(screen.name(), 0));
}

QScreen* QtScreens::screenFor(quint32 displayId) {
  for (QScreen* screen : QGuiApplication::screens())
    if (displayIdOf(*screen) == displayId) return screen;
  return nullptr;
}

QList<DisplayInfo> QtScreens::displays() const {
  const QRectF reference = primaryQtGeometry();
  const QScreen* primary = QGuiApplication::primaryScreen();
  QList<DisplayInfo> result;
  for (QScreen* screen : QGuiApplication::screens()) {
    DisplayInfo info;
    info.id = displayIdOf(*screen);
    info.name = screen->name();
    info.frame = ScreenSpace::fromQt(QRectF(screen->geometry()), reference);
    info.visibleFrame = ScreenSpace::fromQt(QRectF(screen->availableGeometry()), reference);
    info.scale = screen->devicePixelRatio();
    info.isPrimary = screen == primary;
    // The primary display comes first wherever Qt lists it: A, B, C with B as primary gives B, A,
    // C.
    if (info.isPrimary) {
      result.prepend(info);
    } else {
      result.append(info);
    }
  }
  return result;
}

} // namespace olvu
