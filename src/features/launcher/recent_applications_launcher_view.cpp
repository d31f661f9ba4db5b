/*
 * Draws a row of application tiles on a rounded band and turns pointer events into hover callouts
 * and open requests. A render call replaces the records, the selection and the icons together;
 * painting and hit testing then read that stored state. Both take tile places from the same
 * rectangle method, so what is drawn and what reacts stay aligned. Geometry depends on the current
 * widget size and record count and is computed anew on each use.
 */
#include "features/launcher/recent_applications_launcher_view.h"

#include "features/launcher/recent_applications_launcher_geometry.h"
#include "foundation/app_localization.h"
#include "ui/hover_hint.h"
#include "ui/interface_font.h"
#include "ui/symbol_icon.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace olvu {

namespace G = RecentApplicationsLauncherGeometry;

namespace {

// The 58-wide tile leaves 1.5 around the icon on each side.
constexpr int kIconSide = 55;
// The callout's top above its tile's top.
constexpr int kCalloutRise = 56;

} // namespace

RecentApplicationsLauncherView::RecentApplicationsLauncherView(Clock& clock, QWidget* parent)
    : QWidget(parent), nameHint_(new HoverHint(*this, clock, this)) {
  setAttribute(Qt::WA_TranslucentBackground);
  // Without tracking, Qt sends move events only while a button is held, and resting on a tile
  // would not bring up its name.
  setMouseTracking(true);
  setAccessibleName(QStringLiteral("recent-applications"));
}

RecentApplicationsLauncherView::~RecentApplicationsLauncherView() = default;

void RecentApplicationsLauncherView::render(const QList<RecentAppRecord>& apps, int selectedIndex,
                                            const IconProvider& icons) {
  apps_ = apps;
  selected_ = selectedIndex;
  icons_.clear();
  icons_.reserve(apps_.size());
  // One entry is added for each record, a null image where there is no id or no provider, so that
  // icons_ keeps the same indexes as apps_.
  for (const RecentAppRecord& app : std::as_const(apps_))
    icons_.append(app.bundleId.isEmpty() || !icons ? QImage() : icons(app.bundleId));
  // The hovered tile may now hold another application, or none.
  hoverTile(underMouse() ? tileAt(mapFromGlobal(QCursor::pos())) : -1);
  update();
}

QString RecentApplicationsLauncherView::displayName(const RecentAppRecord& app) {
  return app.appName.isEmpty() ? app.bundleId : app.appName;
}

QRectF RecentApplicationsLauncherView::stripRect() const {
  return G::stripRect(int(apps_.size()), size());
}

// Centres the row of tiles without its end padding. With four tiles in a window 426 x 130 the row
// is 272 - 28 = 244, so the first tile starts at (426 - 244) / 2 = 91, the next at 153, and the
// top is 130 - 82 + 12 = 60.
QRect RecentApplicationsLauncherView::tileRect(int index) const {
  const int n = int(apps_.size());
  const int row = G::stripWidth(n) - 2 * G::kPadding;
  const int left = (width() - row) / 2 + index * (G::kTile + G::kGap);
  const int top = height() - G::kStripHeight + (G::kStripHeight - G::kTile) / 2;
  return {left, top, G::kTile, G::kTile};
}

void RecentApplicationsLauncherView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF strip = stripRect();
  QPainterPath band;
  band.addRoundedRect(strip, G::kCornerRadius, G::kCornerRadius);
  // A thin dark glass: the desktop shows through under a compositor.
  painter.fillPath(band, QColor(28, 28, 30, 150));
  // This second layer darkens the translucent one beneath it; the fills add up, so changing either
  // alpha changes the final tone.
  painter.fillPath(band, QColor(0, 0, 0, int(0.2 * 255)));
  painter.setPen(QPen(QColor(255, 255, 255, int(0.24 * 255)), 0.9));
  painter.drawPath(band);
  // With no records the strip still has its minimum width of 212, which gives the message its
  // room.
  if (apps_.isEmpty()) {
    painter.setPen(QColor(255, 255, 255, int(0.72 * 255)));
    painter.setFont(interfaceFont(13, QFont::Medium));
    painter.drawText(strip, Qt::AlignCenter,
                     AppLocalization::currentString(QStringLiteral("暂无最近使用的应用")));
    return;
  }

  for (int i = 0; i < apps_.size(); ++i) {
    const QRectF tile = tileRect(i);
    const QImage& icon = icons_.value(i);
    QRectF iconRect(0, 0, kIconSide, kIconSide);
    iconRect.moveCenter(tile.center());
    if (!icon.isNull()) {
      // Keeps the proportions inside the 55 x 55 box: an image of 64 x 32 is drawn at 55 x 27.5,
      // centred.
      QSizeF fitted = QSizeF(icon.size()).scaled(iconRect.size(), Qt::KeepAspectRatio);
      QRectF target{QPointF(), fitted};
      target.moveCenter(iconRect.center());
      painter.drawImage(target, icon);
    } else {
      // The generic symbol is drawn at 43 x 43, smaller than a real icon, and rendered for the
      // device pixel ratio so that it stays sharp on scaled screens.
      const QSize side(kIconSide - 12, kIconSide - 12);
      QRectF target{QPointF(), QSizeF(side)};
      target.moveCenter(iconRect.center());
      painter.drawPixmap(target.topLeft(),
                         SymbolIcon::pixmap(QStringLiteral("app.fill"), side,
                                            QColor(255, 255, 255, 200), devicePixelRatioF()));
    }
    if (i == selected_) {
      QPainterPath outline;
      // Half the pen width: the stroke lies astride its path, so moving the path in by 0.65 keeps
      // the whole outline within the tile.
      const double inset = 1.3 / 2;
      outline.addRoundedRect(tile.adjusted(inset, inset, -inset, -inset), G::kTileCornerRadius,
                             G::kTileCornerRadius);
      painter.setPen(QPen(QColor(255, 255, 255, int(0.78 * 255)), 1.3));
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(outline);
    }
  }
}

// Tests the rounded shape and not the plain rectangle, so the gaps between tiles and the cut-off
// corners answer -1.
int RecentApplicationsLauncherView::tileAt(QPointF position) const {
  for (int i = 0; i < apps_.size(); ++i) {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(tileRect(i)), G::kTileCornerRadius, G::kTileCornerRadius);
    if (shape.contains(position)) return i;
  }
  return -1;
}

void RecentApplicationsLauncherView::hoverTile(int index) {
  if (index < 0) {
    nameHint_->leave();
    return;
  }
  const RecentAppRecord& app = apps_.at(index);
  // The key joins index and id, so it changes both when the pointer reaches another tile and when
  // a render puts another application into the same one.
  nameHint_->hover(QStringLiteral("%1:%2").arg(index).arg(app.bundleId), tileRect(index),
                   kCalloutRise, displayName(app), HoverHint::Placement::CalloutAbove);
}

void RecentApplicationsLauncherView::mouseMoveEvent(QMouseEvent* event) {
  hoverTile(tileAt(event->position()));
}

void RecentApplicationsLauncherView::leaveEvent(QEvent*) {
  nameHint_->leave();
}

void RecentApplicationsLauncherView::hideEvent(QHideEvent*) {
  nameHint_->leave();
}

void RecentApplicationsLauncherView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The position of the release decides which tile opens; letting go over a gap or outside the
  // tiles opens nothing.
  const int index = tileAt(event->position());
  if (index >= 0 && onOpen) onOpen(apps_.at(index));
}

} // namespace olvu
