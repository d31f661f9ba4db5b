/*
 * Shows a very long plain text by cutting it into pieces, each a line or a slice of a long line,
 * and laying out only those that reach the viewport. showText() gets the index of piece starts,
 * from a worker or in place, and adopt() installs text and index together. The scroll bar's value
 * is the number of the first piece shown, so painting and hit testing both walk down from there
 * and share one layout cache. The selection is two offsets into the whole text, independent of
 * pieces. A generation counter discards an index that arrives after another text was asked for.
 */
#include "quickpaste/preview/large_preview_text_view.h"

#include "foundation/app_localization.h"
#include "foundation/worker_pool.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextOption>

#include <algorithm>
#include <climits>

namespace olvu {
namespace {

// The text container's inset, as the document views have it.
constexpr int kSideInset = 7;
constexpr int kTopInset = 12;

} // namespace

// A first line of 2500 units gives the starts 0, 1024 and 2048, and the next line starts at 2501.
// A text that ends with a line feed gets an empty last piece. The result is never empty and
// strictly ascends, which the binary search in pieceOf() relies on.
QList<qsizetype> LargePreviewTextView::pieceStarts(QStringView text) {
  QList<qsizetype> starts;
  const qsizetype size = text.size();
  qsizetype start = 0;
  while (true) {
    // Each line's end is looked for once, however many pieces it makes.
    const qsizetype newline = text.indexOf(u'\n', start);
    const qsizetype lineEnd = newline < 0 ? size : newline;
    qsizetype at = start;
    starts.append(at);
    // Strictly greater, so a line of exactly kPieceLength units stays whole and no empty piece
    // follows it.
    while (lineEnd - at > kPieceLength) {
      qsizetype cut = at + kPieceLength;
      // A surrogate pair stays in one piece.
      if (text.at(cut).isLowSurrogate()) --cut;
      at = cut;
      starts.append(at);
    }
    if (newline < 0) break;
    start = newline + 1;
  }
  return starts;
}

LargePreviewTextView::LargePreviewTextView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setAutoFillBackground(false);
  // The bar counts pieces, not pixels: a step moves by one piece, however many rows it wraps to.
  verticalScrollBar()->setSingleStep(1);
  clear();
}

LargePreviewTextView::~LargePreviewTextView() = default;

void LargePreviewTextView::showText(const QUuid& itemID, const QString& text, WorkerPool* pool) {
  // The same item's same text (its very buffer, which the view holds, so no other text can
  // have it): selection and place stay. Hashing megabytes here would hold the GUI thread.
  if (itemID == shownID_ && !shownSource_.isNull() && text.isSharedWith(shownSource_)) return;
  shownID_ = itemID;
  shownSource_ = text;
  // Makes the callback of an index still being built for an earlier text return without effect.
  const quint64 generation = ++generation_;
  if (!pool) {
    adopt(text, pieceStarts(text));
    Q_EMIT textShown();
    return;
  }
  // Nothing of the previous text stays on screen meanwhile.
  adopt(QString(), {0});
  // Set after adopt(), which resets the flag.
  preparing_ = true;
  // The captured string shares the buffer and keeps it alive while the worker reads it through a
  // view.
  pool->submit([text] { return pieceStarts(text); }, this,
               [this, generation, text](QList<qsizetype> starts) {
                 if (generation != generation_) return; // another text was asked for
                 adopt(text, std::move(starts));
                 Q_EMIT textShown();
               },
               WorkPriority::Interactive);
}

// Also forgets the item and its source, so showing the same text again loads it afresh instead of
// returning early. Raising the generation drops an index still under way.
void LargePreviewTextView::clear() {
  ++generation_;
  shownID_ = QUuid();
  shownSource_ = QString();
  preparing_ = false;
  text_.clear();
  starts_ = {0};
  anchor_ = position_ = 0;
  dropLayouts();
  updateScrollRange();
  verticalScrollBar()->setValue(0);
  viewport()->update();
}

// Text and index change together, since every start must lie within text_. Layouts are keyed by
// piece number alone, so those of the old text have to go as well.
void LargePreviewTextView::adopt(const QString& text, QList<qsizetype> starts) {
  preparing_ = false;
  text_ = text;
  // At least one piece must exist: firstShownPiece() clamps to the size minus one.
  starts_ = starts.isEmpty() ? QList<qsizetype>{0} : std::move(starts);
  anchor_ = position_ = 0;
  dropLayouts();
  updateScrollRange();
  verticalScrollBar()->setValue(0);
  viewport()->update();
}

// For the text "ab", line feed, "cd" the starts are 0 and 3: piece 0 has length 2, without the
// line feed, and piece 1 runs from 3 to the text's end. A slice cut inside a long line has no line
// feed to drop and keeps its full length.
LargePreviewTextView::Piece LargePreviewTextView::piece(qsizetype index) const {
  const qsizetype start = starts_.at(index);
  qsizetype end = index + 1 < starts_.size() ? starts_.at(index + 1) : text_.size();
  // A piece that closes its line ends with the line feed, which is not drawn.
  if (end > start && text_.at(end - 1) == u'\n') --end;
  return {start, end - start};
}

// Takes the last start that is not past the offset: with starts 0, 1024 and 2048, offset 1023 is
// in piece 0 and 1024 in piece 1. The offset of a line feed belongs to the piece it closes.
qsizetype LargePreviewTextView::pieceOf(qsizetype offset) const {
  const auto after = std::upper_bound(starts_.cbegin(), starts_.cend(), offset);
  return std::max<qsizetype>(0, (after - starts_.cbegin()) - 1);
}

qsizetype LargePreviewTextView::firstShownPiece() const {
  return std::clamp<qsizetype>(verticalScrollBar()->value(), 0, starts_.size() - 1);
}

int LargePreviewTextView::lineWidth() const {
  return std::max(1, viewport()->width() - 2 * kSideInset);
}

// Has to run before layout() in each pass, because layout() returns a cached piece without
// comparing widths.
void LargePreviewTextView::keepLayoutsForWidth() {
  if (laidOutWidth_ == lineWidth()) return;
  layouts_.clear();
  laidOutWidth_ = lineWidth();
}

QTextLayout& LargePreviewTextView::layout(qsizetype index) {
  std::unique_ptr<QTextLayout>& slot = layouts_[index];
  if (slot) return *slot;
  const Piece p = piece(index);
  slot = std::make_unique<QTextLayout>(text_.mid(p.start, p.length), font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  slot->setTextOption(option);
  slot->setCacheEnabled(true);
  const int width = lineWidth();
  qreal y = 0;
  slot->beginLayout();
  // Rows are stacked from 0, so their positions are relative to the piece and callers add the
  // piece's top. createLine() returns an invalid line once the text is used up.
  for (QTextLine line = slot->createLine(); line.isValid(); line = slot->createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  slot->endLayout();
  return *slot;
}

void LargePreviewTextView::dropLayouts() {
  layouts_.clear();
  laidOutWidth_ = -1;
}

void LargePreviewTextView::updateScrollRange() {
  QScrollBar* bar = verticalScrollBar();
  // The maximum puts the last piece at the top of the viewport, so the range needs no piece
  // heights, which are unknown until layout.
  bar->setRange(0, int(std::min<qsizetype>(starts_.size() - 1, INT_MAX)));
  // A page is about as many pieces as a screen holds at one line each.
  const int lineHeight = std::max(1, fontMetrics().lineSpacing());
  // A viewport 600 pixels high with 20-pixel lines gives 600 / 20 - 1 = 29 pieces, which keeps one
  // line of overlap between pages.
  bar->setPageStep(std::max(1, viewport()->height() / lineHeight - 1));
}

void LargePreviewTextView::paintEvent(QPaintEvent*) {
  keepLayoutsForWidth();
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Text));
  const qsizetype from = selectionStart();
  const qsizetype to = selectionEnd();
  QTextCharFormat selected;
  selected.setBackground(palette().brush(QPalette::Highlight));
  selected.setForeground(palette().brush(QPalette::HighlightedText));
  std::unordered_map<qsizetype, std::unique_ptr<QTextLayout>> drawn;
  qreal y = kTopInset;
  const qreal bottom = viewport()->height();
  for (qsizetype i = firstShownPiece(); i < starts_.size() && y < bottom; ++i) {
    QTextLayout& laid = layout(i);
    const Piece p = piece(i);
    QList<QTextLayout::FormatRange> selections;
    // The selection's part in this piece; a selected line feed shows as the piece's end.
    const qsizetype start = std::max(from, p.start) - p.start;
    // With a selection from 1000 to 1100 and pieces starting at 0 and 1024, the first piece marks
    // 1000 to 1024 and the second 0 to 76. A piece outside the selection ends up with end no
    // greater than start and gets no range.
    const qsizetype end = std::min(to, p.start + p.length) - p.start;
    if (end > start) selections.append({int(start), int(end - start), selected});
    laid.draw(&painter, QPointF(kSideInset, y), selections);
    y += laid.boundingRect().height();
    drawn[i] = std::move(layouts_[i]);
  }
  // Only what is on screen stays laid out.
  layouts_ = std::move(drawn);
}

// Only the page step depends on the height. Layouts for the old width are dropped by the next
// paint or hit test.
void LargePreviewTextView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollRange();
}

void LargePreviewTextView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // The width is unchanged here, so keepLayoutsForWidth() would keep layouts made with the old
    // font.
    dropLayouts();
    updateScrollRange();
    viewport()->update();
  }
}

// The deltas count pieces of differing heights, so the pixels cannot simply be shifted and the
// whole viewport is redrawn.
void LargePreviewTextView::scrollContentsBy(int, int) {
  viewport()->update();
}

// Walks the pieces exactly as paintEvent() does, so the offset matches what is on screen. A point
// above the text hits the first row, and one below it gives the end of the last piece walked. The
// result is empty only when the viewport is no taller than the top inset. Layouts made here stay
// cached until the next paint.
std::optional<qsizetype> LargePreviewTextView::offsetAt(const QPoint& point) {
  keepLayoutsForWidth();
  qreal y = kTopInset;
  const qreal bottom = viewport()->height();
  std::optional<qsizetype> last;
  for (qsizetype i = firstShownPiece(); i < starts_.size() && y < bottom; ++i) {
    QTextLayout& laid = layout(i);
    const Piece p = piece(i);
    for (int n = 0; n < laid.lineCount(); ++n) {
      const QTextLine line = laid.lineAt(n);
      if (point.y() < y + line.y() + line.height() || (i == firstShownPiece() && point.y() < y))
        return p.start + line.xToCursor(point.x() - kSideInset);
    }
    y += laid.boundingRect().height();
    last = p.start + p.length;
  }
  return last;
}

void LargePreviewTextView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  const std::optional<qsizetype> at = offsetAt(event->position().toPoint());
  if (!at) return;
  // With Shift the anchor stays and the selection stretches to the click; without it both ends
  // meet and the selection is empty.
  if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = *at;
  position_ = *at;
  viewport()->update();
}

void LargePreviewTextView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint point = event->position().toPoint();
  // Dragging past an edge scrolls on.
  if (point.y() < 0) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (point.y() > viewport()->height())
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // Read after the scroll step, so the selection reaches into the piece that has just come into
  // view.
  if (const std::optional<qsizetype> at = offsetAt(point)) position_ = *at;
  viewport()->update();
}

void LargePreviewTextView::mouseDoubleClickEvent(QMouseEvent* event) {
  const std::optional<qsizetype> at = offsetAt(event->position().toPoint());
  if (!at) return;
  // Boundaries are searched within this piece alone, so a word cut by a piece's edge is selected
  // only up to that edge.
  const Piece p = piece(pieceOf(*at));
  const QString words = text_.mid(p.start, p.length);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, words);
  finder.setPosition(int(std::min(*at - p.start, p.length)));
  const qsizetype end = finder.isAtBoundary() ? finder.position() : finder.toNextBoundary();
  finder.setPosition(int(std::min(*at - p.start, p.length)));
  const qsizetype start = finder.toPreviousBoundary();
  // The finder returns -1 when it has no boundary in that direction; the selection then stays as
  // it is.
  if (start < 0 || end < 0) return;
  select(p.start + start, p.start + end);
}

void LargePreviewTextView::keyPressEvent(QKeyEvent* event) {
  QScrollBar* bar = verticalScrollBar();
  if (event->matches(QKeySequence::Copy)) {
    copySelection();
  } else if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else if (event->key() == Qt::Key_Down) {
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  } else if (event->key() == Qt::Key_Up) {
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  } else if (event->key() == Qt::Key_PageDown) {
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  } else if (event->key() == Qt::Key_PageUp) {
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  } else if (event->matches(QKeySequence::MoveToStartOfDocument)) {
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
  } else if (event->matches(QKeySequence::MoveToEndOfDocument)) {
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
  } else {
    // Other keys are the panel's (Escape, Space...).
    return QAbstractScrollArea::keyPressEvent(event);
  }
  // Reached only by the keys handled above; the others have returned already.
  event->accept();
}

void LargePreviewTextView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy = menu.addAction(AppLocalization::currentString(QStringLiteral("复制")), this,
                                 [this] { copySelection(); });
  copy->setEnabled(selectionEnd() > selectionStart());
  menu.addAction(AppLocalization::currentString(QStringLiteral("全选")), this,
                 [this] { selectAll(); });
  menu.exec(event->globalPos());
}

QString LargePreviewTextView::selectedText() const {
  return text_.mid(selectionStart(), selectionEnd() - selectionStart());
}

// The order of the two ends is kept, so the anchor may lie after the position; selectionStart()
// and selectionEnd() sort them.
void LargePreviewTextView::select(qsizetype anchor, qsizetype position) {
  anchor_ = std::clamp<qsizetype>(anchor, 0, text_.size());
  position_ = std::clamp<qsizetype>(position, 0, text_.size());
  viewport()->update();
}

void LargePreviewTextView::selectAll() {
  select(0, text_.size());
}

// Forward search starts at the selection's end, so repeating it moves on past the current match:
// "aa" in "aaaa" is found at 0, then at 2, then at 0 again.
bool LargePreviewTextView::find(const QString& needle, bool backward) {
  if (needle.isEmpty() || text_.isEmpty()) return false;
  qsizetype at = -1;
  if (backward) {
    const qsizetype from = selectionStart() - 1;
    if (from >= 0) at = text_.lastIndexOf(needle, from, Qt::CaseInsensitive);
    // A start of -1 means the last character, so this is the wrap to the end of the text.
    if (at < 0) at = text_.lastIndexOf(needle, -1, Qt::CaseInsensitive);
  } else {
    at = text_.indexOf(needle, selectionEnd(), Qt::CaseInsensitive);
    if (at < 0) at = text_.indexOf(needle, 0, Qt::CaseInsensitive);
  }
  if (at < 0) return false;
  select(at, at + needle.size());
  scrollToOffset(at);
  return true;
}

// With piece 10 at the top and a page step of 29, pieces 10 to 23 count as near enough. Otherwise
// piece 50 sets the bar to 48, leaving two pieces above it.
void LargePreviewTextView::scrollToOffset(qsizetype offset) {
  const qsizetype index = pieceOf(offset);
  QScrollBar* bar = verticalScrollBar();
  // A piece already near the top stays where it is; another one comes in below a little
  // context.
  if (index >= bar->value() && index < bar->value() + std::max(1, bar->pageStep() / 2)) return;
  bar->setValue(int(std::max<qsizetype>(0, index - 2)));
}

// False when nothing is selected, when no handler is set or when the handler reports failure.
bool LargePreviewTextView::copySelection() {
  const QString text = selectedText();
  if (text.isEmpty() || !onCopyText) return false;
  return onCopyText(text);
}

} // namespace olvu
