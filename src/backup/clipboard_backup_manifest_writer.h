#pragma once

#include "backup/clipboard_backup_record.h"

#include <QByteArray>

#include <memory>

namespace olvu {

// Where an item's payload files stand in the archive, relative to the manifest's folder.
struct ClipboardBackupPayloadPaths {
  QString content;
  std::optional<QString> richText;
  std::optional<QString> bookmark;
};

// Writes "manifest.json" as a stream into a byte buffer the caller drains: pretty-printed,
// every object's keys in byte order, absent values left out, dates as milliseconds since 1970
// (numbers that read back to the same millisecond). `begin()` writes everything before the
// items, `addItem()` one item, `finish()` the rest; nothing holds more than one item.
class ClipboardBackupManifestWriter {
public:
  ClipboardBackupManifestWriter();
  ~ClipboardBackupManifestWriter();

  void begin(const QDateTime& exportedAt, const std::optional<QString>& appVersion,
             const std::optional<QString>& buildNumber, qint64 itemCount,
             const std::vector<ClipboardBackupCategoryRecord>& categories);
  void addItem(const ClipboardBackupRecord& record, const ClipboardBackupPayloadPaths& paths);
  void finish();

  // The bytes written since the last call.
  QByteArray& buffer() { return buffer_; }

private:
  struct Json;
  QByteArray buffer_;
  std::unique_ptr<Json> json_;
};

} // namespace olvu
