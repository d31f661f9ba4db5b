#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace olvu {

struct DiagnosticLogFile {
  QString path;
  QDateTime modificationDate; // distant past when unreadable
  bool operator==(const DiagnosticLogFile&) const = default;
};

namespace DiagnosticLogRetention {

// The files beyond the `maximumFileCount` newest (newer first; equal dates: the smaller file
// name counts as newer). Nothing for a count of zero or less.
QList<DiagnosticLogFile> filesToRemove(QList<DiagnosticLogFile> files, int maximumFileCount);

} // namespace DiagnosticLogRetention
} // namespace olvu
