#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace olvu {

// A display in Olvu's screen space: the origin is the bottom-left corner of the primary
// display and y grows upwards; units are device-independent pixels. Geometry rules work in
// this space; ScreenSpace converts to Qt's top-left, y-down space at the boundary.
struct DisplayInfo {
  quint32 id = 0;      // stable for an output across runs (derived from its name)
  QString name;        // the output's name, e.g. "HDMI-1"
  QRectF frame;        // the whole display
  QRectF visibleFrame; // without panels and docks (the work area)
  double scale = 1.0;  // device pixels per point
  bool isPrimary = false;

  bool operator==(const DisplayInfo&) const = default;
};

// Conversions between Olvu's bottom-left space and Qt's top-left space. `primaryQtGeometry`
// is the primary display's geometry in Qt's space. Converting twice gives the input back.
namespace ScreenSpace {
QRectF toQt(const QRectF& rect, const QRectF& primaryQtGeometry);
QRectF fromQt(const QRectF& rect, const QRectF& primaryQtGeometry);
QPointF toQt(const QPointF& point, const QRectF& primaryQtGeometry);
QPointF fromQt(const QPointF& point, const QRectF& primaryQtGeometry);
} // namespace ScreenSpace

// The connected displays, primary first.
class Screens : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;

  virtual QList<DisplayInfo> displays() const = 0;
  // The primary display's geometry in Qt's space, the reference of ScreenSpace.
  virtual QRectF primaryQtGeometry() const = 0;

Q_SIGNALS:
  void displaysChanged();
};

} // namespace olvu
