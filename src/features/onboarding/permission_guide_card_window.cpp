/*
 * Draws the floating guide card and the row inside it that starts a drag of the desktop file.
 * present() fades the card in while sliding it to its target, moveTo() then keeps it in place, and
 * hide() takes it away. The children have fixed geometry instead of a layout, so their numbers
 * depend on the card's 560 by 132 size.
 */
#include "features/onboarding/permission_guide_card_window.h"

#include "foundation/app_localization.h"
#include "settings/shell/settings_paint.h"
#include "ui/interface_font.h"
#include "ui/olvu_app_icon.h"
#include "ui/symbol_button.h"
#include "ui/symbol_icon.h"

#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QStandardPaths>

namespace olvu {
namespace {

// The row the user drags: Olvu's icon and name. The drag carries the desktop file's URL.
class DragRow final : public QWidget {
public:
  DragRow(QUrl url, QWidget* parent) : QWidget(parent), url_(std::move(url)) {
    setFixedHeight(43);
    setCursor(Qt::OpenHandCursor);
    setAccessibleName(QStringLiteral("Olvu"));
  }

protected:
  void paintEvent(QPaintEvent*) override {
    // The row leaves an empty slot while its picture travels with the pointer.
    if (dragging_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
    const QRectF area(rect());
    SettingsPaint::fillRounded(painter, area, 8, QColor::fromRgbF(1, 1, 1, dark ? 0.07f : 0.68f));
    SettingsPaint::strokeRounded(painter, area, 8,
                                 QColor::fromRgbF(0.5f, 0.5f, 0.5f, dark ? 0.16f : 0.24f));
    // In the 43 high row the centre is 21.5, so this 26 square starts at y 8.5 and ends at x 36;
    // the name then begins at 47.
    const QRectF chrome(10, area.center().y() - 13, 26, 26);
    SettingsPaint::fillRounded(painter, chrome, 6, QColor::fromRgbF(1, 1, 1, dark ? 0.12f : 0.9f));
    icon_.paint(&painter, chrome.adjusted(2, 2, -2, -2).toRect());
    painter.setFont(interfaceFont(15, QFont::DemiBold));
    painter.setPen(SettingsPaint::primaryLabel(dark, 0.84));
    painter.drawText(area.adjusted(chrome.right() + 11, 0, -12, 0),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Olvu"));
  }
  void mousePressEvent(QMouseEvent* event) override {
    // With no desktop file there is nothing to drag, so the row is drawn but a press does nothing.
    if (event->button() != Qt::LeftButton || url_.isEmpty()) return;
    // The drag has to be on the heap, since Qt deletes it after use, and it takes ownership of the
    // mime data.
    auto* drag = new QDrag(this);
    auto* data = new QMimeData();
    data->setUrls({url_});
    drag->setMimeData(data);
    // grab() renders through paintEvent, so it has to run before dragging_ is set, or the picture
    // would lack the row.
    drag->setPixmap(grab());
    drag->setHotSpot(event->position().toPoint());
    dragging_ = true;
    update();
    // Returns only when the drag has ended, so the flag covers its whole length.
    drag->exec(Qt::CopyAction);
    dragging_ = false;
    update();
  }

private:
  QUrl url_;
  QIcon icon_ = olvuAppIcon();
  bool dragging_ = false;
};

} // namespace

// Takes the first match in the applications directories; an empty URL leaves the drag row
// inactive.
QUrl olvuDesktopFileUrl() {
  const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation,
                                              QStringLiteral("com.brinmoor.olvu.desktop"));
  return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

PermissionGuideCardWindow::PermissionGuideCardWindow(const QString& instruction, QUrl desktopFile,
                                                     std::function<void()> onDismiss)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      desktopFile_(std::move(desktopFile)) {
  setObjectName(QStringLiteral("permission-guide-card"));
  // Lets the desktop show through outside the rounded corners.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(PermissionGuide::kCardSize);
  label_ = new QLabel(instruction, this);
  label_->setWordWrap(true);
  label_->setFont(interfaceFont(13.5, QFont::Medium));
  // The width comes to 448, so the label ends at 470. That leaves 10 and a 28 wide arrow up to
  // 508, then a gap of 12 before the close button at 520.
  label_->setGeometry(22, 14, 560 - 22 - 16 - 24 - 12 - 38, 44);
  close_ = new SymbolButton(QStringLiteral("xmark"), 12, this);
  close_->setAccessibleName(AppLocalization::currentString(QStringLiteral("关闭")));
  close_->setGeometry(560 - 16 - 24, 13, 24, 24);
  connect(close_, &QAbstractButton::clicked, this, [onDismiss] {
    if (onDismiss) onDismiss();
  });
  row_ = new DragRow(desktopFile_, this);
  row_->setGeometry(60, 68, 560 - 60 - 22, 43);
}

void PermissionGuideCardWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
  // The half-pixel inset centres a one-pixel outline on the pixel grid and keeps it inside the
  // widget.
  const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  SettingsPaint::fillRounded(painter, area, 18,
                             dark ? QColor(36, 38, 46, 245) : QColor(246, 247, 250, 245));
  SettingsPaint::strokeRounded(painter, area, 18, QColor(128, 128, 128, 51));
  // The arrow follows the text. Text 300 wide ends at 322 and puts the arrow at 332, while wrapped
  // text is capped at the label's 448, which puts it at 480.
  const double labelEnd =
      label_->x() +
      std::min<double>(label_->width(), label_->fontMetrics().horizontalAdvance(label_->text()));
  SettingsPaint::drawSymbol(painter, QStringLiteral("arrow.up"), QRectF(labelEnd + 10, 13, 28, 28),
                            QColor(0, 122, 255));
}

// Only the top-left corner of the start rectangle is used; the card keeps its fixed size while it
// flies.
void PermissionGuideCardWindow::present(const std::optional<QRect>& source, const QRect& target) {
  const PermissionGuide::FlyIn fly = PermissionGuide::flyIn(source, target);
  // Set before showing, so that the card does not flash at full strength; the fade has no start
  // value of its own and begins from this one.
  setWindowOpacity(0);
  move(fly.start.topLeft());
  QWidget::show();
  auto* group = new QParallelAnimationGroup(this);
  auto* fade = new QPropertyAnimation(this, "windowOpacity", group);
  fade->setDuration(fly.durationMs);
  fade->setEndValue(1.0);
  fade->setEasingCurve(QEasingCurve::OutCubic);
  auto* slide = new QPropertyAnimation(this, "pos", group);
  slide->setDuration(fly.durationMs);
  slide->setStartValue(fly.start.topLeft());
  slide->setEndValue(target.topLeft());
  slide->setEasingCurve(QEasingCurve::OutCubic);
  // Settles opacity and position at the end, in case the window is not exactly at the target.
  connect(group, &QAbstractAnimation::finished, this, [this, target] {
    setWindowOpacity(1);
    if (pos() != target.topLeft()) move(target.topLeft());
  });
  group->start(QAbstractAnimation::DeleteWhenStopped);
}

void PermissionGuideCardWindow::moveTo(const QPoint& origin) {
  // Skips needless moves, as refreshes often repeat the same origin. A hidden card comes back here
  // without the entrance animation.
  if (pos() != origin) move(origin);
  if (!isVisible()) QWidget::show();
}

void PermissionGuideCardWindow::hide() {
  // The qualified call is needed because a plain hide() would call this override again without
  // end.
  QWidget::hide();
}

} // namespace olvu
