/*
 * Shows the crop's pixel size beside a toggle button, both painted by hand, with a child panel of
 * two text fields below them. Whether the panel is open is kept in the editor state, not here: the
 * handlers change the state and notify, and `refresh()` brings visibility, size and position in
 * line with it. Typed text goes to the state only on commit, which parses it and closes the
 * editor. The label's width depends on its text, so the button's place is worked out anew for
 * painting, layout and clicks alike.
 */
#include "screenshot/editor/editor_size_bar.h"

#include "foundation/app_localization.h"
#include "screenshot/capture/selection_overlay_rules.h"
#include "screenshot/editor/editor_geometry.h"
#include "screenshot/editor/editor_state.h"
#include "ui/symbol_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace olvu {

namespace {

constexpr int kRowHeight = 38;

QFont barFont(int size, QFont::Weight weight) {
  QFont font;
  font.setPixelSize(size);
  font.setWeight(weight);
  return font;
}

QLineEdit* sizeField(const QString& placeholder, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setPlaceholderText(placeholder);
  field->setFont(barFont(14, QFont::DemiBold));
  field->setAlignment(Qt::AlignCenter);
  field->setFixedWidth(64);
  field->setStyleSheet(QStringLiteral(
      "QLineEdit { color: white; background: rgba(255,255,255,31); border: 1px solid "
      "rgba(255,255,255,41); border-radius: 9px; padding: 7px 8px; }"
      "QLineEdit:focus { border-color: rgba(10,132,255,230); }"));
  return field;
}

QPushButton* panelButton(const QString& symbol, const QString& style, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setFixedSize(32, 32);
  button->setIcon(SymbolIcon::pixmap(symbol, QSize(13, 13), Qt::white, 2));
  button->setStyleSheet(style);
  button->setCursor(Qt::ArrowCursor);
  return button;
}

} // namespace

EditorSizeBar::EditorSizeBar(EditorState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setAttribute(Qt::WA_TranslucentBackground);
  panel_ = new QWidget(this);
  panel_->setAttribute(Qt::WA_StyledBackground);
  // The name ties the style to this one widget; without the selector the labels and fields inside
  // would take the dark background too.
  panel_->setObjectName(QStringLiteral("sizePanel"));
  panel_->setStyleSheet(
      QStringLiteral("#sizePanel { background: rgba(0,0,0,209); border-radius: 12px; }"));
  auto* row = new QHBoxLayout(panel_);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(8);
  width_ = sizeField(AppLocalization::currentString(QStringLiteral("宽")), panel_);
  height_ = sizeField(AppLocalization::currentString(QStringLiteral("高")), panel_);
  auto* times = new QLabel(QStringLiteral("×"), panel_);
  times->setFont(barFont(14, QFont::DemiBold));
  times->setStyleSheet(QStringLiteral("color: rgba(255,255,255,153);"));
  auto* px = new QLabel(QStringLiteral("px"), panel_);
  px->setFont(barFont(12, QFont::Medium));
  px->setStyleSheet(QStringLiteral("color: rgba(255,255,255,128);"));
  auto* confirm = panelButton(
      QStringLiteral("checkmark"),
      QStringLiteral("QPushButton { background: rgba(10,132,255,242); border-radius: 9px; }"),
      panel_);
  auto* close = panelButton(
      QStringLiteral("xmark"),
      QStringLiteral("QPushButton { background: rgba(255,255,255,36); border-radius: 9px; }"),
      panel_);
  row->addWidget(width_);
  row->addWidget(times);
  row->addWidget(height_);
  row->addWidget(px);
  row->addWidget(confirm);
  row->addWidget(close);
  // The panel gets its size here, while its layout is complete; `refresh()` reads that size to
  // work out how large the whole bar must be.
  panel_->adjustSize();
  panel_->hide();
  connect(confirm, &QPushButton::clicked, this, &EditorSizeBar::commit);
  connect(close, &QPushButton::clicked, this, &EditorSizeBar::cancel);
  connect(width_, &QLineEdit::returnPressed, this, &EditorSizeBar::commit);
  connect(height_, &QLineEdit::returnPressed, this, &EditorSizeBar::commit);
  refresh();
}

// Measured with the same font that `paintEvent()` draws with, so the two must change together. A
// text 90.3 wide is rounded up to 91 and gives 119, leaving about 14 on each side.
int EditorSizeBar::labelWidth() const {
  const QString text = ScreenshotSelectionSizeLabel::text(state_.crop, state_.scale());
  return int(std::ceil(QFontMetricsF(barFont(14, QFont::DemiBold)).horizontalAdvance(text))) + 28;
}

QRect EditorSizeBar::editButtonRect() const {
  return QRect(labelWidth() + 8, 0, kRowHeight, kRowHeight);
}

void EditorSizeBar::refresh() {
  panel_->setVisible(state_.sizeEditorOpen);
  panel_->move(0, kRowHeight + 8);
  // `right()` is the last column inside the rectangle, hence the 1: a label of 119 puts the button
  // at 127 to 164 and makes the closed bar 165 wide. The open bar is as wide as the wider of row
  // and panel, since a child is clipped to its parent.
  const int width =
      std::max(editButtonRect().right() + 1, state_.sizeEditorOpen ? panel_->width() : 0);
  const int height = state_.sizeEditorOpen ? kRowHeight + 8 + panel_->height() : kRowHeight;
  resize(width, height);
  move(EditorGeometry::sizeBarOrigin(state_.crop).toPoint());
  update();
}

void EditorSizeBar::beginEditing() {
  state_.emojiPickerOpen = false;
  // The fields are filled on each opening, so text left from a cancelled edit doesn't come back.
  width_->setText(state_.cropPixelWidthText());
  height_->setText(state_.cropPixelHeightText());
  state_.sizeEditorOpen = true;
  state_.notify();
  // The width field takes the keyboard once the panel shows.
  QTimer::singleShot(0, width_, [this] {
    // Selecting everything lets the first typed digit replace the old number.
    width_->setFocus();
    width_->selectAll();
  });
}

void EditorSizeBar::commit() {
  // Return in either field and the confirm button all lead here; once the editor is closed, a
  // further call does nothing.
  if (!state_.sizeEditorOpen) return;
  state_.commitManualSelectionSize(width_->text(), height_->text());
}

void EditorSizeBar::cancel() {
  state_.sizeEditorOpen = false;
  state_.notify();
}

// A press beside the button does nothing, but it stays accepted and so isn't passed on to the
// parent widget.
void EditorSizeBar::mousePressEvent(QMouseEvent* event) {
  if (!editButtonRect().contains(event->position().toPoint())) return;
  if (state_.sizeEditorOpen)
    cancel();
  else
    beginEditing();
}

void EditorSizeBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.78f));
  const QRectF label(0, 0, labelWidth(), kRowHeight);
  painter.drawRoundedRect(label, 12, 12);
  painter.drawRoundedRect(QRectF(editButtonRect()), 12, 12);
  painter.setPen(Qt::white);
  painter.setFont(barFont(14, QFont::DemiBold));
  painter.drawText(label, Qt::AlignCenter,
                   ScreenshotSelectionSizeLabel::text(state_.crop, state_.scale()));
  const QColor tint = state_.sizeEditorOpen ? QColor(10, 132, 255) : QColor(Qt::white);
  // `center()` of a 38-wide rectangle rounds down to offset 18; less 8 and plus 1 that is 11,
  // which leaves 11 on both sides of the 16-wide icon.
  painter.drawPixmap(editButtonRect().center() - QPoint(8, 8) + QPoint(1, 1),
                     SymbolIcon::pixmap(QStringLiteral("square.and.pencil"), QSize(16, 16), tint,
                                        devicePixelRatioF()));
}

} // namespace olvu
