/*
 * Builds and shows the floating disk-space panel. The guard's alert callback hands each alert to
 * the window controller, which passes it to the view, centres itself on the primary screen and
 * takes the focus. The view turns the alert into texts and an accent colour, and calls back when
 * its button is pressed so that the controller can close. One controller serves all later alerts,
 * so everything that depends on the alert is set again on each show rather than in a constructor.
 */
#include "diagnostics/windows/disk_space_alert_window.h"

#include "diagnostics/disk_space_guard.h"

#include "foundation/app_localization.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace olvu {

using DiskSpaceMonitoringPolicy::Alert;

// Two looks exist: CriticalSpace gets the red accent and the text saying recording is paused, and
// any other value falls to the orange low-space wording.
DiskSpaceAlertContent diskSpaceAlertContent(Alert alert) {
  const bool critical = alert == Alert::CriticalSpace;
  return DiskSpaceAlertContent{
      AppLocalization::currentString(critical ? QStringLiteral("磁盘空间不足")
                                              : QStringLiteral("磁盘空间偏低")),
      AppLocalization::currentString(
          critical ? QStringLiteral("剩余磁盘空间不足 512 MB，Olvu "
                                    "已暂停记录新的剪贴板内容，现有内容不会受到影响。")
                   : QStringLiteral("剩余磁盘空间偏低，可能影响 Olvu 存储，请及时清理磁盘空间。")),
      AppLocalization::currentString(QStringLiteral("知道了")),
      critical ? QColor(0xFF, 0x3B, 0x30) : QColor(0xFF, 0x95, 0x00),
  };
}

namespace {

// The app icon (78 x 78) with a round accent badge holding "!" at its bottom-right corner.
QPixmap badgedIcon(const QColor& accent, qreal scale) {
  const int size = 78;
  // The pixmap is allocated in device pixels but painted in logical ones: at scale 2 it holds 156
  // x 156 pixels, while the device pixel ratio lets the drawing below keep using 0 to 78.
  QPixmap pixmap(QSize(size, size) * scale);
  pixmap.setDevicePixelRatio(scale);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QIcon(QStringLiteral(":/icons/olvu.svg")).paint(&painter, QRect(0, 0, size, size));
  const QRectF badge(size - 30, size - 30, 30, 30);
  painter.setBrush(accent);
  painter.setPen(QPen(QColor(255, 255, 255, 230), 3));
  // The 3-wide pen is centred on the outline, so the circle is inset by half of it, 1.5. Otherwise
  // the white ring would be cut off at the pixmap's right and bottom edges.
  painter.drawEllipse(badge.adjusted(1.5, 1.5, -1.5, -1.5));
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(17);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(badge, Qt::AlignCenter, QStringLiteral("!"));
  return pixmap;
}

} // namespace

DiskSpaceAlertView::DiskSpaceAlertView(QWidget* parent)
    : QWidget(parent), icon_(new QLabel(this)), heading_(new QLabel(this)),
      message_(new QLabel(this)), button_(new QPushButton(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(30, 30, 30, 30);
  column->setSpacing(22);
  icon_->setAlignment(Qt::AlignCenter);
  icon_->setAccessibleName(QStringLiteral("Olvu"));
  column->addWidget(icon_, 0, Qt::AlignHCenter);

  auto* text = new QVBoxLayout;
  text->setSpacing(10);
  QFont headingFont = heading_->font();
  headingFont.setPointSizeF(headingFont.pointSizeF() * 1.6);
  headingFont.setBold(true);
  heading_->setFont(headingFont);
  heading_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  message_->setAlignment(Qt::AlignCenter);
  message_->setForegroundRole(QPalette::PlaceholderText);
  text->addWidget(heading_);
  text->addWidget(message_);
  column->addLayout(text);
  // The stretch takes the spare height, which keeps the button at the bottom whether the message
  // wraps to one line or several.
  column->addStretch(1);

  button_->setMinimumHeight(36);
  button_->setDefault(true);
  button_->setAutoDefault(true);
  // The callback is looked up at click time, so setAlert can replace it without connecting the
  // button again.
  connect(button_, &QPushButton::clicked, this, [this] {
    if (onDismiss_) onDismiss_();
  });
  column->addWidget(button_);
}

// Replaces texts, colours and callback together, so nothing of an earlier alert remains when the
// panel is reused.
void DiskSpaceAlertView::setAlert(Alert alert, std::function<void()> onDismiss) {
  const DiskSpaceAlertContent content = diskSpaceAlertContent(alert);
  accent_ = content.accent;
  onDismiss_ = std::move(onDismiss);
  icon_->setPixmap(badgedIcon(accent_, devicePixelRatioF()));
  heading_->setText(content.title);
  message_->setText(content.message);
  button_->setText(content.buttonTitle);
  // The two-argument form of arg fills both places in one pass: %1 is the accent as #rrggbb and %2
  // a darker shade of it for the pressed state.
  button_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                        " border-radius: 8px; font-weight: 600; padding: 8px; }"
                                        "QPushButton:pressed { background: %2; }")
                             .arg(accent_.name(), accent_.darker(120).name()));
  update();
}

void DiskSpaceAlertView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient gradient(rect().topLeft(), rect().bottomLeft());
  const QColor base = palette().color(QPalette::Window);
  gradient.setColorAt(0, base.lighter(106));
  gradient.setColorAt(1, base.darker(104));
  painter.fillRect(rect(), gradient);
  // Without a frame the panel's edge is this hairline.
  painter.setPen(QColor(0, 0, 0, 40));
  // The half-pixel inset puts the one-pixel line on pixel centres: at width 456 it runs from 0.5
  // to 455.5, so the right and bottom edges stay inside the widget.
  painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void DiskSpaceAlertView::mousePressEvent(QMouseEvent* event) {
  // The panel moves by its background, as it has no title bar.
  if (event->button() == Qt::LeftButton && window()->windowHandle()) {
    // The window system carries out the drag from here. This needs a native window handle, so
    // without one the press goes to the base class.
    window()->windowHandle()->startSystemMove();
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

namespace {

// The panel's own close mark: window managers draw minimise and maximise buttons on any
// frame they give a fixed alert, so the panel has none and draws only this.
class AlertCloseButton final : public QAbstractButton {
public:
  explicit AlertCloseButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Makes Qt repaint the button when the pointer enters or leaves, which paintEvent needs for
    // its darker hover circle.
    setAttribute(Qt::WA_Hover);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, underMouse() ? 46 : 20));
    painter.drawEllipse(circle);
    painter.setPen(QPen(QColor(0, 0, 0, 150), 1.5, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = circle.center();
    // For the 24-pixel button the circle is 20 wide and the arm 4, so the cross covers 8 x 8
    // around the centre.
    const double arm = circle.width() * 0.2;
    painter.drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
    painter.drawLine(c + QPointF(-arm, arm), c + QPointF(arm, -arm));
  }
};

} // namespace

DiskSpaceAlertWindowController::DiskSpaceAlertWindowController(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      view_(new DiskSpaceAlertView(this)), close_(new AlertCloseButton(view_)) {
  // Closing must only hide the panel: showDiskSpaceAlertsInPanel keeps it in a shared pointer and
  // shows the same object again.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  setFixedSize(kWidth, kHeight);
  // Placed by hand over the view, outside its layout: x is 456 - 12 - 24 = 420, which leaves 12
  // pixels to the right edge. The fixed window size keeps this valid.
  close_->setGeometry(kWidth - 12 - 24, 12, 24, 24);
  connect(close_, &QAbstractButton::clicked, this, &QWidget::close);
}

void DiskSpaceAlertWindowController::show(Alert alert) {
  // The guarded pointer turns null when the controller is destroyed, so a late call of the stored
  // callback does nothing.
  view_->setAlert(alert, [self = QPointer<DiskSpaceAlertWindowController>(this)] {
    if (self) self->close();
  });
  setWindowTitle(diskSpaceAlertContent(alert).title);
  const QString closeText = AppLocalization::currentString(QStringLiteral("关闭"));
  close_->setAccessibleName(closeText);
  close_->setToolTip(closeText);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  // This method hides the base show, so the call is qualified; unqualified it would look for an
  // Alert argument.
  QDialog::show();
  raise();
  activateWindow();
  // Focus goes back to the button on each show, so Return dismisses a reused panel too.
  view_->button()->setFocus();
}

void showDiskSpaceAlertsInPanel(DiskSpaceGuard& guard) {
  // The panel lives in the lambda's own capture, hence mutable: the first alert creates it and
  // later ones find it. A shared pointer keeps the lambda copyable, and copies taken after the
  // first alert share that panel.
  guard.onAlert = [window = std::shared_ptr<DiskSpaceAlertWindowController>()](
                      DiskSpaceMonitoringPolicy::Alert alert) mutable {
    if (!window) window = std::make_shared<DiskSpaceAlertWindowController>();
    window->show(alert);
  };
}

} // namespace olvu
