#pragma once

#include "backup/clipboard_backup_archive_writer.h"

#include <QUuid>

#include <memory>

namespace olvu::persistence {
class ModelContext;
}

namespace olvu {

// The live history of a store as the archive writer reads it: a read transaction on the
// caller's own context (a worker's), so the export is one snapshot while captures go on;
// items newest first, each item's fields and each payload read when the writer asks.
class ClipboardBackupStoreSource final : public ClipboardBackupItemSource {
public:
  static std::expected<std::unique_ptr<ClipboardBackupStoreSource>, Error>
  open(persistence::ModelContext& context);
  ~ClipboardBackupStoreSource() override; // ends the read transaction

  const std::vector<ClipboardBackupItemOutline>& outlines() const override { return outlines_; }
  std::expected<ClipboardBackupRecord, Error> record(size_t index) override;
  std::expected<QByteArray, Error> payload(size_t index, ClipboardBackupPayload kind) override;
  // Live categories by sort index, then creation.
  const std::vector<ClipboardBackupCategoryRecord>& categories() const { return categories_; }

private:
  explicit ClipboardBackupStoreSource(persistence::ModelContext& context) : context_(context) {}
  persistence::ModelContext& context_;
  std::vector<ClipboardBackupItemOutline> outlines_;
  std::vector<qint64> rows_;
  std::vector<ClipboardBackupCategoryRecord> categories_;
};

} // namespace olvu
