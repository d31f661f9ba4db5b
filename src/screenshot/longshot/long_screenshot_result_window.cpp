/*
 * Shows the finished strip in a frameless window that draws its own glass background and places
 * its children by hand. Resizes and failure changes both lead to layoutContent(), which ends in
 * scaleImage(); that rescales the strip on the worker pool when the usable width has changed. A
 * scaled copy that comes back after the width has changed again is dropped. The header buttons and
 * the keys go through run(), since the owner's handler may close the window while it is working.
 */
#include "screenshot/longshot/long_screenshot_result_window.h"

#include "foundation/app_localization.h"
#include "foundation/worker_pool.h"
#include "ui/glass_render_context.h"
#include "ui/hover_hint.h"
#include "ui/interface_font.h"
#include "ui/quick_paste_glass_panel_background.h"
#include "ui/symbol_button.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

namespace olvu {

namespace {

constexpr int kHeaderHeight = 46;
constexpr int kRadius = 20;
constexpr int kImagePadding = 12;
const QColor kConfirmAccent = QColor::fromRgbF(1 / 255.0f, 128 / 255.0f, 1.0f);

// A header button: 30 x 28, rounded 8; the prominent one filled with the accent.
QString buttonStyle(bool prominent, bool dark) {
  const QString fill = prominent ? kConfirmAccent.name()
                       : dark    ? QStringLiteral("rgba(255,255,255,26)")
                                 : QStringLiteral("rgba(255,255,255,140)");
  const QString border = prominent ? QStringLiteral("rgba(255,255,255,64)")
                         : dark    ? QStringLiteral("rgba(255,255,255,41)")
                                   : QStringLiteral("rgba(0,0,0,20)");
  return QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px;")
      .arg(fill, border);
}

} // namespace

LongScreenshotResultWindow::LongScreenshotResultWindow(const QImage& image, bool dark,
                                                       bool composited, Actions actions,
                                                       Clock& clock, WorkerPool& pool,
                                                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      image_(image), dark_(dark), composited_(composited), actions_(std::move(actions)),
      pool_(pool) {
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowTitle(AppLocalization::currentString(QStringLiteral("长截图结果")));
  title_ = new QLabel(AppLocalization::currentString(QStringLiteral("长截图结果")), this);
  title_->setFont(interfaceFont(15, QFont::DemiBold));
  title_->setStyleSheet(dark ? QStringLiteral("color: rgba(255,255,255,230);")
                             : QStringLiteral("color: rgba(0,0,0,214);"));
  struct Spec {
    const char* symbol;
    const char* tooltip;
    bool prominent;
    // A pointer to the member, not a copy of the function, so one loop can wire each button to its
    // own entry in actions_.
    std::function<void()> Actions::*action;
  };
  // The order here is the order on screen from left to right; layoutContent() relies on it when it
  // places the buttons from the right edge.
  for (const Spec& s :
       {Spec{"arrow.down.circle", "下载保存", false, &Actions::download},
        Spec{"pin", "钉图", false, &Actions::pin}, Spec{"xmark", "取消", false, &Actions::cancel},
        Spec{"checkmark", "完成", true, &Actions::confirm}}) {
    auto* button = new SymbolButton(QString::fromLatin1(s.symbol), s.prominent ? 14 : 13, this);
    const QString tooltip = AppLocalization::currentString(QString::fromUtf8(s.tooltip));
    button->setAccessibleName(tooltip);
    button->setFixedSize(30, 28);
    button->setColor(s.prominent ? QColor(Qt::white)
                     : dark      ? QColor::fromRgbF(1, 1, 1, 0.78f)
                                 : QColor::fromRgbF(0, 0, 0, 0.7f));
    button->setStyleSheet(buttonStyle(s.prominent, dark));
    // Asks Qt to draw the style sheet's background and border for this widget.
    button->setAttribute(Qt::WA_StyledBackground);
    button->setCursor(Qt::PointingHandCursor);
    HoverHint::attach(*button, clock, tooltip, HoverHint::Placement::Below);
    const auto action = s.action;
    connect(button, &SymbolButton::clicked, this, [this, action] { run(actions_.*action); });
    buttons_.append(button);
  }
  failure_ = new QLabel(this);
  failure_->setWordWrap(true);
  failure_->setFont(interfaceFont(12, QFont::Medium));
  failure_->setStyleSheet(QStringLiteral("color: rgb(230,115,26); padding: 4px 14px;"));
  failure_->hide();
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"
                                        " { background: transparent; }"));
  picture_ = new QLabel;
  picture_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  picture_->setContentsMargins(kImagePadding, kImagePadding, kImagePadding, kImagePadding);
  // The scroll area takes ownership of the label, which is why it was created without a parent.
  scroll_->setWidget(picture_);
  scroll_->setWidgetResizable(true);
}

void LongScreenshotResultWindow::run(const std::function<void()>& action) {
  // The owner closes this window first; keep the handler alive while it runs.
  const auto copy = action;
  if (copy) copy();
}

void LongScreenshotResultWindow::setFailure(const std::optional<QString>& failure) {
  // Without a failure the old text is cleared and the label hidden; the new layout then gives its
  // space back to the image.
  failure_->setText(failure.value_or(QString()));
  failure_->setVisible(failure.has_value());
  layoutContent();
}

QString LongScreenshotResultWindow::failureText() const {
  // isVisible() also depends on the window, so this is empty while the window itself is hidden,
  // even if a failure is set.
  return failure_->isVisible() ? failure_->text() : QString();
}

void LongScreenshotResultWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutContent();
}

void LongScreenshotResultWindow::layoutContent() {
  title_->setGeometry(14, 0, width() / 2, kHeaderHeight);
  int x = width() - 14;
  // Walks from the last button leftwards in steps of 38 (30 for the button, 8 for the gap). In a
  // window 600 wide the buttons land at x = 556, 518, 480 and 442.
  for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it) {
    x -= 30;
    (*it)->move(x, (kHeaderHeight - 28) / 2);
    x -= 8;
  }
  int top = kHeaderHeight + 1;
  // A shown failure takes a strip of at least 24 under the header and pushes the image down by the
  // same amount.
  if (failure_->isVisible()) {
    const int h = failure_->heightForWidth(width());
    failure_->setGeometry(0, top, width(), std::max(h, 24));
    top += std::max(h, 24);
  }
  // Stops 10 points above the window's bottom edge, half the corner radius.
  scroll_->setGeometry(0, top, width(), height() - top - kRadius / 2);
  scaleImage();
}

void LongScreenshotResultWindow::scaleImage() {
  // From the window's width: the viewport is laid out only later.
  const int target =
      scroll_->width() - 2 * kImagePadding - scroll_->verticalScrollBar()->sizeHint().width();
  if (target <= 0 || image_.isNull() || target == scaledWidth_) return;
  // Recorded before the job is done, so further layouts at the same width, such as a change of
  // height alone, don't submit it again.
  scaledWidth_ = target;
  // Read on the GUI thread because the job must not touch the widget.
  const qreal ratio = devicePixelRatioF();
  QPointer<LongScreenshotResultWindow> self(this);
  // A strip can be 60,000 rows high: scaled off the GUI thread.
  pool_.submit(
      [image = image_, target, ratio] {
        // Scaled to device pixels: 586 points at a ratio of 2 make 1172 pixels, and setting the
        // ratio on the result brings it back to 586 points on screen.
        QImage scaled = image.scaledToWidth(int(target * ratio), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        return scaled;
      },
      this,
      [this, target](QImage scaled) {
        // The window was resized while this job ran; the job for the newer width delivers the
        // picture instead.
        if (target != scaledWidth_) return;
        picture_->setPixmap(QPixmap::fromImage(scaled));
        scaled_ = true;
      });
}

void LongScreenshotResultWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QuickPasteGlassPanelBackground glass;
  glass.cornerRadius = kRadius;
  glass.tintColor = dark_ ? QColor::fromRgbF(0.08f, 0.09f, 0.12f) : QColor(241, 247, 255);
  // These work out to 0.7722 for the tint and 0.9938 for the material, well above the floor of
  // 0.38.
  glass.tintOpacity = 0.78 * (1 - 0.01);
  glass.materialOpacity = std::max(1 - 0.62 * 0.01, 0.38);
  glass.strokeColor = Qt::white;
  glass.paint(p, rect(), GlassRenderContext{.composited = composited_});
  p.fillRect(QRectF(0, kHeaderHeight, width(), 1),
             dark_ ? QColor::fromRgbF(1, 1, 1, 0.12f) : QColor::fromRgbF(0, 0, 0, 0.06f));
}

void LongScreenshotResultWindow::keyPressEvent(QKeyEvent* event) {
  // Handled keys return without reaching the base class, and nothing touches the window after
  // run(), which may have closed it.
  if (event->key() == Qt::Key_Escape) return run(actions_.cancel);
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return run(actions_.confirm);
  QWidget::keyPressEvent(event);
}

// A press on the title also arrives here, since a plain label ignores mouse presses.
// windowHandle() is null until the native window exists.
void LongScreenshotResultWindow::mousePressEvent(QMouseEvent* event) {
  // Moved by its background.
  if (event->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
  QWidget::mousePressEvent(event);
}

} // namespace olvu
