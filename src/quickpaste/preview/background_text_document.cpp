#include "quickpaste/preview/background_text_document.h"

#include "foundation/worker_pool.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>

namespace olvu::BackgroundTextDocument {

namespace {

// Freeing a document of many blocks takes as long as building it.
void release(QTextDocument* document, WorkerPool* pool) {
  if (!document) return;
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
  if (taken) taken->moveToThread(thread);
  return taken;
}

Prepared prepare(const QString& text, const QFont& font, const QTextOption& option) {
  auto* document = new QTextDocument;
  document->setUndoRedoEnabled(false);
  document->setDocumentLayout(new QPlainTextDocumentLayout(document));
  document->setDefaultFont(font);
  document->setDefaultTextOption(option);
  document->setPlainText(text);
  document->moveToThread(nullptr);
  return {std::unique_ptr<QTextDocument, Prepared::Free>(document)};
}

void adopt(QPlainTextEdit& edit, QTextDocument*& own, QTextDocument* document, WorkerPool* pool) {
  QTextDocument* previous = own;
  own = document;
  if (document) document->setParent(&edit);
  // With none the edit makes itself a fresh empty document.
  edit.setDocument(document);
  if (edit.document()->defaultFont() != edit.font()) edit.document()->setDefaultFont(edit.font());
  release(previous, pool);
}

} // namespace olvu::BackgroundTextDocument
