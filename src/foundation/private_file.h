#pragma once

#include <QByteArray>
#include <QString>

namespace olvu {

// Writes `bytes` to `path` atomically (a temporary file renamed over it) with mode 0600: the
// one way Olvu writes files holding history or derived from it. False on any failure; the
// old file, if any, is then left as it was.
bool writePrivateFile(const QString& path, const QByteArray& bytes);

} // namespace olvu
