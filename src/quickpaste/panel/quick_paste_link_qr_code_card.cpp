/*
 * Shows a link as a QR code on a glass card. setUrl() does the costly work once per link: it
 * renders the code, sizes the plate, shortens the caption and asks for a repaint. plate_ is an
 * empty widget that only reserves room in the column; paintEvent() reads its geometry and draws
 * there either the plate with the code or, if code_ is null, the failure text.
 */
#include "quickpaste/panel/quick_paste_link_qr_code_card.h"

#include "foundation/app_localization.h"
#include "quickpaste/panel/overlay_card_glass.h"
#include "quickpaste/panel/quick_paste_qr_code_renderer.h"
#include "ui/interface_font.h"
#include "ui/symbol_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace olvu {
namespace {

constexpr int kQrCardPadding = 10;
constexpr double kQrCardCornerRadius = 22;
// The code with its padding on both sides: 96 + 2 * 8 = 112.
constexpr int kPlateSize =
    QuickPasteLinkQRCodeCard::kCodeSize + 2 * QuickPasteLinkQRCodeCard::kPlatePadding;

} // namespace

QuickPasteLinkQRCodeCard::QuickPasteLinkQRCodeCard(QWidget* parent)
    : QWidget(parent), title_(new QLabel(this)), close_(new QToolButton(this)),
      caption_(new QLabel(this)), plate_(new QWidget(this)) {
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kQrCardPadding, kQrCardPadding, kQrCardPadding, kQrCardPadding);
  column->setSpacing(8);
  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  title_->setText(AppLocalization::currentString(QStringLiteral("二维码")));
  title_->setFont(interfaceFont(13, QFont::DemiBold));
  title_->setStyleSheet(QStringLiteral("color: rgba(0,0,0,194)"));
  close_->setIcon(QIcon(SymbolIcon::pixmap(QStringLiteral("xmark.circle.fill"), QSize(14, 14),
                                           QColor(0, 0, 0, 71), devicePixelRatioF())));
  close_->setAutoRaise(true);
  close_->setCursor(Qt::PointingHandCursor);
  close_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
  header->addWidget(title_);
  header->addStretch(1);
  header->addWidget(close_);
  column->addLayout(header);
  plate_->setFixedSize(kPlateSize, kPlateSize);
  // Mouse events over the plate go to the card beneath, as if the placeholder were not there.
  plate_->setAttribute(Qt::WA_TransparentForMouseEvents);
  column->addWidget(plate_, 0, Qt::AlignHCenter);
  // Set before any link arrives, because setUrl() measures the caption with this font.
  caption_->setFont(interfaceFont(11.5, QFont::Medium));
  caption_->setStyleSheet(QStringLiteral("color: rgba(0,0,0,117)"));
  caption_->setAlignment(Qt::AlignHCenter);
  column->addWidget(caption_);
  connect(close_, &QToolButton::clicked, this, &QuickPasteLinkQRCodeCard::closeRequested);
}

void QuickPasteLinkQRCodeCard::setUrl(const QUrl& url) {
  // A repeated link keeps its image, or its failure, without rendering again. An empty link is let
  // through: url_ starts out empty, and the first call must still set up the plate and the
  // caption.
  if (url == url_ && !url_.isEmpty()) return;
  url_ = url;
  // The encoded form has spaces and non-ASCII characters percent-encoded, so the code holds plain
  // ASCII.
  code_ = QuickPasteQRCodeRenderer::image(url.toString(QUrl::FullyEncoded), kCodeSize);
  // The failure plate is larger than the code's.
  plate_->setFixedSize(code_.isNull() ? QSize(kFailurePlateSize, kFailurePlateSize)
                                      : QSize(kPlateSize, kPlateSize));
  // The width inside the margins: 160 - 2 * 10 = 140. A longer caption loses its middle and keeps
  // both ends.
  const int width = kWidth - 2 * kQrCardPadding;
  caption_->setText(caption_->fontMetrics().elidedText(QuickPasteQRCodeRenderer::caption(url),
                                                       Qt::ElideMiddle, width));
  // The plate's size may have changed, and with it the height of the card.
  adjustSize();
  update();
}

void QuickPasteLinkQRCodeCard::setAppearance(const QuickPastePanelViewAppearance& appearance) {
  appearance_ = appearance;
  update();
}

QRect QuickPasteLinkQRCodeCard::plateRect() const {
  // Already in the card's coordinates, as the card is the placeholder's parent. The layout sets
  // it, so it is valid only after the layout has run.
  return plate_->geometry();
}

void QuickPasteLinkQRCodeCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paintOverlayCardGlass(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kQrCardCornerRadius,
                        appearance_);
  const QRectF plate = plateRect();
  painter.setPen(Qt::NoPen);
  // The plate is a little more see-through behind the failure text than behind a code, which needs
  // the contrast.
  painter.setBrush(QColor::fromRgbF(1, 1, 1, code_.isNull() ? 0.82f : 0.96f));
  painter.drawRoundedRect(plate, 4, 4);
  if (code_.isNull()) {
    painter.setPen(QColor::fromRgbF(0, 0, 0, 0.45f));
    painter.setFont(interfaceFont(12, QFont::Medium));
    painter.drawText(plate, Qt::AlignCenter,
                     AppLocalization::currentString(QStringLiteral("生成失败")));
    // A null image has no size to fit, so the drawing ends here.
    return;
  }
  // Modules stay square: no smoothing when the code is fitted into its square.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Taking the padding off again leaves 112 - 2 * 8 = 96 a side, with a white margin around the
  // code.
  const QRectF target =
      plate.adjusted(kPlatePadding, kPlatePadding, -kPlatePadding, -kPlatePadding);
  // Scales up or down to the largest size that fits with its proportions kept: an image of 120 by
  // 120 is drawn at 96 by 96. The next line centres it.
  const QSizeF fitted = QSizeF(code_.size()).scaled(target.size(), Qt::KeepAspectRatio);
  painter.drawImage(QRectF(target.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted),
                    code_);
}

} // namespace olvu
