/*
 * Draws the dimming and the card backgrounds, and turns the editor object's state into visible
 * widgets. Control runs in a loop: a click or keystroke calls the editor, the editor emits its
 * changed signal, and sync reads the state back and updates both cards. The handlers therefore do
 * not show or hide anything themselves. Both cards are built once and then reused, which fixes the
 * layout of the deletion buttons at construction.
 */
#include "quickpaste/searchbar/custom_category_overlay.h"

#include "foundation/app_localization.h"
#include "quickpaste/searchbar/custom_category_editor.h"
#include "ui/interface_font.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace olvu {

namespace {

constexpr int kEditorWidth = 310;
constexpr int kDeletionWidth = 330;
constexpr int kPadding = 14;
constexpr int kRowSpacing = 8;
const QColor kEditorAccent(0x3F, 0x70, 0xF9);
const QColor kDeletionAccent(0xD9, 0x4A, 0x38);

// Builds a filled button when prominent, else a translucent one with tinted text. Only the filled
// style has a disabled look: the same tint at alpha 122 of 255. HexArgb is needed there because
// the default colour name drops the alpha; the editor accent becomes #7a3f70f9.
QPushButton* button(const QString& title, const QColor& tint, bool prominent, QWidget* parent) {
  auto* b = new QPushButton(title, parent);
  b->setFont(interfaceFont(13, QFont::DemiBold));
  b->setMinimumHeight(30);
  b->setStyleSheet(
      prominent
          ? QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:"
                           "10px;padding:4px 14px;}QPushButton:disabled{background:%2;}")
                .arg(tint.name(),
                     QColor(tint.red(), tint.green(), tint.blue(), 122).name(QColor::HexArgb))
          : QStringLiteral("QPushButton{background:rgba(255,255,255,0.5);color:%1;border:1px "
                           "solid rgba(255,255,255,0.6);border-radius:10px;padding:4px 14px;}")
                .arg(tint.name()));
  return b;
}

QLabel* badge(const QString& glyph, const QColor& tint, QWidget* parent) {
  auto* l = new QLabel(glyph, parent);
  l->setFixedSize(34, 34);
  l->setAlignment(Qt::AlignCenter);
  l->setFont(interfaceFont(15, QFont::DemiBold));
  l->setStyleSheet(QStringLiteral("background:rgba(%1,%2,%3,0.58);color:rgba(255,255,255,0.94);"
                                  "border-radius:12px;border:1px solid rgba(255,255,255,0.26);")
                       .arg(tint.red())
                       .arg(tint.green())
                       .arg(tint.blue()));
  return l;
}

} // namespace

// The labels and the field take their card as parent in the initializer list, so each card must
// stay declared before its children in the class: members are initialized in declaration order.
// The editor is held by reference and must outlive the use of this widget.
CustomCategoryOverlay::CustomCategoryOverlay(CustomCategoryEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor), editorCard_(new QWidget(this)),
      editorTitle_(new QLabel(editorCard_)), name_(new QLineEdit(editorCard_)),
      deletionCard_(new QWidget(this)), deletionMessage_(new QLabel(deletionCard_)) {
  buildEditorCard();
  buildDeletionCard();

  // Connected after both cards are built, since sync uses buttons that get their value only in the
  // build functions.
  connect(&editor_, &CustomCategoryEditor::changed, this, &CustomCategoryOverlay::sync);
  // It covers the whole panel, whatever size the panel takes.
  if (parent) {
    // Resizes of the parent do not reach a child by themselves, so they are watched through an
    // event filter.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
  }
  // Nothing has been signalled yet; this first call hides the overlay unless the editor already
  // has something open.
  sync();
}

// The editor card: the name field, cancel and create.
void CustomCategoryOverlay::buildEditorCard() {
  editorCard_->setFixedWidth(kEditorWidth);
  auto* column = new QVBoxLayout(editorCard_);
  column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  column->setSpacing(14);
  auto* title = new QHBoxLayout;
  title->setSpacing(10);
  title->addWidget(badge(QStringLiteral("✎"), kEditorAccent, editorCard_));
  editorTitle_->setFont(interfaceFont(15, QFont::DemiBold));
  title->addWidget(editorTitle_, 1);
  column->addLayout(title);
  name_->setPlaceholderText(AppLocalization::currentString("分类名称"));
  name_->setFont(interfaceFont(14, QFont::Medium));
  name_->setFixedHeight(34);
  name_->setTextMargins(12, 0, 12, 0);
  column->addWidget(name_);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(kRowSpacing);
  buttons->addStretch(1);
  cancel_ = button(AppLocalization::currentString("取消"), kEditorAccent, false, editorCard_);
  confirm_ = button(AppLocalization::currentString("创建"), kEditorAccent, true, editorCard_);
  buttons->addWidget(cancel_);
  buttons->addWidget(confirm_);
  column->addLayout(buttons);

  // textEdited fires for the user's typing but not for setText, so sync can write the draft back
  // into the field without calling setDraft again.
  connect(name_, &QLineEdit::textEdited, this,
          [this](const QString& text) { editor_.setDraft(text); });
  // Return and Enter reach the field; they save only what may be saved.
  connect(name_, &QLineEdit::returnPressed, this, [this] {
    // The confirm button is disabled by sync when the name may not be saved, but Return bypasses
    // the button and needs its own check.
    if (editor_.canSubmit()) editor_.commit();
  });
  connect(cancel_, &QPushButton::clicked, this, [this] { editor_.dismissEditor(); });
  connect(confirm_, &QPushButton::clicked, this, [this] { editor_.commit(); });
}

// The deletion card: the question and its three answers, in a row where they fit.
void CustomCategoryOverlay::buildDeletionCard() {
  deletionCard_->setFixedWidth(kDeletionWidth);
  auto* dcolumn = new QVBoxLayout(deletionCard_);
  dcolumn->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  dcolumn->setSpacing(14);
  auto* dtitle = new QHBoxLayout;
  dtitle->setSpacing(10);
  dtitle->addWidget(badge(QStringLiteral("🗑"), kDeletionAccent, deletionCard_));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  auto* dheading = new QLabel(AppLocalization::currentString("删除分类"), deletionCard_);
  dheading->setFont(interfaceFont(15, QFont::DemiBold));
  deletionMessage_->setFont(interfaceFont(12.5, QFont::Medium));
  deletionMessage_->setWordWrap(true);
  texts->addWidget(dheading);
  texts->addWidget(deletionMessage_);
  dtitle->addLayout(texts, 1);
  dcolumn->addLayout(dtitle);
  cancelDeletion_ =
      button(AppLocalization::currentString("取消"), kEditorAccent, false, deletionCard_);
  onlyCategory_ =
      button(AppLocalization::currentString("只删分类"), kEditorAccent, false, deletionCard_);
  withItems_ =
      button(AppLocalization::currentString("删分类及内容"), kDeletionAccent, true, deletionCard_);
  // Measured once with the localized titles. One button's font serves for all three because they
  // are made by the same helper.
  deletionInRow_ =
      deletionButtonsFitInARow({cancelDeletion_->text(), onlyCategory_->text(), withItems_->text()},
                               cancelDeletion_->font());
  // Created without a parent; adding it to the card's column below hands over ownership.
  deletionButtons_ =
      new QBoxLayout(deletionInRow_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  deletionButtons_->setSpacing(kRowSpacing);
  deletionButtons_->addWidget(cancelDeletion_);
  // In a row the stretch keeps cancel at the leading edge and pushes the two delete buttons to the
  // other side. In a column it would only open a gap.
  if (deletionInRow_) deletionButtons_->addStretch(1);
  deletionButtons_->addWidget(onlyCategory_);
  deletionButtons_->addWidget(withItems_);
  dcolumn->addLayout(deletionButtons_);
  connect(cancelDeletion_, &QPushButton::clicked, this, [this] { editor_.cancelDeletion(); });
  connect(onlyCategory_, &QPushButton::clicked, this, [this] { editor_.confirmDeletion(false); });
  connect(withItems_, &QPushButton::clicked, this, [this] { editor_.confirmDeletion(true); });
}

// Follows the parent's size; the new geometry then triggers resizeEvent, which centres the cards
// again. The event is passed on to the base class, so the parent still handles its own resize.
bool CustomCategoryOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

// For three titles the fixed parts are 3 * 28 = 84 of padding and 2 * 8 + 8 + 8 = 32 of gaps, 116
// in all. With 330 - 2 * 14 = 302 available, the titles may measure up to 186 together; exactly
// 186 still fits.
bool CustomCategoryOverlay::deletionButtonsFitInARow(const QStringList& titles, const QFont& font) {
  // Each button: its title plus 14 points of padding each side; 8 between them and at
  // least 8 of spacer before the two delete buttons.
  const QFontMetricsF metrics(font);
  double total = 0;
  for (const QString& t : titles)
    total += metrics.horizontalAdvance(t) + 28;
  total += kRowSpacing * (titles.size() - 1) + 8 + kRowSpacing;
  return total <= kDeletionWidth - 2 * kPadding;
}

void CustomCategoryOverlay::setDarkTheme(bool dark) {
  dark_ = dark;
  update();
}

// Brings the widgets in line with the editor's state. It runs on every change, including each
// accepted keystroke, so it must be harmless to repeat.
void CustomCategoryOverlay::sync() {
  const auto mode = editor_.editor();
  const auto deletion = editor_.pendingDeletion();
  setVisible(mode || deletion);
  editorCard_->setVisible(mode.has_value());
  // The editor wins when both are open; the deletion card appears once the editor is dismissed.
  deletionCard_->setVisible(!mode && deletion);
  if (mode) {
    const bool renaming = mode->renaming.has_value();
    editorTitle_->setText(AppLocalization::currentString(renaming ? "重命名分类" : "新建分类"));
    confirm_->setText(AppLocalization::currentString(renaming ? "保存" : "创建"));
    // Written only when different, because setText moves the cursor to the end and would disturb
    // typing in the middle of a name. It differs after a cut, or when the editor opens with
    // another name.
    if (name_->text() != editor_.draft()) name_->setText(editor_.draft());
    confirm_->setEnabled(editor_.canSubmit());
    // Asked for only when missing, so that typing does not request focus again at each change.
    if (!name_->hasFocus()) name_->setFocus();
  }
  if (deletion)
    deletionMessage_->setText(AppLocalization::currentFormattedString(
        QStringLiteral("要如何处理“%@”中的内容？"), {deletion->name}));
  // Siblings created later would otherwise lie above the overlay.
  if (isVisible()) raise();
  // The message may wrap to another number of lines with a new name, which changes the card's
  // height.
  placeCards();
  update();
}

void CustomCategoryOverlay::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeCards();
}

// Sizes each card to its contents before centring, as the position depends on the final size. In
// an 800-wide panel the 310-wide editor card starts at (800 - 310) / 2 = 245.
void CustomCategoryOverlay::placeCards() {
  for (QWidget* card : {editorCard_, deletionCard_}) {
    card->adjustSize();
    card->move((width() - card->width()) / 2, (height() - card->height()) / 2);
  }
}

void CustomCategoryOverlay::mousePressEvent(QMouseEvent* event) {
  // A click on the dimming closes the card; clicks on the card stay with it.
  if (editor_.editor())
    editor_.dismissEditor();
  else
    editor_.cancelDeletion();
  // Accepting keeps the press from travelling on to the panel underneath.
  event->accept();
}

void CustomCategoryOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), QColor(0, 0, 0, int(0.1 * 255)));
  // The backgrounds are painted here from the cards' geometry, beneath the child widgets. A card
  // that moves or changes size therefore needs a repaint of the overlay too.
  for (QWidget* card : {editorCard_, deletionCard_}) {
    if (card->isHidden()) continue;
    const QRectF r = QRectF(card->geometry());
    QPainterPath path;
    path.addRoundedRect(r, 22, 22);
    // The shadow is the same shape moved down by 8, painted first so that the card covers all but
    // its lower rim.
    painter.fillPath(path.translated(0, 8), QColor(0, 0, 0, int(0.16 * 255 / 3)));
    painter.fillPath(path, dark_ ? QColor(44, 46, 52, 245) : QColor(248, 249, 252, 245));
    painter.setPen(QPen(QColor(255, 255, 255, int(0.22 * 255)), 1));
    painter.drawPath(path);
  }
}

} // namespace olvu
