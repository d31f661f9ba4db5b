#include "diagnostics/log_retention.h"

#include <QFileInfo>

#include <algorithm>

namespace olvu::DiagnosticLogRetention {

QList<DiagnosticLogFile> filesToRemove(QList<DiagnosticLogFile> files, int maximumFileCount) {
  if (maximumFileCount <= 0 || files.size() <= maximumFileCount) return {};
  std::stable_sort(files.begin(), files.end(),
                   [](const DiagnosticLogFile& a, const DiagnosticLogFile& b) {
                     if (a.modificationDate != b.modificationDate)
                       return a.modificationDate > b.modificationDate;
                     return QFileInfo(a.path).fileName() < QFileInfo(b.path).fileName();
                   });
  return files.mid(maximumFileCount);
}

} // namespace olvu::DiagnosticLogRetention
