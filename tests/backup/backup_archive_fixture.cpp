#include "backup/backup_archive_fixture.h"

#include "foundation/json_date.h"
#include "foundation/uuid_text.h"
#include "foundation/zip/zip_writer.h"
#include "model/clipboard_content_hashing.h"

#include <QFile>

#include <gtest/gtest.h>

namespace olvu::test {

ClipboardBackupRecord backupRecord(int minutes, const QString& type, const QString& text) {
  ClipboardBackupRecord r;
  r.sourceID = uuidText(itemId(minutes + 1000));
  r.contentTypeRaw = type;
  r.plainText = text;
  r.content = text.toUtf8();
  r.timestamp = baseTime().addSecs(60LL * minutes);
  r.pinnedAt = JsonDate::distantPast();
  r.contentHash = ClipboardContentHashing::stableTextHash(text);
  r.fileTextExtractionStatusRaw = QStringLiteral("notNeeded");
  r.ocrStatusRaw = QStringLiteral("notNeeded");
  return r;
}

ClipboardBackupCategoryRecord backupCategory(int n, const QString& name) {
  return {itemId(n + 5000), name, n, baseTime().addSecs(n), baseTime().addSecs(n + 1)};
}

QString writeBackup(const TempDir& dir, const QString& name,
                    std::vector<ClipboardBackupRecord> records,
                    std::vector<ClipboardBackupCategoryRecord> categories) {
  ClipboardBackupRecordListSource source(std::move(records));
  auto written = writeClipboardBackupArchive(dir.file(name), source, categories,
                                             {baseTime(), QStringLiteral("1.0"), std::nullopt});
  EXPECT_TRUE(written) << (written ? "" : written.error().localizedDescription().toStdString());
  return written ? written->destinationPath : QString();
}

QString writeZip(const TempDir& dir, const QString& name,
                 const QList<QPair<QString, QByteArray>>& entries) {
  const QString path = dir.file(name);
  QFile::remove(path);
  auto zip = ZipWriter::create(path, ZipWriter::Existing::Replace);
  EXPECT_TRUE(zip);
  for (const auto& [entry, bytes] : entries) {
    if (entry.endsWith(QLatin1Char('/')))
      EXPECT_TRUE((*zip)->addDirectory(entry));
    else
      EXPECT_TRUE((*zip)->addBytes(entry, bytes, ZipWriter::Compression::Deflate));
  }
  EXPECT_TRUE((*zip)->commit());
  return path;
}

std::expected<ClipboardBackupMergeOutcome, ClipboardBackupOperationError>
importBackup(ClipboardStoreFixture& store, const QString& archive,
             const ClipboardBackupArchiveLimits& limits) {
  auto reader = ClipboardBackupArchiveReader::open(archive, limits);
  if (!reader) return std::unexpected(reader.error());
  auto context = store.container->makeContext();
  EXPECT_TRUE(context);
  return mergeClipboardBackup(**context, **reader);
}

QByteArray storeBytes(ClipboardStoreFixture& store) {
  (void)store.context->queryRows(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
  QFile file(store.storePath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace olvu::test
