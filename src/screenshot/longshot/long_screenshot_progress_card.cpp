/*
 * Draws the two floating windows of a running long screenshot: a hand-painted card with two real
 * buttons on it, and a ring around the captured region. State enters the card through apply(),
 * which stores the snapshot and asks for a repaint, and paintEvent() draws from the stored fields.
 * cardRect() is the one source of the card's position, shared by painting, button layout and the
 * spinner's repaint. The ring is placed from the global region and the window's actual geometry,
 * so it stays aligned after rounding.
 */
#include "screenshot/longshot/long_screenshot_progress_card.h"

#include "foundation/app_localization.h"
#include "screenshot/longshot/long_screenshot_layout.h"
#include "ui/activity_spinner.h"
#include "ui/interface_font.h"
#include "ui/symbol_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

namespace olvu {

namespace {

const QColor kAccent = QColor::fromRgbF(0.24f, 0.55f, 0.95f);
const QColor kRingBlue = QColor::fromRgbF(0.2f, 0.58f, 1.0f);

QColor white(double a) {
  return QColor::fromRgbF(1, 1, 1, float(a));
}
QColor black(double a) {
  return QColor::fromRgbF(0, 0, 0, float(a));
}

constexpr double kCardWidth = 568;
constexpr double kPadding = 32;
constexpr double kSpacing = 16;
constexpr double kHeaderHeight = 22;
constexpr QSizeF kPreviewSize{528, 392};
constexpr double kHintHeight = 40;
constexpr double kButtonHeight = 34;

QString pillStyle(bool filled, bool dark) {
  const QString text = filled ? "#ffffff" : dark ? "rgba(255,255,255,199)" : "rgba(0,0,0,158)";
  const QString fill = filled ? kAccent.name() : dark ? "rgba(255,255,255,26)" : "rgba(0,0,0,13)";
  const QString border = filled ? "rgba(255,255,255,64)"
                         : dark ? "rgba(255,255,255,41)"
                                : "rgba(0,0,0,26)";
  return QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                        " border-radius: 9px; }")
      .arg(text, fill, border);
}

} // namespace

LongScreenshotProgressCard::LongScreenshotProgressCard(bool dark, bool compact, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      dark_(dark), compact_(compact) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setWindowTitle(QStringLiteral("Olvu Long Screenshot"));
  // The buttons don't exist yet, which is fine: Qt holds back the resize event of a hidden widget
  // until it is shown, so layoutButtons() can't run on null pointers here.
  resize((compact ? LongScreenshotLayout::compactProgressCardSize
                  : LongScreenshotLayout::progressCardSize)
             .toSize());
  cancel_ = new QPushButton(AppLocalization::currentString(QStringLiteral("取消")), this);
  finish_ = new QPushButton(AppLocalization::currentString(QStringLiteral("完成")), this);
  for (auto [button, filled] : {std::pair{cancel_, false}, std::pair{finish_, true}}) {
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(interfaceFont(14, filled ? QFont::DemiBold : QFont::Medium));
    button->setStyleSheet(pillStyle(filled, dark));
  }
  // The callback is read at the click, so the owner may set or replace it after construction; an
  // empty one makes the button do nothing.
  connect(cancel_, &QPushButton::clicked, this, [this] {
    if (onCancel) onCancel();
  });
  connect(finish_, &QPushButton::clicked, this, [this] {
    if (onFinish) onFinish();
  });
  spinner_ = new QTimer(this);
  spinner_->setInterval(ActivitySpinner::kStepMilliseconds);
  connect(spinner_, &QTimer::timeout, this, [this] {
    ++spinnerStep_;
    // Only the padded corner that holds the spinner is invalidated, so a tick doesn't redraw the
    // preview. If the spinner moves in paintEvent(), this square must move with it.
    update(QRect(cardRect().topLeft().toPoint() + QPoint(int(kPadding), int(kPadding)),
                 QSize(24, 24)));
  });
  spinner_->start();
  layoutButtons();
}

QRectF LongScreenshotProgressCard::cardRect() const {
  // The heights and gaps must match the steps of y in paintEvent(). Full: 22 + 392 + 40 + 34 + 3 *
  // 16 = 536, with padding 600, which leaves 84 above and below in a window 768 high. Compact: 22
  // + 16 + 34 = 72, with padding 136, which leaves 27 in a window 190 high.
  const double content =
      compact_ ? kHeaderHeight + kSpacing + kButtonHeight
               : kHeaderHeight + kPreviewSize.height() + kHintHeight + kButtonHeight + 3 * kSpacing;
  const double h = content + 2 * kPadding;
  return QRectF((width() - kCardWidth) / 2, (height() - h) / 2, kCardWidth, h);
}

void LongScreenshotProgressCard::layoutButtons() {
  const QRectF card = cardRect();
  const double y = card.bottom() - kPadding - kButtonHeight;
  // Two equal buttons with a gap of 12 between the paddings: (568 - 64 - 12) / 2 = 246 each.
  const double w = (kCardWidth - 2 * kPadding - 12) / 2;
  cancel_->setGeometry(QRectF(card.left() + kPadding, y, w, kButtonHeight).toRect());
  finish_->setGeometry(QRectF(card.left() + kPadding + w + 12, y, w, kButtonHeight).toRect());
}

void LongScreenshotProgressCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutButtons();
}

QString LongScreenshotProgressCard::sizeText() const {
  return QStringLiteral("%1 × %2").arg(width_).arg(height_);
}

QString LongScreenshotProgressCard::hintText() const {
  return AppLocalization::currentString(
      status_ == LongScreenshotCaptureStatus::tooFast
          ? QStringLiteral("滚动过快，请回滚一段距离并放慢速度")
          : QStringLiteral("请滚动鼠标滚轮进行长截图，可随时点击完成"));
}

void LongScreenshotProgressCard::apply(const LongScreenshotProgressSnapshot& snapshot) {
  if (!snapshot.previewImage.isNull()) preview_ = snapshot.previewImage;
  width_ = snapshot.capturedWidth;
  height_ = snapshot.capturedHeight;
  status_ = snapshot.status;
  update();
}

void LongScreenshotProgressCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF card = cardRect();
  QPainterPath shape;
  shape.addRoundedRect(card, 28, 28);
  p.fillPath(shape, dark_ ? QColor::fromRgbF(0.1f, 0.11f, 0.13f, 0.96f) : white(0.97));
  p.setPen(QPen(dark_ ? white(0.16) : black(0.1), 1));
  p.drawPath(shape);

  const double left = card.left() + kPadding, right = card.right() - kPadding;
  double y = card.top() + kPadding;
  ActivitySpinner::paint(p, QPointF(left + 9, y + kHeaderHeight / 2), 8, kAccent, spinnerStep_);
  p.setFont(interfaceFont(16, QFont::DemiBold));
  p.setPen(dark_ ? white(0.9) : black(0.82));
  p.drawText(QRectF(left + 28, y, 200, kHeaderHeight), Qt::AlignVCenter | Qt::AlignLeft,
             AppLocalization::currentString(QStringLiteral("长截图")));
  p.setFont(interfaceFont(13, QFont::Medium));
  p.setPen(dark_ ? white(0.52) : black(0.4));
  p.drawText(QRectF(right - 240, y, 240, kHeaderHeight), Qt::AlignVCenter | Qt::AlignRight,
             sizeText());
  // The buttons are child widgets that paint themselves, so the compact card still shows them
  // after this return.
  if (compact_) return;
  y += kHeaderHeight + kSpacing;

  const QRectF box(left, y, kPreviewSize.width(), kPreviewSize.height());
  QPainterPath boxShape;
  boxShape.addRoundedRect(box, 18, 18);
  p.fillPath(boxShape, dark_ ? white(0.08) : black(0.05));
  if (!preview_.isNull()) {
    // Fits the whole strip in the box and centres it: a 1200 x 600 preview becomes 528 x 264, with
    // 64 free above and below.
    QSizeF fitted = QSizeF(preview_.size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    // The clip keeps the image inside the rounded corners. It has to be undone before the outline
    // is drawn, or the outer half of that stroke would be cut away.
    p.save();
    p.setClipPath(boxShape);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, preview_);
    p.restore();
  } else {
    const QPixmap arrows =
        SymbolIcon::pixmap(QStringLiteral("arrow.up.and.down.square"), QSize(44, 44),
                           dark_ ? white(0.22) : black(0.18), devicePixelRatioF());
    // Half of the 44-point icon is taken off each way to centre it; the pixmap itself is made for
    // the window's pixel ratio.
    p.drawPixmap(box.center() - QPointF(22, 22), arrows);
  }
  p.setPen(QPen(dark_ ? white(0.12) : black(0.08), 1.5));
  p.drawPath(boxShape);
  y += kPreviewSize.height() + kSpacing;

  p.setFont(interfaceFont(14));
  p.setPen(status_ == LongScreenshotCaptureStatus::tooFast ? QColor::fromRgbF(0.9f, 0.45f, 0.1f)
           : dark_                                         ? white(0.62)
                                                           : black(0.5));
  p.drawText(QRectF(left, y, right - left, kHintHeight), Qt::AlignCenter | Qt::TextWordWrap,
             hintText());
}

LongScreenshotRegionFrame::LongScreenshotRegionFrame(const QRectF& region, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput),
      region_(region) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(QStringLiteral("Olvu Long Screenshot Region"));
  const double m = LongScreenshotLayout::regionFrameMargin;
  // Rounds outward to whole points, so a fractional region is still fully covered: from x = 10.5
  // and 100 wide, the window spans 2 to 119, not 2.5 to 118.5.
  setGeometry(region.adjusted(-m, -m, m, m).toAlignedRect());
}

QPainterPath LongScreenshotRegionFrame::ringShape() const {
  // Uses the window's real origin rather than the margin, because rounding can shift it: in that
  // example the region starts at 8.5 in the window, not 8.
  const QRectF inner = QRectF(region_.translated(-QPointF(geometry().topLeft())));
  const double o = LongScreenshotLayout::regionRingOffset;
  QPainterPath outer;
  // The ring is 3 thick, from 3 to 6 outside the region. Its outer edge is rounded while the hole
  // keeps square corners, so the region's own corners stay clear.
  outer.addRoundedRect(inner.adjusted(-o - 3, -o - 3, o + 3, o + 3), 8, 8);
  QPainterPath hole;
  hole.addRect(inner.adjusted(-o, -o, o, o));
  return outer.subtracted(hole);
}

void LongScreenshotRegionFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF inner = QRectF(region_.translated(-QPointF(geometry().topLeft())));
  const double o = LongScreenshotLayout::regionRingOffset;
  // The glow fades outward from the ring; nothing is drawn inside it.
  for (int i = 2; i >= 1; --i) {
    // The alpha is 0.25 for i = 2 and 0.5 for i = 1. The strokes are centred 7.5 and 6.5 outside
    // the region, so they cover 7 to 8 and 6 to 7: the glow begins where the ring ends and just
    // fills the window's margin of 8. A wider glow needs a larger margin.
    QColor glow = kRingBlue;
    glow.setAlphaF(0.25f * float(3 - i));
    p.setPen(QPen(glow, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(
        inner.adjusted(-o - 3 - i + 0.5, -o - 3 - i + 0.5, o + 3 + i - 0.5, o + 3 + i - 0.5), 8 + i,
        8 + i);
  }
  p.fillPath(ringShape(), kRingBlue);
}

} // namespace olvu
