/*
 * Drives the backup feature inside a whole model. Two tests import an archive they have just
 * written, and the last one starts a model over what an interrupted export left behind. The import
 * tests pass the archive's path in through a dialog double, start the import and learn its result
 * from a callback. That result arrives later, so each of them waits for the count and settles the
 * harness before looking at the search or the storage overview.
 */
#include "app_model_fixture.h"

#include "backup/clipboard_backup_archive_writer.h"
#include "backup/clipboard_backup_export_leftovers.h"
#include "backup/clipboard_backup_feature.h"
#include "features/history/clipboard_history_feature.h"
#include "foundation/json_date.h"
#include "foundation/persistence/model_context.h"
#include "foundation/preferences.h"
#include "model/clipboard_content_hashing.h"
#include "quickpaste/data/quick_paste_paging.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "support/wait_until.h"

#include <QFile>

#include <gtest/gtest.h>

namespace olvu {
namespace {

// Stands in for the file dialogs: an import gets the path set beforehand, an export gets no
// destination. The feature takes ownership of the object, so `archive` has to be filled in before
// the move.
struct ArchiveDialog final : ClipboardBackupDialogs {
  QString archive;
  std::optional<QString> chooseExportDestination(const QString&, const QString&,
                                                 const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> chooseImportArchive(const QString&, const QString&) override {
    return archive;
  }
};

// Writes one text record per string and returns the archive's path. A failed write records a test
// failure and returns an empty path, because a gtest ASSERT cannot be used in a function that
// returns a value.
QString writeArchive(const test::TempDir& dir, const QStringList& texts) {
  std::vector<ClipboardBackupRecord> records;
  for (const QString& text : texts) {
    ClipboardBackupRecord r;
    r.sourceID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    r.contentTypeRaw = QStringLiteral("text");
    r.plainText = text;
    r.content = text.toUtf8();
    r.timestamp = QDateTime::currentDateTimeUtc().addDays(-1);
    r.pinnedAt = JsonDate::distantPast();
    // The same hash function as `textSnapshot` uses, so an archived text carries the hash a
    // captured copy of it would.
    r.contentHash = ClipboardContentHashing::stableTextHash(text);
    r.fileTextExtractionStatusRaw = QStringLiteral("notNeeded");
    r.ocrStatusRaw = QStringLiteral("notNeeded");
    records.push_back(std::move(r));
  }
  ClipboardBackupRecordListSource source(std::move(records));
  auto written = writeClipboardBackupArchive(dir.file(QStringLiteral("in.olvu")), source, {},
                                             {QDateTime::currentDateTimeUtc()});
  EXPECT_TRUE(written);
  return written ? written->destinationPath : QString();
}

// The texts are sorted so that comparisons do not depend on display order. Expected lists must
// therefore be written in sorted order too.
QStringList displayedTexts(AppModel& model) {
  QStringList texts;
  for (const auto& item : model.quickPaste().displayedItems())
    texts << item.plainText;
  texts.sort();
  return texts;
}

// The texts a search shows, once they are `expected` (or what shows when they never are).
QStringList searchTexts(AppModel& model, const QString& query, const QStringList& expected) {
  model.quickPasteData().paging()->reloadQuickPasteItems(
      query, QuickPasteCategoryFilter::defaultValue(), std::nullopt, true);
  // The wait's result is ignored on purpose: after a timeout the caller's comparison fails and
  // prints what was really shown.
  test::waitUntil([&] { return displayedTexts(model) == expected; });
  return displayedTexts(model);
}

// An import merges on a connection of its own while the search's index (with its pinyin cache
// beside the store) is built: afterwards the search finds the imported texts, by pinyin too,
// and a copy made during the import is kept.
TEST(AppModelBackupTest, AnImportReachesTheSearchAndCopiesDuringItAreKept) {
  test::AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  h.monitor.capture(1, test::textSnapshot(QStringLiteral("copy before")));
  h.settle();
  // The search has to work before the import, or a later miss would say nothing about the merge.
  ASSERT_EQ(searchTexts(model, QStringLiteral("copy"), {"copy before"}),
            QStringList{"copy before"});

  auto dialog = std::make_unique<ArchiveDialog>();
  dialog->archive = writeArchive(h.dir, {QStringLiteral("你好世界"), QStringLiteral("imported")});
  model.feature<ClipboardBackupFeature>()->setClipboardBackupDialogs(std::move(dialog));
  std::optional<qint64> imported;
  // A failed import is stored as -1, so the wait below still ends and the comparison with 2
  // reports the failure.
  model.feature<ClipboardBackupFeature>()->importClipboardBackupInteractively(
      [&](const auto& result) { imported = result ? result->importedCount : -1; });
  // The gate is already held when the call returns, which places the next capture inside the
  // import.
  EXPECT_TRUE(model.storeWriteGate().isHeld());
  h.monitor.capture(2, test::textSnapshot(QStringLiteral("copy during")));
  ASSERT_TRUE(test::waitUntil([&] { return imported.has_value(); }));
  EXPECT_EQ(*imported, 2);
  h.settle();

  // "nihao" is the pinyin of the first two characters of 你好世界, so that row is found by its reading
  // alone. "copy" must find the copy from before the import and the one made during it.
  struct Case {
    const char* query;
    QStringList found;
  } cases[] = {
      {"imported", {"imported"}},
      {"nihao", {"你好世界"}},
      {"copy", {"copy before", "copy during"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(searchTexts(model, QString::fromUtf8(c.query), c.found), c.found) << c.query;
}

// The storage overview counts what an import added, though the merge wrote on a connection
// of its own.
TEST(AppModelBackupTest, TheStorageOverviewCountsTheImportedItems) {
  test::AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  ClipboardHistoryFeature& history = model.history();
  // Counts the rows not marked deleted straight from the store, as the figure the overview is
  // measured against.
  const auto live = [&] {
    return model.modelContext()
        ->queryRows(
            QStringLiteral("SELECT count(*) FROM ZCLIPBOARDITEM WHERE ZSYNCDELETEDAT IS NULL"))
        ->front()
        .value(0)
        .toLongLong();
  };
  // Waits for a finished summary with the given count; a count that matches while a refresh is
  // still loading is not accepted.
  const auto counted = [&](qint64 count) {
    return test::waitUntil(
        [&] { return !history.storageSummaryLoading() && history.storageItemCount() == count; });
  };
  history.refreshStorageSummaryInBackground();
  const qint64 before = live();
  ASSERT_TRUE(counted(before)) << history.storageItemCount() << " of " << before;

  auto dialog = std::make_unique<ArchiveDialog>();
  dialog->archive =
      writeArchive(h.dir, {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
  model.feature<ClipboardBackupFeature>()->setClipboardBackupDialogs(std::move(dialog));
  std::optional<qint64> imported;
  model.feature<ClipboardBackupFeature>()->importClipboardBackupInteractively(
      [&](const auto& result) { imported = result ? result->importedCount : -1; });
  ASSERT_TRUE(test::waitUntil([&] { return imported.has_value(); }));
  ASSERT_EQ(*imported, 3);
  h.settle();
  // The store itself must hold three more rows first, so a failure below points to the overview
  // and not to the import. The test asks for no second refresh: the new count has to follow from
  // the import.
  ASSERT_EQ(live(), before + 3);
  EXPECT_TRUE(counted(before + 3)) << history.storageItemCount() << " of " << before + 3;
}

// A process killed while the zip library wrote the archive under its temporary name: the next
// start removes the staging folder, and only then lets go of the mark.
TEST(AppModelBackupTest, AKilledExportsLeftoversGoAtTheNextStart) {
  test::AppModelHarness h;
  const QString target = h.dir.file(QStringLiteral("history.olvu"));
  h.dir.write(QStringLiteral(".history.olvu.k9Qz2a/archive.zip.Tr5xWq"), "PK\x03\x04 cut short");
  const QString key = QLatin1String(kClipboardBackupExportInProgressKey);
  // The mark names the export's target and is set before `build`, so the model finds it when it
  // starts.
  h.defaults->set(key, target);
  h.build();
  ASSERT_TRUE(test::waitUntil([&] {
    h.settle();
    return !h.defaults->string(key).has_value();
  }));
  // One look is enough here: the mark is gone, and the folder has to go before it.
  EXPECT_FALSE(QFileInfo::exists(h.dir.file(QStringLiteral(".history.olvu.k9Qz2a"))));
}

} // namespace
} // namespace olvu
