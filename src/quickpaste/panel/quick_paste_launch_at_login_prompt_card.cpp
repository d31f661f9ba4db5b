/*
 * Builds and paints the invitation card, with a dismiss and an enable button that only emit
 * signals. Unlike the glass, which is drawn at each paint, the text colours live in style sheets:
 * applyTextColours() judges the glass for the current appearance and rewrites the sheets only when
 * the answer flips between light and dark text. The stored count changes just the dismiss button's
 * wording. While one of the buttons has the focus, Tab stays inside the card.
 */
#include "quickpaste/panel/quick_paste_launch_at_login_prompt_card.h"

#include "foundation/app_localization.h"
#include "quickpaste/panel/overlay_card_glass.h"
#include "quickpaste/panel/quick_paste_launch_at_login_prompt_schedule.h"
#include "ui/interface_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace olvu {
namespace {

constexpr int kPromptPadding = 14;
constexpr int kTypicalHeight = 140; // the glass is judged at about the card's size
const QColor kLightTitle = QColor::fromRgbF(1, 1, 1, 0.9f);
const QColor kDarkTitle = QColor::fromRgbF(0, 0, 0, 0.82f);
constexpr double kPromptCornerRadius = 22;

// Writes a colour for a style sheet with its alpha from 0 to 255: kDarkTitle, black at 0.82,
// becomes rgba(0,0,0,209).
QString rgba(const QColor& c) {
  return QStringLiteral("rgba(%1,%2,%3,%4)")
      .arg(c.red())
      .arg(c.green())
      .arg(c.blue())
      .arg(c.alpha());
}

// The lock card's glass buttons in the invitation's accent colour.
QString buttonStyle(bool prominent, bool darkText) {
  QColor fill = QuickPasteLaunchAtLoginPromptCard::kAccentColor;
  fill.setAlphaF(prominent ? 0.88f : 0.14f);
  // The prominent button has white text on either theme. For the other, darkText set to true means
  // white text: it is passed as true when the glass takes light text.
  const QColor text = prominent  ? QColor(255, 255, 255, 245)
                      : darkText ? QColor(255, 255, 255, 224)
                                 : QColor(0, 0, 0, 173);
  // The button the keyboard would press wears a ring in the accent colour.
  QColor ring = QuickPasteLaunchAtLoginPromptCard::kAccentColor;
  // The prominent button is itself filled with the accent colour, against which an accent ring
  // would hardly show, so its ring is white.
  if (prominent) ring = QColor(255, 255, 255, 230);
  return QStringLiteral("QPushButton { background: %1; color: %2; border: 0.8px solid "
                        "rgba(255,255,255,77); border-radius: 9px; padding: 0 14px; }"
                        "QPushButton:focus { border: 2px solid %3; }")
      .arg(rgba(fill), rgba(text), rgba(ring));
}

} // namespace

QuickPasteLaunchAtLoginPromptCard::QuickPasteLaunchAtLoginPromptCard(QWidget* parent)
    : QWidget(parent), title_(new QLabel(this)), message_(new QLabel(this)),
      dismiss_(new QPushButton(this)), enable_(new QPushButton(this)) {
  const auto text = [](const QString& source) { return AppLocalization::currentString(source); };
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kPromptPadding, kPromptPadding, kPromptPadding, kPromptPadding);
  column->setSpacing(14);
  title_->setText(text(QStringLiteral("随系统启动 Olvu")));
  message_->setText(text(QStringLiteral("登录后自动启动，方便持续使用快捷粘贴和剪贴板记录。")));
  column->addLayout(overlayCardHeader(*title_, *message_));
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  // The stretch takes the spare width and pushes both buttons to the trailing edge at their
  // natural widths.
  buttons->addStretch(1);
  enable_->setText(text(QStringLiteral("开启")));
  for (QPushButton* button : {dismiss_, enable_}) {
    button->setFont(interfaceFont(12.5, QFont::DemiBold));
    button->setFixedHeight(32);
    button->setCursor(Qt::PointingHandCursor);
    // Return presses the button that has the focus, as Space does.
    button->setAutoDefault(true);
    buttons->addWidget(button);
  }
  column->addLayout(buttons);
  connect(dismiss_, &QPushButton::clicked, this, &QuickPasteLaunchAtLoginPromptCard::dismissed);
  connect(enable_, &QPushButton::clicked, this,
          &QuickPasteLaunchAtLoginPromptCard::enableRequested);
  // Gives the dismiss button its first-time wording until the owner passes the real count.
  setStoredCount(1);
  // colouredDark_ is still empty and so equals neither true nor false: this first call always sets
  // the sheets, for the default appearance.
  applyTextColours();
}

void QuickPasteLaunchAtLoginPromptCard::takeKeyboardFocus() {
  dismiss_->setFocus(Qt::OtherFocusReason);
}

// A focused button hands Tab up to its parent, this card. With two buttons the direction does not
// matter: Tab and Shift+Tab both go to the other one, and if neither has the focus, to dismiss.
bool QuickPasteLaunchAtLoginPromptCard::focusNextPrevChild(bool) {
  (dismiss_->hasFocus() ? enable_ : dismiss_)->setFocus(Qt::TabFocusReason);
  // True tells Qt that the focus has been dealt with, so it does not move on to widgets outside
  // the card.
  return true;
}

// A count of 1 gives "稍后", 2 gives "以后不再提示". The size is worked out again because the button's
// text has changed.
void QuickPasteLaunchAtLoginPromptCard::setStoredCount(int count) {
  dismiss_->setText(AppLocalization::currentString(
      QuickPasteLaunchAtLoginPromptSchedule::dismissTitleKey(count)));
  adjustSize();
}

void QuickPasteLaunchAtLoginPromptCard::setAppearance(
    const QuickPastePanelViewAppearance& appearance) {
  // Choosing the text colour paints and reads a card-sized sample of the glass.
  if (appearance == appearance_) return;
  // Has to be stored before the colours are chosen, as applyTextColours() reads the member.
  appearance_ = appearance;
  applyTextColours();
  update();
}

void QuickPasteLaunchAtLoginPromptCard::applyTextColours() {
  // The title's light or dark colour, whichever reads better on the glass as it comes out.
  const bool dark =
      overlayCardGlassTakesLightText(appearance_, kLegibleOverlayCardGlassFloors,
                                     QSize(kWidth, kTypicalHeight), kLightTitle, kDarkTitle);
  // A new appearance that still calls for the same text colour leaves the sheets alone; the
  // caller's update() repaints the glass.
  if (colouredDark_ == dark) return;
  colouredDark_ = dark;
  title_->setStyleSheet(QStringLiteral("color: %1").arg(rgba(dark ? kLightTitle : kDarkTitle)));
  message_->setStyleSheet(
      QStringLiteral("color: %1")
          .arg(rgba(dark ? QColor::fromRgbF(1, 1, 1, 0.62f) : QColor::fromRgbF(0, 0, 0, 0.58f))));
  // Both buttons are restyled together, though the theme changes only the text of the plain one.
  dismiss_->setStyleSheet(buttonStyle(false, dark));
  enable_->setStyleSheet(buttonStyle(true, dark));
}

void QuickPasteLaunchAtLoginPromptCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The lock card's glass: legible however transparent the panel is.
  paintOverlayCardGlass(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kPromptCornerRadius,
                        appearance_, kLegibleOverlayCardGlassFloors);
  QColor fill = kAccentColor;
  fill.setAlphaF(0.72f);
  // The badge is painted at the corner where the column's margins end, so it shares kPromptPadding
  // with the layout.
  paintOverlayCardBadge(painter, QPointF(kPromptPadding, kPromptPadding), fill, 71,
                        QStringLiteral("power"), QColor(255, 255, 255, 245), devicePixelRatioF());
}

} // namespace olvu
