#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace olvu {

// Reads a whole file only when it is a regular file (after following symlinks) of at most
// `maxBytes`. FIFOs, devices, sockets and directories are refused without blocking, so a
// path handed to us by another process can never stall the reader or make it read forever.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);

// True when `path` names a regular file (symlinks followed), checked without opening it.
bool isRegularFile(const QString& path);

} // namespace olvu
