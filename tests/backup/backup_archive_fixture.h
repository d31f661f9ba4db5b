#pragma once

#include "backup/clipboard_backup_archive_reader.h"
#include "backup/clipboard_backup_archive_writer.h"
#include "backup/clipboard_backup_merge.h"
#include "history/clipboard_store_fixture.h"

#include <QList>
#include <QPair>

namespace olvu::test {

// A record of the given type and text at `baseTime() + minutes`, hash as capture stores it.
ClipboardBackupRecord backupRecord(int minutes, const QString& type, const QString& text);
ClipboardBackupCategoryRecord backupCategory(int n, const QString& name);

// Writes an archive of the records through the writer; fails the test on an error.
QString writeBackup(const TempDir& dir, const QString& name,
                    std::vector<ClipboardBackupRecord> records,
                    std::vector<ClipboardBackupCategoryRecord> categories = {});
// A zip of exactly these entries (a hand-made archive).
QString writeZip(const TempDir& dir, const QString& name,
                 const QList<QPair<QString, QByteArray>>& entries);

// Opens and merges an archive into the fixture's store, on a context of the test's thread.
std::expected<ClipboardBackupMergeOutcome, ClipboardBackupOperationError>
importBackup(ClipboardStoreFixture& store, const QString& archive,
             const ClipboardBackupArchiveLimits& limits = {});

// The store's file bytes (write-ahead log checkpointed first).
QByteArray storeBytes(ClipboardStoreFixture& store);

} // namespace olvu::test
