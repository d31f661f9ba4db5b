#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

namespace olvu {

// Small drawing helpers shared by the painted settings views.
namespace SettingsPaint {

// Dark surfaces when the widget's window colour is dark: the settings window sets an explicit
// light or dark palette, which every child inherits, so each paint reads the current scheme.
bool prefersDarkSurfaces(const QWidget& widget);
// The label colours of the scheme: primary at an opacity, secondary, tertiary.
QColor primaryLabel(bool dark, double opacity = 1.0);
QColor secondaryLabel(bool dark);
// A continuous-cornered rounded rectangle, filled and/or stroked 1 pt inside its bounds.
void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& fill);
void strokeRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& stroke);
// The named symbol fitted into `rect` in `colour` (nothing for an unknown name).
void drawSymbol(QPainter& painter, const QString& name, const QRectF& rect, const QColor& colour);
// `text` elided to `width` in `font`.
QString elided(const QString& text, const QFont& font, double width);

} // namespace SettingsPaint

} // namespace olvu
