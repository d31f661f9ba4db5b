#pragma once

#include <QTextDocument>

#include <memory>

class QPlainTextEdit;
class QThread;

namespace olvu {

class WorkerPool;

// Plain-text documents too long to build or free within a frame: a worker splits the text
// into blocks, the GUI thread takes the finished document whole, and a replaced one goes
// back to a worker to be freed.
namespace BackgroundTextDocument {

// From this length on a text is prepared on a worker; a shorter one is built and drawn
// within a frame.
inline constexpr qsizetype kMinimumLength = 256 * 1024;

// A document no thread owns yet, so whichever thread takes it can pull it in or free it.
struct Prepared {
  struct Free {
    void operator()(QTextDocument* document) const { delete document; }
  };
  std::unique_ptr<QTextDocument, Free> document;

  // Hands the document over to `thread` (the caller's).
  QTextDocument* take(QThread* thread);
};

// Worker side: the plain-text document of `text`, laid out for an editor with that font and
// text option.
Prepared prepare(const QString& text, const QFont& font, const QTextOption& option);

// The same for the editor, over groupedLines(text): the editor keeps a layout for every block
// it holds, and a block per line costs a long text hundreds of bytes a line.
Prepared prepareForEditing(const QString& text, const QFont& font, const QTextOption& option);

// Lines per block of an editor's document, and the length from which a block takes no further
// line: a block in view is laid out whole, and the editor scrolls through it by its lines.
inline constexpr int kGroupLines = 32;
inline constexpr qsizetype kGroupLength = 4096;
// `text` with its line breaks (LF, CR LF, CR) turned into line separators (U+2028) inside
// groups of kGroupLines lines or about kGroupLength characters, a line feed between groups.
// The document's plain text gives every separator back as a line feed, as it gives a CR LF
// or a CR of a document of one block per line. A text that holds line separators of its own
// is kept as it is: they would come back as line feeds.
QString groupedLines(const QString& text);

// Puts `document` (none: a fresh empty one) into `edit`, makes it the edit's own and
// frees the one `own` held before on `pool` (at once without a pool).
void adopt(QPlainTextEdit& edit, QTextDocument*& own, QTextDocument* document, WorkerPool* pool);

} // namespace BackgroundTextDocument
} // namespace olvu
