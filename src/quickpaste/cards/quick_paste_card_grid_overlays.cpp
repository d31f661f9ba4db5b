// The grid's states drawn in place of cards: no history yet, a card still loading, the
// permission prompt, and the undo overlay of a card being deleted.
#include "quickpaste/cards/quick_paste_card_grid.h"

#include "foundation/app_localization.h"
#include "quickpaste/cards/delete_undo_capsule.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace olvu {

namespace {

// The Chinese text in the source is itself the lookup key, so changing a literal asks for a
// different key.
QString localized(const char* key) {
  return AppLocalization::currentString(QString::fromUtf8(key));
}

} // namespace

// Centred in the viewport and not in the content, so the text does not depend on the scroll
// offset.
void QuickPasteCardGrid::paintEmptyState(QPainter& painter) {
  QFont font(QuickPasteCardRenderer::kTextFamily);
  font.setPixelSize(13);
  font.setWeight(QFont::Medium);
  painter.setFont(font);
  painter.setPen(host_.looks->emptyStateTextColor());
  painter.drawText(QRectF(viewport()->rect()), Qt::AlignCenter, localized("未找到任何内容"));
}

// Leaves its pen, brush and font on the painter; the spinner below takes its colour from the pen
// set for the label.
void QuickPasteCardGrid::paintLoadingCard(QPainter& painter, const QRectF& rect) {
  const bool dark = host_.looks->usesDarkTheme();
  painter.setPen(Qt::NoPen);
  painter.setBrush(dark ? QColor(255, 255, 255, int(0.1 * 255))
                        : QColor(255, 255, 255, int(0.9 * 255)));
  painter.drawRoundedRect(rect, 14, 14);
  QFont font(QuickPasteCardRenderer::kTextFamily);
  font.setPixelSize(11);
  painter.setFont(font);
  painter.setPen(dark ? QColor(255, 255, 255, int(0.58 * 255)) : QColor(0, 0, 0, int(0.4 * 255)));
  // Lowering only the top edge by 20 moves the centred label 10 points down, which makes room for
  // the spinner centred 8 points above the middle.
  painter.drawText(rect.adjusted(0, 20, 0, 0), Qt::AlignCenter, localized("加载中"));
  // A still spinner: twelve spokes, the newest darkest.
  const QPointF centre = rect.center() - QPointF(0, 8);
  for (int i = 0; i < 12; ++i) {
    // restore() below brings the label's pen back on each pass, so every spoke fades from the same
    // colour and not from the spoke before it. The factor runs from 0.25 at i = 0 to 1 at i = 11.
    QColor spoke = painter.pen().color();
    spoke.setAlphaF(float(spoke.alphaF() * (0.25 + 0.75 * i / 11.0)));
    painter.save();
    painter.translate(centre);
    // Twelve steps of 30 degrees fill the circle; the rotation turns about the spinner's centre
    // because of the translate before it.
    painter.rotate(i * 30);
    painter.setPen(QPen(spoke, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, -4), QPointF(0, -7));
    painter.restore();
  }
}

// A cell from 0 to 166 at presence 0.25 moves left by 0.75 × 166 = 124.5. At presence 0 its right
// edge lies at 0. The maximum stops a cell already scrolled past the leading edge from being
// pushed back to the right.
QRectF QuickPasteCardGrid::promptRectAt(const QRectF& cell) const {
  // Out past the leading edge at 0, in its cell at 1.
  return cell.translated(-(1 - promptPresence_) * std::max(cell.right(), 0.0), 0);
}

// A prompt on its way out wins over the current one. Its cell was kept in content coordinates, as
// the entries may no longer hold it, and is moved by the present scroll offset here. Without a
// prompt or entries the rect is empty; otherwise the prompt is cell 0.
QRectF QuickPasteCardGrid::paintedPromptRect() const {
  if (leavingPrompt_) return promptRectAt(leavingPromptCell_.translated(-horizontalOffset(), 0));
  if (!prompt_ || entries_.isEmpty()) return {};
  return promptRectAt(cellRectInViewport(0));
}

// Slides the prompt in or out by animating promptPresence_, which promptRectAt turns into a
// position.
void QuickPasteCardGrid::startPromptTransition(bool entering) {
  // The slide under way stops first, so two animations never write promptPresence_ in turn.
  if (promptTransition_) promptTransition_->stop();
  auto* animation = new QVariantAnimation(this);
  animation->setStartValue(entering ? 0.0 : 1.0);
  animation->setEndValue(entering ? 1.0 : 0.0);
  animation->setDuration(kPromptSlideMs);
  animation->setEasingCurve(QEasingCurve::OutCubic);
  // Set at once, so a paint before the first animation step already uses the starting position.
  promptPresence_ = entering ? 0 : 1;
  // paintedPromptRect prefers the leaving prompt, so it has to go before a new one can show its
  // own slide.
  if (entering) leavingPrompt_.reset();
  connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    promptPresence_ = value.toDouble();
    viewport()->update();
  });
  connect(animation, &QVariantAnimation::finished, this, [this] {
    // The end state is 1 in both directions. After an exit the presence stands at 0, and a prompt
    // shown later without a slide would stay out past the edge.
    promptPresence_ = 1;
    leavingPrompt_.reset();
    viewport()->update();
  });
  promptTransition_ = animation;
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void QuickPasteCardGrid::paintPrompt(
    QPainter& painter, const QRectF& rect,
    const QList<QuickPastePermissionPromptPermission>& permissions) {
  const bool dark = host_.looks->usesDarkTheme();
  const QColor accent =
      dark ? QColor::fromRgbF(0.35f, 0.74f, 1.0f) : QColor::fromRgbF(0.08f, 0.38f, 0.78f);
  // Text and marks are white on the dark theme and black on the light one, each with its own
  // opacity.
  const auto primary = [dark](double darkOpacity, double lightOpacity) {
    return dark ? QColor(255, 255, 255, int(darkOpacity * 255))
                : QColor(0, 0, 0, int(lightOpacity * 255));
  };
  QPainterPath shape;
  shape.addRoundedRect(rect, 12, 12);
  QLinearGradient background(rect.topLeft(), rect.bottomRight());
  auto at = [](QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
  };
  background.setColorAt(0, dark ? at(Qt::white, 0.12) : at(Qt::white, 0.92));
  background.setColorAt(0.5, at(accent, dark ? 0.10 : 0.11));
  background.setColorAt(1, dark ? at(Qt::black, 0.10) : at(Qt::white, 0.76));
  painter.fillPath(shape, background);
  painter.setPen(QPen(at(accent, dark ? 0.38 : 0.24), 1));
  painter.drawPath(shape);
  // Rows.
  QFont font;
  font.setPixelSize(13);
  font.setWeight(QFont::DemiBold);
  painter.setFont(font);
  QColor rowColor = primary(0.94, 0.78);
  // The opacities multiply: on the light theme 0.78 × 0.86 gives about 0.67.
  rowColor.setAlphaF(float(rowColor.alphaF() * 0.86));
  painter.setPen(rowColor);
  // The first row starts 30 points below the card's top and each next one 27 further down. Two
  // rows end at 75, clear of the button, which starts at 106 on a card 146 high. A third would end
  // at 102, and a fourth would run into the button.
  double y = rect.top() + 10 + 20;
  for (const auto permission : permissions) {
    const char* title =
        permission == QuickPastePermissionPromptPermission::Accessibility ? "辅助功能" : "屏幕录制";
    painter.drawText(QRectF(rect.left() + 10 + 25, y, 96, 18), Qt::AlignVCenter | Qt::AlignLeft,
                     localized(title));
    // The circle is centred in the 18-point row: 4 above, 10 for the circle, 4 below.
    painter.drawEllipse(QRectF(rect.left() + 10 + 4, y + 4, 10, 10));
    y += 18 + 9;
  }
  // "去授权" and the close mark.
  const QRectF button(rect.center().x() - 59, rect.bottom() - 10 - 30, 118, 30);
  painter.setPen(Qt::NoPen);
  painter.setBrush(accent);
  painter.drawRoundedRect(button, 15, 15);
  painter.setPen(Qt::white);
  painter.drawText(button, Qt::AlignCenter, localized("去授权"));
  // On a card 166 wide this box starts at 133, just past the row labels, which end at 10 + 25 + 96
  // = 131.
  const QRectF close(rect.right() - 5 - 28, rect.top() + 5, 28, 28);
  painter.setPen(QPen(primary(0.62, 0.52), 1.6, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(close.center() + QPointF(-4, -4), close.center() + QPointF(4, 4));
  painter.drawLine(close.center() + QPointF(-4, 4), close.center() + QPointF(4, -4));
}

namespace {

// The undo capsule on a card, centred, its middle 102 points below the card's top.
QRectF undoCapsuleOn(const QRectF& card) {
  const QSizeF size = DeleteUndoCapsule::kSize;
  return QRectF(card.center().x() - size.width() / 2,
                card.top() + QuickPasteCardGrid::kUndoOverlayOffset + 10 - size.height() / 2,
                size.width(), size.height());
}

} // namespace

// Shares undoCapsuleOn with the painting and with placeUndoButton, so the rect given here, the
// drawn capsule and the button widget stay in the same place.
QRectF QuickPasteCardGrid::undoButtonRect(qsizetype renderedIndex) const {
  return undoCapsuleOn(cellRectInViewport(renderedIndex));
}

QWidget* QuickPasteCardGrid::undoButton() const {
  return undoButton_;
}

void QuickPasteCardGrid::placeUndoButton(const QRectF& card) {
  // Rounds outward to whole pixels, so the widget covers the entire capsule when scrolling leaves
  // the card at a fractional position.
  const QRect place = undoCapsuleOn(card).toAlignedRect();
  if (undoButton_->geometry() != place) undoButton_->setGeometry(place);
  undoButtonPainted_ = true;
}

// Call only while a deletion is under way: deletion_ is read without a check, as is undoButton_.
// The veil goes down first so the capsule stays at full strength on top of it.
void QuickPasteCardGrid::paintUndoOverlay(QPainter& painter, const QRectF& card) {
  painter.save();
  QPainterPath shape;
  shape.addRoundedRect(card, 12, 12);
  painter.fillPath(shape, QColor(255, 255, 255, 150));
  DeleteUndoCapsule::paint(painter, undoCapsuleOn(card), deletion_->progress(),
                           deletion_->pulsePhase(), undoButton_->isHovered(), localized("撤销"));
  painter.restore();
}

// Selection and scrolling -------------------------------------------------------------------

} // namespace olvu
