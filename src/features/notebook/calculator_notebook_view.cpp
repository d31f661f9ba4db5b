#include "features/notebook/calculator_notebook_view.h"

#include "features/notebook/calculator_notebook_result_divider_view.h"
#include "features/notebook/calculator_notebook_text_view.h"
#include "features/notebook/calculator_result_column.h"
#include "features/notebook/calculator_top_bar.h"
#include "features/notebook/calculator_window_state.h"
#include "foundation/app_localization.h"
#include "foundation/worker_pool.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace olvu {

namespace {
QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(float(alpha));
  return color;
}

constexpr int kFooterPadding = 20;
constexpr int kTotalSpacing = 8;
// The total's row keeps this much room beside the centred save status.
constexpr int kTotalStatusGap = 12;

// Sizes are the design's points, which are this toolkit's pixels at 96 dpi: given to Qt as
// three quarters of them in its points, as every other window does.
QFont sized(QFont font, double designPoints, QFont::Weight weight) {
  font.setPointSizeF(designPoints * 0.75);
  font.setWeight(weight);
  return font;
}

QFont monospaced(double designPoints, QFont::Weight weight) {
  return sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), designPoints, weight);
}

QFont footerFont(double designPoints, QFont::Weight weight) {
  return sized(QFont(), designPoints, weight);
}

void setTextColor(QLabel& label, const QColor& color) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, color);
  label.setPalette(palette);
}

QString localized(const char* source) {
  return AppLocalization::currentString(QString::fromUtf8(source));
}
} // namespace

CalculatorNotebookView::CalculatorNotebookView(CalculatorWindowState& state, Clock& clock,
                                               QWidget* parent)
    : QWidget(parent), state_(state) {
  editor_ = new CalculatorNotebookTextView(this);
  editor_->setMinimumWidth(int(CalculatorWindowState::kMinimumTextColumnWidth));
  editor_->setFrameShape(QFrame::NoFrame);
  editor_->setPlaceholderText(localized("编写便笺或进行四则运算"));
  editor_->viewport()->setAutoFillBackground(false);
  editor_->setAutoFillBackground(false);
  editor_->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));

  resultColumn_ = new CalculatorResultColumn(*editor_, this);
  divider_ = new CalculatorNotebookResultDividerView(this);
  connect(divider_, &CalculatorNotebookResultDividerView::dragged, this,
          [this](double centreX) { dragDivider(centreX); });
  editor_->installEventFilter(this);
  resultColumn_->installEventFilter(this);

  characterCount_ = new QLabel(this);
  saveStatus_ = new QLabel(this);
  totalCaption_ = new QLabel(localized("总计"), this);
  total_ = new QLabel(this);
  total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The total is cut at its tail to the column's width, never pushing the row wider.
  total_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  total_->installEventFilter(this);
  for (QLabel* label : {characterCount_, saveStatus_, totalCaption_, total_})
    label->setAttribute(Qt::WA_TransparentForMouseEvents);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  topBar_ = new CalculatorTopBar(state_, clock, this);
  column->addWidget(topBar_);

  auto* editing = new QHBoxLayout;
  editing->setContentsMargins(20, 8, 20, 12);
  editing->setSpacing(int(CalculatorWindowState::kColumnGap));
  editing->addWidget(editor_, 1);
  editing->addWidget(resultColumn_);
  column->addLayout(editing, 1);

  column->addLayout(makeFooter());

  connect(editor_, &QTextEdit::textChanged, this, [this] { takeEditorText(); });
  connect(editor_, &QTextEdit::undoAvailable, this,
          [this](bool available) { state_.updateEditAvailability(available, state_.canRedo()); });
  connect(editor_, &QTextEdit::redoAvailable, this,
          [this](bool available) { state_.updateEditAvailability(state_.canUndo(), available); });
  state_.bindEditorActions([this] { editor_->undo(); }, [this] { editor_->redo(); },
                           [this] {
                             if (editor_->document()->isEmpty()) return;
                             // Through a cursor edit, so clearing can be undone.
                             QTextCursor cursor(editor_->document());
                             cursor.select(QTextCursor::Document);
                             cursor.removeSelectedText();
                           });

  applyAppearance();
  state_.text.observe(this, [this] { applyStateText(); });
  state_.fontScale.observe(this, [this] { applyFontScale(); });
  state_.resultColumnWidth.observe(this, [this] { applyResultColumn(); });
  state_.isResultColumnVisible.observe(this, [this] { applyResultColumn(); });
  state_.saveStatus.observe(this, [this] { refreshFooter(); });
  lastFocusRequest_ = state_.focusRequestToken();
  state_.focusRequestToken.observe(this, [this] { applyFocusRequest(); });
}

// The footer: the character count, the save status and the total with its caption.
QHBoxLayout* CalculatorNotebookView::makeFooter() {
  totalRow_ = new QWidget(this);
  totalRow_->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* totalLayout = new QHBoxLayout(totalRow_);
  totalLayout->setContentsMargins(0, 0, 0, 0);
  totalLayout->setSpacing(kTotalSpacing);
  totalLayout->addWidget(totalCaption_, 0, Qt::AlignBottom);
  totalLayout->addWidget(total_, 1, Qt::AlignBottom);

  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(kFooterPadding, 14, kFooterPadding, 14);
  footer->setSpacing(8);
  footer->addWidget(characterCount_, 0, Qt::AlignBottom);
  footer->addStretch(1);
  footer->addWidget(saveStatus_, 0, Qt::AlignBottom);
  footer->addStretch(1);
  footer->addWidget(totalRow_, 0, Qt::AlignBottom);
  return footer;
}

QTextEdit& CalculatorNotebookView::editor() const {
  return *editor_;
}

bool CalculatorNotebookView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == total_) {
    if (event->type() == QEvent::Resize) showTotal();
    return QWidget::eventFilter(watched, event);
  }
  if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
      event->type() == QEvent::Show || event->type() == QEvent::Hide)
    placeDivider();
  return QWidget::eventFilter(watched, event);
}

void CalculatorNotebookView::placeDivider() {
  divider_->setVisible(state_.isResultColumnVisible());
  if (!state_.isResultColumnVisible()) return;
  // The document runs from the editor's left edge to the result column's right edge.
  const QRect editorRect = editor_->geometry();
  const int documentWidth = resultColumn_->geometry().right() + 1 - editorRect.left();
  const QRect frame = CalculatorNotebookResultDividerLayout::frame(
      documentWidth, editorRect.height(), resultColumn_->width());
  divider_->setGeometry(frame.translated(editorRect.topLeft()));
  divider_->raise();
}

void CalculatorNotebookView::dragDivider(double centreX) {
  const double documentLeft = editor_->geometry().left();
  const double documentRight = resultColumn_->geometry().right() + 1;
  state_.updateResultColumnWidth(
      CalculatorNotebookResultDividerLayout::proposedResultColumnWidth(documentRight, centreX),
      documentRight - documentLeft);
}

QString CalculatorNotebookView::documentText(const QTextEdit& editor) {
  QString text = editor.document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text;
}

QString CalculatorNotebookView::totalText() const {
  return evaluation_.totalText;
}

void CalculatorNotebookView::applyStateText() {
  // Nothing is replaced under an input method's composition; its commit brings the text.
  if (!editor_->isComposing() && documentText(*editor_) != state_.text()) {
    isApplyingStateText_ = true;
    editor_->setPlainText(state_.text());
    // Typing after the window comes up continues the notebook rather than prefixing it.
    editor_->moveCursor(QTextCursor::End);
    isApplyingStateText_ = false;
  }
  evaluateLater();
  refreshFooter();
}

void CalculatorNotebookView::evaluateLater() {
  ++evaluationGeneration_;
  // One evaluation at a time: the one running starts the next for the newest text.
  if (!evaluating_) startEvaluation();
}

void CalculatorNotebookView::startEvaluation() {
  evaluating_ = true;
  const quint64 generation = evaluationGeneration_;
  workerPool().submit(
      [text = state_.text()] { return CalculatorNotebookEvaluator::evaluate(text); }, this,
      [this, generation](CalculatorNotebookEvaluation evaluation) {
        evaluating_ = false;
        // Typed on meanwhile: only the newest text's results are shown.
        if (generation != evaluationGeneration_) return startEvaluation();
        evaluation_ = std::move(evaluation);
        resultColumn_->setEvaluation(evaluation_);
        refreshFooter();
        Q_EMIT evaluated();
      },
      WorkPriority::Interactive);
}

void CalculatorNotebookView::takeEditorText() {
  if (isApplyingStateText_) return;
  const QString text = documentText(*editor_);
  if (text != state_.text()) state_.text.set(text);
}

void CalculatorNotebookView::applyFontScale() {
  const double scale = state_.fontScale();
  editor_->setFont(monospaced(20 * scale, QFont::Normal));
  resultColumn_->setResultFont(monospaced(21 * scale, QFont::Medium));
  characterCount_->setFont(footerFont(12 * scale, QFont::Medium));
  saveStatus_->setFont(footerFont(12 * scale, QFont::Medium));
  totalCaption_->setFont(footerFont(12 * scale, QFont::Medium));
  total_->setFont(footerFont(17 * scale, QFont::DemiBold));
  // The total is cut to what the new size fits.
  showTotal();
}

void CalculatorNotebookView::applyResultColumn() {
  const bool visible = state_.isResultColumnVisible();
  const int width = int(std::lround(state_.resultColumnWidth()));
  resultColumn_->setVisible(visible);
  resultColumn_->setFixedWidth(width);
  totalRow_->setVisible(visible);
  showTotal();
  placeDivider();
}

void CalculatorNotebookView::applyFocusRequest() {
  if (state_.focusRequestToken() == lastFocusRequest_) return;
  lastFocusRequest_ = state_.focusRequestToken();
  editor_->setFocus();
  editor_->moveCursor(QTextCursor::End);
  editor_->ensureCursorVisible();
}

void CalculatorNotebookView::refreshFooter() {
  characterCount_->setText(state_.characterCountText());
  saveStatus_->setText(state_.saveStatus() == CalculatorWindowState::SaveStatus::Saved
                           ? localized("已保存")
                           : localized("编辑中"));
  // The row has the column's width and clips what does not fit, under the results.
  showTotal();
}

int CalculatorNotebookView::totalRowWidth(int columnWidth, int neededWidth, int footerWidth,
                                          int saveStatusWidth) {
  const int room = footerWidth / 2 - (saveStatusWidth + 1) / 2 - kTotalStatusGap;
  return std::max(columnWidth, std::min(neededWidth, room));
}

void CalculatorNotebookView::showTotal() {
  // The row stands under the result column; a total wider than the column takes the free room
  // to its left (up to the centred save status) rather than being cut beside empty space.
  const QFontMetrics metrics(total_->font());
  // The caption takes what its label asks; the total a pixel more than its advance, which
  // is what eliding measures.
  const int needed = totalCaption_->sizeHint().width() + kTotalSpacing +
                     metrics.horizontalAdvance(evaluation_.totalText) + 2;
  const int rowWidth = totalRowWidth(int(std::lround(state_.resultColumnWidth())), needed,
                                     width() - 2 * kFooterPadding, saveStatus_->sizeHint().width());
  if (totalRow_->minimumWidth() != rowWidth || totalRow_->maximumWidth() != rowWidth)
    totalRow_->setFixedWidth(rowWidth);
  // The label is sized by the row's layout: until that ran it keeps its old width, and its
  // resize shows the total again.
  total_->setText(metrics.elidedText(evaluation_.totalText, Qt::ElideRight, total_->width()));
}

QString CalculatorNotebookView::shownTotalText() const {
  return total_->text();
}

void CalculatorNotebookView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  showTotal();
}

void CalculatorNotebookView::setAppearance(const CalculatorAppearance& appearance) {
  if (appearance == appearance_) return;
  appearance_ = appearance;
  applyAppearance();
}

void CalculatorNotebookView::applyAppearance() {
  const QColor primary = appearance_.primaryTextColor();
  const QColor accent = appearance_.accentColor();
  QPalette palette = editor_->palette();
  palette.setColor(QPalette::Text, primary);
  palette.setColor(QPalette::PlaceholderText, withAlpha(primary, 0.36));
  palette.setColor(QPalette::Highlight, withAlpha(accent, 0.3));
  palette.setColor(QPalette::HighlightedText, primary);
  editor_->setPalette(palette);
  // The caret takes the accent: the text view draws its cursor in the palette's text colour
  // of the cursor role, which Qt reads from QPalette::Text, so it is set on the view itself.
  editor_->setCaretColor(accent);
  resultColumn_->setColors(appearance_.resultColor(), withAlpha(primary, 0.42));
  divider_->setDividerColor(withAlpha(accent, 0.28));
  setTextColor(*characterCount_, withAlpha(primary, 0.42));
  setTextColor(*saveStatus_, withAlpha(primary, 0.46));
  setTextColor(*totalCaption_, withAlpha(primary, 0.46));
  setTextColor(*total_, appearance_.resultColor());
  topBar_->setColors(appearance_.scheme, accent, primary);
}

} // namespace olvu
