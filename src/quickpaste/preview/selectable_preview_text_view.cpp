/*
 * Shows read-only text, coloured on request, and routes copying through onCopyText. showText
 * compares a content signature and the font to decide whether anything must change, then either
 * fills the view at once or has a worker prepare a document that is adopted later. Both routes
 * finish by applying the colour ranges and emitting textShown. A generation number ties each
 * background result to the request that started it, so a late one is dropped.
 */
#include "quickpaste/preview/selectable_preview_text_view.h"

#include "foundation/app_localization.h"
#include "foundation/worker_pool.h"
#include "quickpaste/preview/background_text_document.h"

#include <QCryptographicHash>
#include <QFontDatabase>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextDocumentFragment>

#include <array>

namespace olvu {

SelectablePreviewTextView::SelectablePreviewTextView(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  // setReadOnly resets the interaction flags, so keyboard selection has to be added after it.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFrameShape(QFrame::NoFrame);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setUndoRedoEnabled(false);
}

// The pool is held as a plain pointer and is handed on here, so it has to outlive the view.
SelectablePreviewTextView::~SelectablePreviewTextView() {
  // The editor lets go of it first, then a worker frees it.
  if (ownDocument_) BackgroundTextDocument::adopt(*this, ownDocument_, nullptr, pool_);
}

// The id, length, text hash and colour flag are each of fixed width, so their bytes cannot run
// into one another. The hash seed is constant, which lets signatures from separate calls be
// compared. The font is left out; showText checks that separately.
QByteArray SelectablePreviewTextView::contentSignature(const QUuid& itemID, const QString& text,
                                                       bool coloured) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  hash.addData(itemID.toRfc4122());
  // Qt's string hash reads megabytes many times faster than a cryptographic one; with the
  // item and the length beside it, it tells a changed text apart well enough to drop a
  // selection.
  const std::array<quint64, 2> content{quint64(text.size()), quint64(qHash(text, 0x6f6c7675))};
  hash.addData(QByteArrayView(reinterpret_cast<const char*>(content.data()), sizeof content));
  hash.addData(coloured ? QByteArrayView("1") : QByteArrayView("0"));
  return hash.result();
}

void SelectablePreviewTextView::showText(const QUuid& itemID, const QString& text,
                                         const std::optional<HighlightedCode>& code,
                                         double fontSize) {
  // One font, coloured or not: the highlighter's fonts give way to it, its colours stay.
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSizeF(fontSize);
  const bool fontChanged = this->font() != font;
  if (fontChanged) setFont(font);
  const QByteArray signature = contentSignature(itemID, text, code.has_value());
  // Only the presence of colouring is compared, not its ranges. If the same text is still being
  // prepared, this returns too and the pending job emits textShown.
  if (signature == signature_ && !fontChanged) return; // same content: the selection stays
  signature_ = signature;
  // Raised on both routes, so a short text shown now also invalidates a long one still on a
  // worker.
  ++generation_;
  QList<QTextLayout::FormatRange> formats;
  if (code) {
    // The ranges are copied, so the font override leaves the caller's highlighting untouched.
    formats = code->formats;
    for (QTextLayout::FormatRange& range : formats)
      range.format.setFont(font, QTextCharFormat::FontPropertiesAll);
  }
  if (pool_ && text.size() >= BackgroundTextDocument::kMinimumLength)
    return prepareInBackground(text, formats);
  preparing_ = false;
  // A prepared document is given up first, so that setPlainText does not have to clear its many
  // blocks on this thread.
  if (ownDocument_) BackgroundTextDocument::adopt(*this, ownDocument_, nullptr, pool_);
  setPlainText(text);
  // The ranges are stored on block layouts, so the blocks must exist before this runs.
  applyFormats(formats);
  Q_EMIT textShown();
}

void SelectablePreviewTextView::prepareInBackground(
    const QString& text, const QList<QTextLayout::FormatRange>& formats) {
  preparing_ = true;
  // Nothing of the previous text stays on screen meanwhile.
  if (ownDocument_)
    BackgroundTextDocument::adopt(*this, ownDocument_, nullptr, pool_);
  else
    setPlainText(QString());
  const quint64 generation = generation_;
  // The worker gets its own copies of the text, font and wrap option and never touches the widget.
  // The second function adopts the result into the view.
  pool_->submit(
      [text, font = font(), option = document()->defaultTextOption()] {
        return BackgroundTextDocument::prepare(text, font, option);
      },
      this,
      [this, generation, formats](BackgroundTextDocument::Prepared prepared) {
        // If job 4 finishes after request 5 began, it leaves the view and preparing_ alone, as
        // both now belong to request 5.
        if (generation != generation_) return; // another text was asked for
        // Cleared before the signal, so a slot on textShown sees the view as ready.
        preparing_ = false;
        BackgroundTextDocument::adopt(*this, ownDocument_, prepared.take(thread()), pool_);
        applyFormats(formats);
        Q_EMIT textShown();
      },
      WorkPriority::Interactive);
}

void SelectablePreviewTextView::applyFormats(const QList<QTextLayout::FormatRange>& formats) {
  if (formats.isEmpty()) return;
  // Ranges are over the whole text, in order; each block takes the part that falls in it.
  qsizetype next = 0;
  for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
    const int start = block.position();
    const int end = start + block.length();
    QList<QTextLayout::FormatRange> own;
    // Skips ranges that end at or before this block. Blocks come in ascending order, so next never
    // has to move back and the ranges are not rescanned from the start.
    while (next < formats.size() && formats.at(next).start + formats.at(next).length <= start)
      ++next;
    // A separate index leaves next in place, so a range that spans several blocks is found again
    // by the following one.
    for (qsizetype i = next; i < formats.size() && formats.at(i).start < end; ++i) {
      const QTextLayout::FormatRange& range = formats.at(i);
      // Clips the range to the block and makes it block-relative: with a block at 10 of length 6,
      // a range at 8 of length 5 runs from 10 to 13 and is stored as start 0, length 3.
      const int from = std::max(range.start, start);
      const int to = std::min(range.start + range.length, end);
      if (to > from) own.append({from - start, to - from, range.format});
    }
    if (!own.isEmpty()) block.layout()->setFormats(own);
  }
  // Setting formats directly on a layout does not notify the document, so the repaint has to be
  // requested.
  viewport()->update();
}

QString SelectablePreviewTextView::selectedPlainText() const {
  // The document's paragraph separators become line feeds.
  return textCursor().selection().toPlainText();
}

// Returns false when nothing is selected or no handler is set, and otherwise passes on the
// handler's own result.
bool SelectablePreviewTextView::copySelection() {
  const QString text = selectedPlainText();
  if (text.isEmpty() || !onCopyText) return false;
  return onCopyText(text);
}

void SelectablePreviewTextView::keyPressEvent(QKeyEvent* event) {
  // Caught before the base class, whose own copy would write to the system clipboard without
  // onCopyText. The key is consumed even when nothing was copied.
  if (event->matches(QKeySequence::Copy)) {
    copySelection();
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void SelectablePreviewTextView::contextMenuEvent(QContextMenuEvent* event) {
  // This menu replaces Qt's standard one so that its copy entry also goes through copySelection.
  QMenu menu(this);
  QAction* copy = menu.addAction(AppLocalization::currentString(QStringLiteral("复制")), this,
                                 [this] { copySelection(); });
  copy->setEnabled(textCursor().hasSelection());
  menu.addAction(AppLocalization::currentString(QStringLiteral("全选")), this,
                 &QPlainTextEdit::selectAll);
  menu.exec(event->globalPos());
}

} // namespace olvu
