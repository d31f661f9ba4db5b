/*
 * Picks the file name for a Markdown export and writes the text there through QSaveFile, which
 * touches the target only on commit.
 */
#include "features/notebook/calculator_markdown_export.h"

#include <QSaveFile>

namespace olvu {

QString CalculatorMarkdownExport::destination(const QString& chosen,
                                              const std::function<bool(const QString&)>& exists) {
  if (chosen.endsWith(QStringLiteral(".md"), Qt::CaseInsensitive)) return chosen;
  QString candidate = chosen + QStringLiteral(".md");
  // With "note.md" and "note 2.md" taken, "note" becomes "note 3.md".
  for (int n = 2; exists(candidate); ++n)
    candidate = QStringLiteral("%1 %2.md").arg(chosen).arg(n);
  return candidate;
}

std::optional<QString> CalculatorMarkdownExport::write(const QString& path, const QString& text) {
  QSaveFile file(path);
  const QByteArray bytes = text.toUtf8();
  // The order matters: a short write ends the chain before commit, so a partial file never
  // replaces the target.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    const QString error = file.errorString();
    file.cancelWriting();
    return error.isEmpty() ? QStringLiteral("Unknown error") : error;
  }
  return std::nullopt;
}

} // namespace olvu
