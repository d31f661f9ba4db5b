#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace olvu {

// An unlinked private file (O_TMPFILE, mode 0600, never named, gone with the process) in
// `folder`, or -1 when none can be made there.
int openUnlinkedFile(const QString& folder);

// Bytes a long job sets aside until it needs them once more, kept on disk rather than in the
// process: appended in order, read back by offset. What is read back sits in the kernel's page
// cache, which it can write out and reclaim, never in the process's own memory. Appends from
// one thread at a time; reads from any thread.
class SpillFile {
public:
  // Made in `folder` (the system's temporary folder when empty).
  explicit SpillFile(const QString& folder = QString());
  ~SpillFile();
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  // The offset `bytes` were written at; nothing when they could not be (a full disk).
  std::optional<qint64> append(const QByteArray& bytes);
  // `size` bytes from `offset`; nothing when they cannot be read.
  std::optional<QByteArray> read(qint64 offset, qint64 size) const;

private:
  int fd_ = -1;
  qint64 end_ = 0;
};

} // namespace olvu
