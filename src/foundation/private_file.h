#pragma once

#include <QByteArray>
#include <QString>

namespace olvu {

// Writes `bytes` to `path` atomically (a temporary file renamed over it) with mode 0600: the
// one way Olvu writes files holding history or derived from it. False on any failure; the
// old file, if any, is then left as it was.
bool writePrivateFile(const QString& path, const QByteArray& bytes);

// The same atomic replacement, without waiting for the disk to confirm the bytes: for small
// records that must outlive the process (a crash, a kill), not the machine, and are written
// on paths where a flush per write would cost the caller tens of milliseconds. False with
// `error` set on any failure; the old file is then left as it was.
bool writePrivateFileUnflushed(const QString& path, const QByteArray& bytes,
                               QString* error = nullptr);

} // namespace olvu
