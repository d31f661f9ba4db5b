/*
 * Builds and paints a small card that asks the user to confirm or cancel. The kind given at
 * construction selects the texts, which are translated once and put into child labels and buttons
 * laid out in a column. The glass and the badge are not widgets: paintEvent() draws them beneath
 * the children, from the stored appearance and kind. The buttons' clicks are passed on as signals,
 * and closing the card is left to whoever receives them.
 */
#include "quickpaste/panel/quick_paste_confirmation_card.h"

#include "foundation/app_localization.h"
#include "quickpaste/panel/overlay_card_glass.h"
#include "ui/interface_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace olvu {
namespace {

// Used both as the layout's margin and as the badge's painted position, so that the two stay
// aligned.
constexpr int kConfirmationPadding = 14;
constexpr double kConfirmationCornerRadius = 22;

// The red is kConfirmColor written out: 0.92, 0.23 and 0.18 of 255 give 235, 59 and 46. A change
// to that constant has to be repeated here.
QString buttonStyle(bool prominent) {
  // Prominent: the confirm colour at 0.88 with white text; plain: white at 0.22, dark text.
  return prominent ? QStringLiteral("QPushButton { background: rgba(235,59,46,224); color: "
                                    "rgba(255,255,255,245); border: 0.8px solid "
                                    "rgba(255,255,255,87); border-radius: 9px; padding: 0 12px; }")
                   : QStringLiteral("QPushButton { background: rgba(255,255,255,56); color: "
                                    "rgba(0,0,0,173); border: 0.8px solid rgba(255,255,255,66); "
                                    "border-radius: 9px; padding: 0 12px; }");
}

} // namespace

// All the strings but the symbol serve as lookup keys for AppLocalization in the constructor, so
// rewording one here also changes its key.
QuickPasteConfirmationTexts QuickPasteConfirmationTexts::of(QuickPasteConfirmationKind kind) {
  switch (kind) {
  case QuickPasteConfirmationKind::Quit:
    return {QStringLiteral("power"), QStringLiteral("退出Olvu"),
            QStringLiteral("退出后将无法记录后续复制的内容，确定退出？"), QStringLiteral("取消"),
            QStringLiteral("退出")};
  case QuickPasteConfirmationKind::ProtectedDeletion:
    return {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("请注意"),
            QStringLiteral("该项已加入收藏或自定义分类，确定删除吗？"), QStringLiteral("取消"),
            QStringLiteral("确定")};
  }
  // Reached only by a value outside the enumerators, which gets empty texts.
  return {};
}

QuickPasteConfirmationCard::QuickPasteConfirmationCard(QuickPasteConfirmationKind kind,
                                                       QWidget* parent)
    : QWidget(parent), kind_(kind), cancel_(new QPushButton(this)),
      confirm_(new QPushButton(this)) {
  const QuickPasteConfirmationTexts texts = QuickPasteConfirmationTexts::of(kind);
  const auto text = [](const QString& source) { return AppLocalization::currentString(source); };
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kConfirmationPadding, kConfirmationPadding, kConfirmationPadding,
                             kConfirmationPadding);
  column->setSpacing(14);
  title_ = new QLabel(text(texts.title), this);
  title_->setStyleSheet(QStringLiteral("color: rgba(0,0,0,209)"));
  message_ = new QLabel(text(texts.message), this);
  message_->setStyleSheet(QStringLiteral("color: rgba(0,0,0,148)"));
  column->addLayout(overlayCardHeader(*title_, *message_));
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  // The order sets the places: cancel on the left, confirm on the right in a left-to-right layout.
  for (auto [button, label, prominent] :
       {std::tuple{cancel_, texts.cancel, false}, std::tuple{confirm_, texts.confirm, true}}) {
    button->setText(text(label));
    button->setFont(interfaceFont(12.5, QFont::DemiBold));
    button->setFixedHeight(32);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(buttonStyle(prominent));
    // Equal stretch makes the buttons equally wide: 310 less two margins of 14 and the gap of 8
    // leaves 274, so 137 each.
    buttons->addWidget(button, 1);
  }
  column->addLayout(buttons);
  connect(cancel_, &QPushButton::clicked, this, &QuickPasteConfirmationCard::cancelled);
  connect(confirm_, &QPushButton::clicked, this, &QuickPasteConfirmationCard::confirmed);
  // Comes after the whole column is filled, because sizeHint() below asks the layout for its
  // height.
  adjustSize();
}

// A child widget's adjustSize() goes by the size hint alone, which for a wrapping message is
// one guessed line: the height is the layout's for the fixed width, so nothing is squeezed.
QSize QuickPasteConfirmationCard::sizeHint() const {
  QLayout* column = layout();
  // Without a layout, or with nothing in it that wraps, the height does not depend on the width
  // and the default hint will do.
  if (!column || !column->hasHeightForWidth()) return QWidget::sizeHint();
  return {kWidth, column->totalHeightForWidth(kWidth)};
}

void QuickPasteConfirmationCard::setAppearance(const QuickPastePanelViewAppearance& appearance) {
  appearance_ = appearance;
  // Only the painted glass depends on the appearance; the label and button colours are fixed in
  // the constructor.
  update();
}

void QuickPasteConfirmationCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // No floors here: the card follows the panel's transparency.
  paintOverlayCardGlass(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                        kConfirmationCornerRadius, appearance_);

  // Quitting gets a black badge at 0.58, a protected deletion one in the confirm colour at 0.72.
  const bool quit = kind_ == QuickPasteConfirmationKind::Quit;
  QColor fill = quit ? QColor(0, 0, 0) : kConfirmColor;
  fill.setAlphaF(quit ? 0.58f : 0.72f);
  // The badge starts at the corner where the layout's margins end. Its symbol is taken from the
  // texts again, since the constructor does not keep them.
  paintOverlayCardBadge(painter, QPointF(kConfirmationPadding, kConfirmationPadding), fill,
                        quit ? 66 : 71, QuickPasteConfirmationTexts::of(kind_).symbol,
                        QColor(255, 255, 255, quit ? 240 : 245), devicePixelRatioF());
}

} // namespace olvu
