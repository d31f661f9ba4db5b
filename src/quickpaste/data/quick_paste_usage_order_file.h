#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace olvu {

// The file that keeps the QuickPaste usage order: a snapshot of the order followed by the
// marks made since, one line each, so a mark appends about forty bytes instead of writing
// up to 10,000 ids again. Reading replays the marks over the snapshot; `rewrite` starts a
// new snapshot (atomically) once the marks grow long.
//
//   olvu-usage-order 1      the header
//   =<UUID>                 the snapshot, newest first, as it stood (repeats kept)
//   -<UUID>                 every occurrence of the id left the order
//   +<UUID>                 the id was used: out of its old place, in front, the bound kept
//
// Each append is a single write call on a file opened for appending, so a process killed
// between two marks keeps every mark it made. A line that does not read (a cut last line
// after a power loss) is skipped.
class QuickPasteUsageOrderFile {
public:
  explicit QuickPasteUsageOrderFile(QString path) : path_(std::move(path)) {}

  const QString& path() const { return path_; }
  // The order the file holds; none when there is no file.
  std::optional<QList<QUuid>> read();
  // Records the removals, then the mark, in one append. False when there is no file or it
  // cannot be written (the caller then writes a snapshot).
  bool append(const QList<QUuid>& removed, const QUuid& marked);
  // Replaces the file with a snapshot of `order`.
  bool rewrite(const QList<QUuid>& order);
  // Lines appended since the last snapshot (as read or written by this object).
  qsizetype appendedLines() const { return appendedLines_; }

private:
  QString path_;
  qsizetype appendedLines_ = 0;
};

} // namespace olvu
