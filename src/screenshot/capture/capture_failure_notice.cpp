/*
 * Puts a failure text in a frameless window that takes neither focus nor clicks and hides itself
 * after a while. showMessage measures the text, sizes and places the window, then starts the hide
 * delay anew. paintEvent later draws the stored text with the same font, wrap flags and padding,
 * so measuring and painting must change together.
 */
#include "screenshot/capture/capture_failure_notice.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace olvu {

namespace {
constexpr int kPaddingX = 20;
constexpr int kPaddingY = 12;
constexpr int kMaxTextWidth = 420;
} // namespace

CaptureFailureNotice::CaptureFailureNotice(Clock& clock)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus),
      clock_(clock) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  QFont bold = font();
  bold.setPointSizeF(13);
  bold.setWeight(QFont::DemiBold);
  setFont(bold);
}

void CaptureFailureNotice::showMessage(const QString& message, const QRect& screen) {
  message_ = message;
  const QFontMetrics metrics(font());
  const QRect text = metrics.boundingRect(QRect(0, 0, kMaxTextWidth, 1000),
                                          Qt::AlignCenter | Qt::TextWordWrap, message);
  // A text measured at 200 x 20 gives a 240 x 44 window.
  const QSize size(text.width() + 2 * kPaddingX, text.height() + 2 * kPaddingY);
  setGeometry(QRect(QPoint(screen.center().x() - size.width() / 2,
                           screen.top() + screen.height() / 3 - size.height() / 2),
                    size));
  show();
  raise();
  update();
  // A message shown 3 s after another must not be hidden 1 s later by the earlier delay.
  hide_.cancel();
  hide_ = DelayedCall::schedule(clock_, this, kShownFor, [this] { hide(); });
}

void CaptureFailureNotice::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // No compositor may be running: the bubble fills its window, corners included.
  painter.fillRect(rect(), QColor(0x1c, 0x1d, 0x21));
  painter.setPen(QColor(0xff, 0xff, 0xff, 0x30));
  // A one-pixel outline reaches one past the rectangle's size, hence the -1.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setPen(QColor(0xff, 0xff, 0xff, 0xf0));
  painter.drawText(rect().adjusted(kPaddingX, kPaddingY, -kPaddingX, -kPaddingY),
                   Qt::AlignCenter | Qt::TextWordWrap, message_);
}

} // namespace olvu
