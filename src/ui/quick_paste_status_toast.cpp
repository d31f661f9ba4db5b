/*
 * Decides whether a status message shows, places it for three layouts and draws it as a dark
 * capsule with a symbol and one line of text. The placement functions are static and take the size
 * from the caller, so they need no widget. setContent stores the message and asks for a new layout
 * and a repaint. sizeHint and paintEvent rely on the same font, symbol side and insets, so a
 * change to one must be made in the other.
 */
#include "ui/quick_paste_status_toast.h"

#include <algorithm>

#include "ui/interface_font.h"
#include "ui/symbol_icon.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace olvu {
namespace {

constexpr double kSymbolPoints = 13;
constexpr double kToastTextPoints = 12.5;

QFont messageFont() {
  return interfaceFont(kToastTextPoints, QFont::Medium);
}

// Follows the font's line height, not its point size, so the symbol keeps its proportion to the
// interface font in use.
double symbolSide() {
  return QFontMetricsF(interfaceFont(kSymbolPoints, QFont::Medium)).height() * 0.85;
}

} // namespace

std::optional<QuickPasteStatusToastContent>
QuickPasteStatusToast::presented(bool raised, const QuickPasteStatusToastContent& content,
                                 bool previewVisible, bool recentAppsDrawerVisible) {
  // Nothing is remembered between calls: the answer comes from the current flags alone, so a
  // covered toast needs no separate step to return.
  if (!raised || previewVisible || recentAppsDrawerVisible) return std::nullopt;
  return content;
}

QRectF QuickPasteStatusToast::frame(const QRectF& cardGrid, const QSizeF& size) {
  return QRectF(cardGrid.center().x() - size.width() / 2, cardGrid.top() - kRaise, size.width(),
                size.height());
}

QRectF QuickPasteStatusToast::lockedFrame(double panelWidth, double lockCardCenterY,
                                          const QSizeF& size) {
  // The floor holds the toast's centre, not its top edge: a lock card centred at 90 would give 6,
  // which becomes 18.
  const QPointF centre(panelWidth / 2, std::max(lockCardCenterY - 84, 18.0));
  return QRectF(centre - QPointF(size.width(), size.height()) / 2, size);
}

QRectF QuickPasteStatusToast::fileNotFoundFrame(const QRectF& chrome, double bottomPadding,
                                                const QSizeF& size) {
  constexpr double kSideInset = 16;
  // A chrome 300 wide caps the banner at 268. The inner max gives a chrome narrower than both
  // insets a width of 0 instead of a negative one.
  const double width = std::min(size.width(), std::max(0.0, chrome.width() - 2 * kSideInset));
  return QRectF(chrome.center().x() - width / 2, chrome.bottom() - bottomPadding - size.height(),
                width, size.height());
}

QString QuickPasteStatusToast::symbolName(bool isError) {
  return isError ? QStringLiteral("exclamationmark.triangle.fill")
                 : QStringLiteral("checkmark.circle.fill");
}

QuickPasteStatusToast::QuickPasteStatusToast(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Without this the corners outside the capsule could show a filled background.
  setAttribute(Qt::WA_TranslucentBackground);
}

void QuickPasteStatusToast::setContent(const QuickPasteStatusToastContent& content) {
  // Setting the same content again costs neither a layout pass nor a repaint.
  if (content_ == content) return;
  content_ = content;
  updateGeometry();
  update();
}

QSize QuickPasteStatusToast::sizeHint() const {
  const QFontMetricsF metrics(messageFont());
  const double side = symbolSide();
  const double width =
      kHorizontalInset * 2 + side + kSpacing + metrics.horizontalAdvance(content_.message);
  const double height = kVerticalInset * 2 + std::max(side, metrics.height());
  // Rounded up, since rounding down could leave the text a fraction of a point short.
  return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void QuickPasteStatusToast::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds = QRectF(rect());
  QPainterPath capsule;
  // A radius of half the height turns both ends into half circles.
  capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
  painter.fillPath(capsule, QColor(0, 0, 0, qRound(0.55 * 255)));

  const double side = symbolSide();
  const QColor symbolColor = content_.isError ? QColor::fromRgbF(1.0f, 0.72f, 0.38f)
                                              : QColor(255, 255, 255, qRound(0.85 * 255));
  const QPixmap symbol =
      SymbolIcon::pixmap(symbolName(content_.isError), QSize(qRound(side), qRound(side)),
                         symbolColor, devicePixelRatioF());
  const QPointF symbolAt(kHorizontalInset, (bounds.height() - side) / 2);
  painter.drawPixmap(symbolAt, symbol);

  painter.setFont(messageFont());
  painter.setPen(QColor(255, 255, 255, qRound(0.9 * 255)));
  // Takes the width left after the insets, symbol and gap that sizeHint added. The message is not
  // elided, so a widget narrower than the hint cuts it off.
  const QRectF text(kHorizontalInset + side + kSpacing, 0,
                    bounds.width() - kHorizontalInset * 2 - side - kSpacing, bounds.height());
  painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, content_.message);
}

} // namespace olvu
