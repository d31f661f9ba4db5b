/*
 * Draws an on/off switch and routes clicks to a writer instead of toggling itself. A click reaches
 * nextCheckState, which hands the opposite of the current state to the stored callback; the
 * checked state moves when setOn is called with the value the model holds. paintEvent then derives
 * the track, knob and focus ring from that state.
 */
#include "settings/pages/settings_switch.h"

#include "settings/shell/settings_paint.h"
#include "settings/shell/settings_style.h"

#include <QPainter>
#include <QPainterPath>

namespace olvu {

SettingsSwitch::SettingsSwitch(const QString& accessibleName, QWidget* parent)
    : QAbstractButton(parent) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setAccessibleName(accessibleName);
  setFixedSize(sizeHint());
}

void SettingsSwitch::setOn(bool on) {
  if (isChecked() == on) return;
  // Blocked so that toggled() does not fire for a change that came from the model.
  const QSignalBlocker block(this);
  setChecked(on);
  update();
}

void SettingsSwitch::nextCheckState() {
  // The shown state follows the model: the writer's answer comes back through setOn.
  const bool wanted = !isChecked();
  if (write_) write_(wanted);
}

void SettingsSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
  // The inset of 1 leaves room for the outer half of the 2-wide focus ring drawn along the track's
  // edge.
  const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
  QColor fill = isChecked() ? SettingsStyle::accentColor()
                            : (dark ? QColor(255, 255, 255, 46) : QColor(0, 0, 0, 36));
  if (!isEnabled()) fill.setAlphaF(fill.alphaF() * 0.45);
  QPainterPath path;
  path.addRoundedRect(track, track.height() / 2, track.height() / 2);
  p.fillPath(path, fill);
  const double d = track.height() - 4;
  // At 38 x 22 the track is 36 x 20 starting at 1, so the knob is 16 wide and sits at x = 3 when
  // off and 37 - 2 - 16 = 19 when on.
  const double x = isChecked() ? track.right() - 2 - d : track.left() + 2;
  p.setPen(QPen(QColor(0, 0, 0, 30), 0.5));
  p.setBrush(isEnabled() ? QColor(Qt::white) : QColor(245, 245, 245));
  p.drawEllipse(QRectF(x, track.top() + 2, d, d));
  if (hasFocus()) {
    p.setPen(QPen(SettingsStyle::withOpacity(SettingsStyle::accentColor(), 0.5), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
  }
}

} // namespace olvu
