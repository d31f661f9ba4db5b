#include "quickpaste/panel/quick_paste_lock_card.h"

#include "quickpaste/panel/overlay_card_glass.h"
#include "quickpaste/panel/quick_paste_lock_glass_button.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace olvu {
namespace {

constexpr int kBadge = 34;
constexpr double kCornerRadius = 22;
// The lock's own blue, whatever the panel's tint: badge and button.
const QColor kCardTint(63, 112, 249);

QFont cardFont(double pointSize, QFont::Weight weight) {
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPointSizeF(pointSize * 0.75); // points of the design are pixels here
  font.setWeight(weight);
  return font;
}

// The lock's badge: the tint at 0.58 with a white rim and a padlock drawn in white, lifted
// off the card by a faint shadow of its own tint, 4 points down.
class LockBadge final : public QWidget {
public:
  explicit LockBadge(QWidget* parent) : QWidget(parent) {
    setFixedSize(kBadge, kBadge);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    QColor colour = kCardTint;
    colour.setAlphaF(0.12f);
    shadow->setColor(colour);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 4);
    setGraphicsEffect(shadow);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rim is stroked inside the badge's square.
    const QRectF badge = QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4);
    QColor tint = kCardTint;
    tint.setAlphaF(0.58f);
    painter.setPen(QPen(QColor(255, 255, 255, 66), 0.8));
    painter.setBrush(tint);
    painter.drawRoundedRect(badge, 12, 12);
    painter.setPen(QPen(QColor(255, 255, 255, 240), 2));
    painter.setBrush(Qt::NoBrush);
    const QPointF c = badge.center();
    painter.drawArc(QRectF(c.x() - 5, c.y() - 9, 10, 10), 0, 180 * 16);
    painter.setBrush(QColor(255, 255, 255, 240));
    painter.drawRoundedRect(QRectF(c.x() - 7, c.y() - 3, 14, 11), 2, 2);
  }
};

} // namespace

QuickPasteLockCard::QuickPasteLockCard(QWidget* parent, Clock& clock)
    : QWidget(parent), badge_(new LockBadge(this)), title_(new QLabel(this)),
      message_(new QLabel(this)), error_(new QLabel(this)),
      unlock_(new QuickPasteLockGlassButton({.tintColor = kCardTint, .isProminent = true}, clock,
                                            this)) {
  setFixedWidth(kWidth);
  // The card floats over the dimmed panel on a soft shadow, 8 points down.
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.16f));
  shadow->setBlurRadius(18);
  shadow->setOffset(0, 8);
  setGraphicsEffect(shadow);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 14, 14, 14);
  column->setSpacing(14);
  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  // The badge is a widget of its own: the title keeps its 10 points from it and both centre
  // on one line.
  header->addWidget(badge_, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  title_->setFont(cardFont(15, QFont::DemiBold));
  title_->setStyleSheet(QStringLiteral("color: rgba(0,0,0,209)"));
  message_->setFont(cardFont(12.5, QFont::Medium));
  message_->setStyleSheet(QStringLiteral("color: rgba(0,0,0,148)"));
  message_->setWordWrap(true);
  texts->addWidget(title_);
  texts->addWidget(message_);
  header->addLayout(texts, 1);
  header->setAlignment(texts, Qt::AlignVCenter);
  column->addLayout(header);
  unlock_->setCursor(Qt::PointingHandCursor);
  unlock_->setFont(cardFont(12.5, QFont::DemiBold));
  column->addWidget(unlock_);
  error_->setFont(cardFont(12, QFont::Medium));
  error_->setStyleSheet(QStringLiteral("color: rgb(217,74,56); background: rgba(255,255,255,46);"
                                       "border-radius: 10px; padding: 7px 10px;"));
  error_->setWordWrap(true);
  error_->hide();
  column->addWidget(error_);
  connect(unlock_, &QAbstractButton::clicked, this, &QuickPasteLockCard::unlockRequested);
  setPresentation(QuickPasteLockPolicy::overlayPresentation(QuickPasteLockMode::Armed, {}));
}

void QuickPasteLockCard::setPresentation(const QuickPasteLockOverlayPresentation& presentation) {
  title_->setText(presentation.title);
  message_->setText(presentation.message);
  message_->setVisible(!presentation.message.isEmpty());
  unlock_->setText(presentation.action.title);
  unlock_->setSymbolName(presentation.action.systemImageName);
  adjustSize();
}

void QuickPasteLockCard::setAppearance(const QuickPastePanelViewAppearance& appearance) {
  appearance_ = appearance;
  update();
}

void QuickPasteLockCard::setErrorMessage(const QString& message) {
  error_->setText(message);
  error_->setVisible(!message.isEmpty());
  adjustSize();
}

QRect QuickPasteLockCard::badgeRect() const {
  return badge_->geometry();
}

void QuickPasteLockCard::setUnlockInProgress(bool inProgress) {
  unlock_->setBusy(inProgress);
}

void QuickPasteLockCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The card stays legible however transparent the panel is.
  const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  paintOverlayCardGlass(painter, card, kCornerRadius, appearance_, kLegibleOverlayCardGlassFloors);
}

} // namespace olvu
