/*
 * Passes whole text documents between threads by leaving them without one: prepare() builds and
 * detaches, take() pulls the result into the caller's thread, and adopt() swaps it into an editor
 * and sends the old one to the pool through release().
 */
#include "quickpaste/preview/background_text_document.h"

#include "foundation/worker_pool.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>

namespace olvu::BackgroundTextDocument {

namespace {

// Freeing a document of many blocks takes as long as building it.
void release(QTextDocument* document, WorkerPool* pool) {
  if (!document) return;
  // Qt refuses to move an object that has a parent, and the parent would delete it as well.
  document->setParent(nullptr);
  if (!pool) {
    delete document;
    return;
  }
  document->moveToThread(nullptr);
  pool->start([document] { delete document; }, WorkPriority::Background);
}

} // namespace

QTextDocument* Prepared::take(QThread* thread) {
  QTextDocument* taken = document.release();
  // Qt lets an object without a thread be pulled in only by the current thread, so `thread` must
  // be the one calling.
  if (taken) taken->moveToThread(thread);
  return taken;
}

Prepared prepare(const QString& text, const QFont& font, const QTextOption& option) {
  auto* document = new QTextDocument;
  document->setUndoRedoEnabled(false);
  // QPlainTextEdit accepts only documents with this layout. The text comes last, when layout, font
  // and option are in place.
  document->setDocumentLayout(new QPlainTextDocumentLayout(document));
  document->setDefaultFont(font);
  document->setDefaultTextOption(option);
  document->setPlainText(text);
  document->moveToThread(nullptr);
  return {std::unique_ptr<QTextDocument, Prepared::Free>(document)};
}

Prepared prepareForEditing(const QString& text, const QFont& font, const QTextOption& option) {
  return prepare(groupedLines(text), font, option);
}

QString groupedLines(const QString& text) {
  if (text.contains(QChar::LineSeparator)) return text;
  // Each break writes one character, so the result never outgrows the input; every CR LF leaves
  // one spare, cut off at the end.
  QString grouped(text.size(), Qt::Uninitialized);
  QChar* const begin = grouped.data();
  QChar* out = begin;
  const QChar* groupStart = begin;
  int lines = 0;
  for (qsizetype i = 0, n = text.size(); i < n; ++i) {
    const QChar c = text.at(i);
    if (c == QChar::ParagraphSeparator) {
      // A block boundary of its own.
      *out++ = c;
      groupStart = out;
      lines = 0;
      continue;
    }
    if (c != u'\n' && c != u'\r') {
      *out++ = c;
      continue;
    }
    if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
    // Groups end only at line breaks, so a line is never split: the 32nd break closes a group, and
    // so does the first one after a line of 5000 characters.
    const bool closes = ++lines >= kGroupLines || out - groupStart >= kGroupLength;
    *out++ = closes ? QChar(u'\n') : QChar(QChar::LineSeparator);
    if (closes) {
      groupStart = out;
      lines = 0;
    }
  }
  grouped.truncate(out - begin);
  return grouped;
}

void adopt(QPlainTextEdit& edit, QTextDocument*& own, QTextDocument* document, WorkerPool* pool) {
  QTextDocument* previous = own;
  own = document;
  if (document) document->setParent(&edit);
  // With none the edit makes itself a fresh empty document.
  edit.setDocument(document);
  // Compared first because setting a font lays the document out again.
  if (edit.document()->defaultFont() != edit.font()) edit.document()->setDefaultFont(edit.font());
  // Freed last, since the edit uses the previous document until setDocument() has replaced it.
  release(previous, pool);
}

} // namespace olvu::BackgroundTextDocument
