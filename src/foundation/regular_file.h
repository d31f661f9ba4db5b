#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace olvu {

// Reads a whole file only when it is a regular file (after following symlinks) of at most
// `maxBytes`. FIFOs, devices, sockets and directories are refused without blocking, so a
// path handed to us by another process can never stall the reader or make it read forever.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);

// What a bounded read of a file's start gave.
struct FilePrefix {
  QByteArray bytes;
  bool truncated = false; // the file holds more than was read
};

// At most `maxBytes` bytes from the start of a regular file (same checks as above), with
// whether the file went on beyond them.
std::optional<FilePrefix> readRegularFilePrefix(const QString& path, qint64 maxBytes);

// An open, read-only, close-on-exec descriptor of a regular file (same checks as above), or
// -1. The caller owns it.
int openRegularFileForReading(const QString& path);

// True when `path` names a regular file (symlinks followed), checked without opening it.
bool isRegularFile(const QString& path);

} // namespace olvu
